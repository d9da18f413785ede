#pragma once
// CApptTimeDlg: "Detect at Appointed Time Settings", the editor of one
// appointed time.
//
// It works on a copy of the condition. OK reads the controls and checks
// them as TakeApptTimeEntry does (monitor/ConditionChecks.h): hour 0 ... 23,
// minute 0 ... 59, O/R indicator 1 ... 8, zone ("Can't read Time Zone"),
// the spacing from the other active appointed times ("Error: Each Timer must
// be more longer than 30 mins. apart"), condition ("Can't read Detect
// Condition"), stopping at the first that fails with the focus on its
// control (the hour for the spacing). The copy then holds the edited values.

#include "monitor/ConditionChecks.h"
#include "monitor/MonitorData.h"
#include "params/MonitorConditions.h"

#include <QDialog>

#include <array>

class CTxDataChecks;
class QComboBox;
class QLineEdit;

class CApptTimeDlg : public QDialog {
    Q_OBJECT
public:
    using TimeKeys = std::array<int, CMonitorData::kApptTimeCount>;

    // keys: the time key of every appointed time, -1 for the edited one and
    // for the inactive ones (ApptTimeKeys).
    CApptTimeDlg(const CApptTimeCond& cond, bool gpsPresent, const TimeKeys& keys,
                 QWidget* parent = nullptr);

    // The edited copy; holds the dialog's values after OK.
    const CApptTimeCond& Cond() const { return m_cond; }

public slots:
    void accept() override;

private:
    QWidget* FieldControl(ConditionField field) const;

    CApptTimeCond m_cond;
    TimeKeys m_keys;
    QLineEdit* m_hour = nullptr;
    QLineEdit* m_minute = nullptr;
    QComboBox* m_zone = nullptr;
    QComboBox* m_condition = nullptr;
    QLineEdit* m_to = nullptr;
    QWidget* m_toRow = nullptr;
    CTxDataChecks* m_data = nullptr;
};
