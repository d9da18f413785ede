#pragma once
// CIoTriggerDlg: "Detect I/O changes Settings", the editor of the trigger
// of one digital port.
//
// It works on a copy of the condition. "Application Mode" cannot be chosen
// for a trigger (its box is disabled and keeps its value). OK checks as
// TakeIoTriggerEntry does (monitor/ConditionChecks.h): O/R indicator 1 ... 8,
// then a trigger list without a selection ("Can't read Trigger").

#include "params/MonitorConditions.h"

#include <QDialog>

class CTxDataChecks;
class QComboBox;
class QLineEdit;

class CIoTriggerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CIoTriggerDlg(const CIoTriggerCond& cond, QWidget* parent = nullptr);

    // The edited copy; holds the dialog's values after OK.
    const CIoTriggerCond& Cond() const { return m_cond; }

public slots:
    void accept() override;

private:
    CIoTriggerCond m_cond;
    QLineEdit* m_to = nullptr;
    QWidget* m_toRow = nullptr;
    QComboBox* m_trigger = nullptr;
    CTxDataChecks* m_data = nullptr;
};
