#pragma once
// CIntervalDlg: "Detect required Interval Settings", the editor of the
// interval condition.
//
// It works on a copy of the condition. OK reads the controls and checks
// them as TakeIntervalEntry does (monitor/ConditionChecks.h): hour 0 ... 23,
// minute 0 ... 59, O/R indicator 1 ... 8, interval 0 ... 44640 minutes, zone
// ("Can't read Time Zone"), condition ("Can't read Detect Condition"),
// stopping at the first that fails with the focus on its control.

#include "monitor/ConditionChecks.h"
#include "params/MonitorConditions.h"

#include <QDialog>

class CTxDataChecks;
class QComboBox;
class QLineEdit;

class CIntervalDlg : public QDialog {
    Q_OBJECT
public:
    CIntervalDlg(const CIntervalCond& cond, bool gpsPresent, QWidget* parent = nullptr);

    // The edited copy; holds the dialog's values after OK.
    const CIntervalCond& Cond() const { return m_cond; }

public slots:
    void accept() override;

private:
    QWidget* FieldControl(ConditionField field) const;

    CIntervalCond m_cond;
    QLineEdit* m_interval = nullptr;
    QLineEdit* m_hour = nullptr;
    QLineEdit* m_minute = nullptr;
    QComboBox* m_zone = nullptr;
    QComboBox* m_condition = nullptr;
    QLineEdit* m_to = nullptr;
    QWidget* m_toRow = nullptr;
    CTxDataChecks* m_data = nullptr;
};
