#pragma once
// CReportDlg: "Report", composing a report of six user data bytes with its
// addressing and service type, or ("Default") the user data alone with the
// SC's defaults.

#include "mail/ComposedMail.h"

#include <QDialog>

#include <array>

class CSpinButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CReportDlg : public QDialog {
    Q_OBJECT
public:
    explicit CReportDlg(const ComposedReport& report, QWidget* parent = nullptr);

    // The record: as given until OK has read the fields into it.
    const ComposedReport& Report() const { return m_report; }

public slots:
    // Reads To (a byte), the user data (bytes), the service type ("Can't
    // read Serv Type" when none is selected), Polled (-1 when neither
    // button is) and the gateway id; the first failure keeps the dialog
    // open with the focus on its field.
    void accept() override;

private:
    // Ticked: To, Gwy ID, Polled and the service type show the SC's
    // defaults. The user data stay as typed either way.
    void OnDefaultToggled(bool ticked);
    void ApplyRules();

    ComposedReport m_report;
    QCheckBox* m_default = nullptr;
    QLineEdit* m_to = nullptr;
    CSpinButton* m_toArrows = nullptr;
    std::array<QLineEdit*, kUserDataBytes> m_userData{};
    QComboBox* m_servType = nullptr;
    QButtonGroup* m_polled = nullptr;
    QWidget* m_polledBox = nullptr;
    QLineEdit* m_gwyId = nullptr;
};
