#pragma once
// CMonitorDlg: "Monitor", the list of the SC's nine monitor conditions.
//
// It works on a copy of the record Tool > Monitor hands over. "Edit..."
// opens the editor of the selected row (nothing happens with no row
// selected; a double click on a row does the same) and puts the edited
// condition back through the rules of MonitorRules.h: activating an
// appointed time empties an active interval's data, activating the interval
// empties the data of every active appointed time. "Condition..." opens the
// "Monitor Condition" sheet for the settings the conditions share. The
// dialog has no checks of its own.

#include "monitor/MonitorData.h"

#include <QDialog>
#include <QIcon>

#include <array>
#include <vector>

class QPushButton;
class QTreeWidget;

class CMonitorDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMonitorDlg(const CMonitorData& monitor, QWidget* parent = nullptr);

    // The edited copy.
    const CMonitorData& Data() const { return m_data; }

    QTreeWidget* List() const { return m_list; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* ConditionButton() const { return m_condition; }
    // 0: not active, 1: active.
    const QIcon& Image(int index) const { return m_images[index == 0 ? 0 : 1]; }

public slots:
    void OnEdit();
    void OnCondition();

private:
    void EditRow(int row);
    void RefreshRow(int row);
    void RefreshRows(const std::vector<int>& rows);

    std::array<QIcon, 2> m_images;
    CMonitorData m_data;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_condition = nullptr;
};

// Shows the Monitor dialog modally with a copy of monitor; on OK the copy
// goes back into monitor and the result is true. Cancel leaves it as it was.
bool RunMonitorDialog(QWidget* parent, CMonitorData& monitor);
