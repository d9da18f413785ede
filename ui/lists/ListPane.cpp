/*
 * Builds the filter field, count label and list view, and wires them together. Text typed in the
 * field goes to the list's filter model, and changes to the shown rows or additions to the list
 * refresh the count. The shortcuts and the context menu end in the same public methods that other
 * code can call. Copying takes the selected shown rows and leaves the formatting to RowsAsTabText
 * and RowsAsHex.
 */
#include "ui/lists/ListPane.h"

#include "ui/lists/ListCopy.h"
#include "ui/lists/ListView.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

CListPane::CListPane(CColumnWidths& widths, QWidget* parent)
    : QWidget(parent)
{
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("filterField"));
    m_field->setPlaceholderText(QStringLiteral("Filter: words in the rows or the decoded packets (Ctrl+F)"));
    m_field->setClearButtonEnabled(true);
    m_count = new QLabel(this);
    m_list = new CVeltraxView(widths, this);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_field, 1);
    bar->addWidget(m_count);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(m_list, 1);
    // Giving the pane the focus gives it to the list, not to the field.
    setFocusProxy(m_list);

    // Also runs when the field is cleared by code, so ClearFilter need not touch the filter
    // itself. The filter is set before the count, which reads the filter's new state.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_list->SetFilterText(text);
        UpdateCount();
    });
    CListFilterModel* shown = m_list->FilterModel();
    // One filter change can insert and remove several ranges of rows; the label is rewritten after
    // each.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(shown, signal, this, &CListPane::UpdateCount);
    connect(shown, &QAbstractItemModel::modelReset, this, &CListPane::UpdateCount);
    connect(shown, &QAbstractItemModel::layoutChanged, this, &CListPane::UpdateCount);
    // Rows of the list that the filter does not show change the total.
    connect(m_list->Model(), &QAbstractItemModel::rowsInserted, this, &CListPane::UpdateCount);

    // The keys belong to the whole list-and-detail area, never to the
    // window: in Terminal mode every key goes to the SC.
    QWidget* area = parent ? parent : this;
    const auto key = [area](const QKeySequence& sequence, auto slot) {
        auto* shortcut = new QShortcut(sequence, area);
        // Active while the area or a widget inside it has the focus, so F3 works from the detail
        // view too.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, slot);
    };
    key(QKeySequence(QKeySequence::Find), [this] { FocusFilter(); });
    key(QKeySequence(Qt::Key_F3), [this] { m_list->SelectNextShown(1); });
    key(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { m_list->SelectNextShown(-1); });
    key(QKeySequence(Qt::Key_Escape), [this] { ClearFilter(); });
    auto* copy = new QShortcut(QKeySequence::Copy, m_list);
    // Limited to the list itself, so that Ctrl+C in the filter field still copies the field's own
    // text.
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &CListPane::CopyRows);

    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CListPane::ShowContextMenu);
    UpdateCount();
}

QString CListPane::CountText() const
{
    return m_count->text();
}

void CListPane::FocusFilter()
{
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void CListPane::ClearFilter()
{
    const bool inField = m_field->hasFocus();
    m_field->clear();
    // The focus moves only if it was in the field; Escape pressed elsewhere in the area leaves it
    // where it is.
    if (inField)
        m_list->setFocus(Qt::OtherFocusReason);
}

void CListPane::CopyRows()
{
    const QModelIndexList rows = m_list->SelectedShownRows();
    if (rows.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(RowsAsTabText(*m_list->model(), rows));
}

void CListPane::CopyRowsAsHex()
{
    const QModelIndexList rows = m_list->SelectedShownRows();
    if (rows.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(RowsAsHex(rows));
}

// With 3 of 120 rows passing the filter the label reads "3 of 120": the first number comes from
// the proxy, the second from the full list. Without a filter it is blank.
void CListPane::UpdateCount()
{
    CListFilterModel* shown = m_list->FilterModel();
    if (!shown->IsFiltering()) {
        m_count->clear();
        return;
    }
    m_count->setText(QStringLiteral("%1 of %2").arg(shown->rowCount()).arg(m_list->Model()->rowCount()));
}

void CListPane::FillContextMenu(QMenu& menu)
{
    // Tested when the menu is filled, so fill a new menu each time it is shown.
    const bool rows = !m_list->SelectedShownRows().isEmpty();
    QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, &CListPane::CopyRows);
    QAction* hex = menu.addAction(QStringLiteral("Copy as hex"), this, &CListPane::CopyRowsAsHex);
    copy->setEnabled(rows);
    hex->setEnabled(rows);
}

void CListPane::ShowContextMenu(const QPoint& at)
{
    QMenu menu(this);
    FillContextMenu(menu);
    // The position comes in viewport coordinates, as for Qt's scroll areas, so it is mapped from
    // the viewport and not from the list. exec returns once the menu closes, which lets the menu
    // live on the stack.
    menu.exec(m_list->viewport()->mapToGlobal(at));
}
