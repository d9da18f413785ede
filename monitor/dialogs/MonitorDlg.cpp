/*
 * Lists the monitor conditions one per row and opens the right editor for each. All edits go to
 * m_data, the dialog's own copy; an accepted editor's result is put in through the Put functions,
 * which return the rows to redraw. The row number is the link between list and data: the position
 * of a list item is also the number EditRow and MonitorRow use. Rows must therefore stay in their
 * original order, and nothing here sorts or moves them. RunMonitorDialog hands the copy back to
 * the caller on OK.
 */
#include "monitor/dialogs/MonitorDlg.h"

#include "monitor/MonitorRules.h"
#include "monitor/dialogs/ApptTimeDlg.h"
#include "monitor/dialogs/IntervalDlg.h"
#include "monitor/dialogs/IoTriggerDlg.h"
#include "monitor/dialogs/MonitorConditionPSheet.h"
#include "monitor/dialogs/MonitorControls.h"
#include "monitor/dialogs/MonitorImages.h"
#include "monitor/dialogs/MonitorRows.h"
#include "ui/widgets/DialogButtons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

CMonitorDlg::CMonitorDlg(const CMonitorData& monitor, QWidget* parent)
    : QDialog(parent)
    , m_images{MonitorConditionImage(false), MonitorConditionImage(true)}
    , m_data(monitor)
{
    setWindowTitle(QStringLiteral("Monitor"));

    m_list = new QTreeWidget(this);
    SetControlId(m_list, 1187);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setIconSize(QSize(16, 16));
    m_list->setColumnCount(kMonitorColumnCount);
    QStringList titles;
    int totalWidth = 0;
    for (const MonitorColumn& column : kMonitorColumns) {
        titles << QString::fromLatin1(column.title);
        totalWidth += column.width;
    }
    m_list->setHeaderLabels(titles);
    m_list->header()->setSectionsMovable(false);
    for (int i = 0; i < kMonitorColumnCount; ++i)
        m_list->header()->resizeSection(i, kMonitorColumns[static_cast<size_t>(i)].width);
    // Room for every column and all nine rows without scrolling.
    const int frame = 2 * m_list->frameWidth();
    // The scroll bar's width is included, so the columns still fit should the bar appear.
    m_list->setMinimumWidth(totalWidth + frame + m_list->verticalScrollBar()->sizeHint().width());

    for (int row = 0; row < CMonitorData::kRowCount; ++row) {
        // The item has to be in the list before RefreshRow, which looks it up by row number and
        // does nothing if it is not found.
        m_list->addTopLevelItem(new QTreeWidgetItem);
        RefreshRow(row);
    }
    // Measured only after the rows exist, because the hint comes from row 0. The height then
    // allows for one row more than the list has, plus header and frame.
    const int rowHeight = m_list->sizeHintForRow(0);
    m_list->setMinimumHeight(rowHeight * (CMonitorData::kRowCount + 1) + m_list->header()->sizeHint().height()
                             + frame);

    m_edit = new QPushButton(QStringLiteral("Edit..."), this);
    SetControlId(m_edit, 1127);
    m_condition = new QPushButton(QStringLiteral("Condition..."), this);
    SetControlId(m_condition, 1128);
    auto* side = new QVBoxLayout;
    side->addWidget(m_edit);
    side->addWidget(m_condition);
    side->addStretch(1);

    QDialogButtonBox* buttons = MakeOkCancelRow(this);

    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    connect(m_edit, &QPushButton::clicked, this, &CMonitorDlg::OnEdit);
    connect(m_condition, &QPushButton::clicked, this, &CMonitorDlg::OnCondition);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditRow(m_list->indexOfTopLevelItem(item)); });
}

void CMonitorDlg::OnEdit()
{
    // The list allows a single selection, so the loop meets at most one item. With none selected,
    // first stays -1 and EditRow returns at once.
    int first = -1;
    for (QTreeWidgetItem* item : m_list->selectedItems()) {
        const int row = m_list->indexOfTopLevelItem(item);
        if (row >= 0 && (first < 0 || row < first))
            first = row;
    }
    EditRow(first);
}

void CMonitorDlg::EditRow(int row)
{
    // Guards the array accesses below; -1 arrives here when no row is selected or an item is not a
    // top-level one.
    if (row < 0 || row >= CMonitorData::kRowCount)
        return;
    const bool gps = m_data.gpsPresent != 0;
    if (row < CMonitorData::kApptTimeCount) {
        CApptTimeDlg dlg(m_data.apptTimes[static_cast<size_t>(row)], gps, ApptTimeKeys(m_data, row), this);
        // A change to one condition can empty the data of others, so every row PutApptTime reports
        // is redrawn, not just the edited one. On Cancel neither the data nor the list changes.
        if (dlg.exec() == QDialog::Accepted)
            RefreshRows(PutApptTime(m_data, row, dlg.Cond()));
    } else if (row == CMonitorData::kIntervalRow) {
        CIntervalDlg dlg(m_data.interval, gps, this);
        if (dlg.exec() == QDialog::Accepted)
            RefreshRows(PutInterval(m_data, dlg.Cond()));
    } else {
        // Trigger rows follow the others, so the port index counts from kFirstTriggerRow: that row
        // is port 0, the next one port 1.
        const int port = row - CMonitorData::kFirstTriggerRow;
        CIoTriggerDlg dlg(m_data.ioTriggers[static_cast<size_t>(port)], this);
        if (dlg.exec() == QDialog::Accepted)
            RefreshRows(PutIoTrigger(m_data, port, dlg.Cond()));
    }
}

void CMonitorDlg::OnCondition()
{
    CMonitorConditionPSheet sheet(m_data, this);
    // The sheet edits values held in its pages, so leaving it with Cancel needs no undoing.
    // StoreInto writes the shared settings only and leaves the conditions behind the rows alone.
    if (sheet.exec() == QDialog::Accepted)
        sheet.StoreInto(m_data);
}

// The row is rewritten in place, so it keeps its selection.
void CMonitorDlg::RefreshRow(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item)
        return;
    const MonitorRowTexts texts = MonitorRow(m_data, row);
    for (int column = 0; column < kMonitorColumnCount; ++column) {
        const QString text = QString::fromStdString(texts.columns[static_cast<size_t>(column)]);
        item->setText(column, text);
        // The columns are narrow for their texts; the tip shows the whole.
        item->setToolTip(column, text);
    }
    // The icon sits in the first column and follows the active state that MonitorRow worked out
    // together with the texts.
    item->setIcon(0, m_images[texts.active ? 1 : 0]);
}

void CMonitorDlg::RefreshRows(const std::vector<int>& rows)
{
    for (int row : rows)
        RefreshRow(row);
}

bool RunMonitorDialog(QWidget* parent, CMonitorData& monitor)
{
    CMonitorDlg dlg(monitor, parent);
    // Any result other than Accepted returns before the assignment, so the caller's record is
    // replaced as a whole or not at all.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    monitor = dlg.Data();
    return true;
}
