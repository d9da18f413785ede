/*
 * Shows a packet list as a flat, single-selection table, with a filter model between the list
 * model and the view. Selections are reported to a callback as positions in the underlying list,
 * -1 meaning none, so shown rows are mapped back through the filter first. Changes to the models
 * run with the selection model's signals blocked, and the callback is then told explicitly where
 * needed. Column widths live in a shared store keyed by view mode, and a flag separates the view's
 * own resizing from the user's.
 */
#include "ui/ListView.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include <algorithm>

CVeltraxView::CVeltraxView(CColumnWidths& widths, QWidget* parent)
    : QTreeView(parent)
    , m_widths(widths)
    , m_model(new CPacketListModel(this))
    , m_filter(new CListFilterModel(this))
{
    m_filter->setSourceModel(m_model);
    setModel(m_filter);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would be to the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CVeltraxView::OnSelectionChanged);
    connect(header(), &QHeaderView::sectionResized, this, &CVeltraxView::OnSectionResized);
}

void CVeltraxView::ShowList(int viewMode, const PacketList* list,
                            CPacketListModel::RowProvider provider)
{
    m_mode = viewMode;
    const bool hasList = ListLayoutFor(viewMode) != nullptr;
    {
        // Signals raised while the list is swapped would report positions in a half-changed model.
        // The callback gets a single -1 at the end instead.
        const QSignalBlocker block(selectionModel());
        m_model->SetList(hasList ? list : nullptr, ColumnTitles(viewMode),
                         hasList ? std::move(provider) : CPacketListModel::RowProvider());
    }
    ApplyWidths();
    FitColumns();
    if (m_onSelect)
        m_onSelect(-1);
}

void CVeltraxView::SyncList()
{
    bool kept = false;
    {
        const QSignalBlocker block(selectionModel());
        kept = m_model->Sync();
    }
    // When Sync reports that the rows were not kept, the view is treated like a newly shown list:
    // stored widths again, and no selection.
    if (!kept) {
        ApplyWidths();
        if (m_onSelect)
            m_onSelect(-1);
    }
    FitColumns();
}

void CVeltraxView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles)
{
    // A change over several rows costs one repaint of the viewport; only a change within one row
    // takes the base class's path.
    if (topLeft.isValid() && bottomRight.isValid() && topLeft.row() != bottomRight.row()) {
        viewport()->update();
        return;
    }
    QTreeView::dataChanged(topLeft, bottomRight, roles);
}

void CVeltraxView::ApplyWidths()
{
    // resizeSection emits sectionResized at once, and without the flag OnSectionResized would
    // store these widths as the user's choice.
    m_applyingWidths = true;
    const std::vector<int> widths = m_widths.Widths(m_mode);
    for (size_t i = 0; i < widths.size(); ++i)
        header()->resizeSection(static_cast<int>(i), widths[i]);
    m_applyingWidths = false;
}

void CVeltraxView::FitColumns()
{
    if (!ListLayoutFor(m_mode) || !m_model)
        return;
    m_applyingWidths = true;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // A width marked as kept for this mode is left alone, whatever the contents need.
        if (m_widths.IsKept(m_mode, column))
            continue;
        const int fit = std::max(header()->sectionSizeHint(column), sizeHintForColumn(column));
        // Columns only grow here: at 80 pixels, a fit of 120 widens the column and a fit of 60
        // changes nothing. This avoids columns jumping back and forth as rows come and go.
        if (fit > header()->sectionSize(column)) {
            header()->resizeSection(column, fit);
            // Stored explicitly, since the flag keeps OnSectionResized from doing it.
            m_widths.FitWidth(m_mode, column, fit);
        }
    }
    m_applyingWidths = false;
}

void CVeltraxView::OnSelectionChanged()
{
    if (!m_onSelect)
        return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    const long long position = rows.isEmpty() ? -1 : PositionOfIndex(rows.first());
    m_onSelect(position);
}

void CVeltraxView::focusInEvent(QFocusEvent* event)
{
    // The item view makes the first row current when the focus comes in; it
    // is not selected, and it must not look or act as if it were.
    const bool hadCurrent = currentIndex().isValid();
    QTreeView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid() && !selectionModel()->isSelected(currentIndex())) {
        // NoUpdate leaves the selection as it is. With the signals blocked the view does not hear
        // of the change, hence the explicit repaint.
        const QSignalBlocker block(selectionModel());
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        viewport()->update();
    }
}

void CVeltraxView::keyPressEvent(QKeyEvent* event)
{
    // Delete with a modifier, or with no handler set, goes on to the base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_onDelete) {
        m_onDelete();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CVeltraxView::OnSectionResized(int column, int, int newSize)
{
    if (!m_applyingWidths)
        m_widths.SetWidth(m_mode, column, newSize);
}

long long CVeltraxView::PositionOfIndex(const QModelIndex& shown) const
{
    // Only an index of the filter model can be mapped to the source; anything else counts as no
    // position.
    if (!shown.isValid() || shown.model() != m_filter)
        return -1;
    return m_model->PositionOfRow(m_filter->mapToSource(shown).row());
}

QModelIndexList CVeltraxView::SelectedShownRows() const
{
    // selectedRows promises no order, so the rows are sorted as shown from top to bottom.
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return rows;
}

void CVeltraxView::SetFilterText(const QString& text)
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    // Held as a persistent index of the source model, because the row's place in the filter model
    // may change or vanish with the new text.
    const QPersistentModelIndex kept = selected.isEmpty() ? QModelIndex() : m_filter->mapToSource(selected.first());
    bool lost = false;
    {
        // The rows that come and go must not move the document's selection
        // to another packet.
        const QSignalBlocker block(selectionModel());
        m_filter->SetFilterText(text);
        const QModelIndex shown = kept.isValid() ? m_filter->mapFromSource(kept) : QModelIndex();
        selectionModel()->clear();
        if (shown.isValid()) {
            selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(shown);
        }
        lost = kept.isValid() && !shown.isValid();
    }
    viewport()->update();
    // A packet that is still shown remains the document's selection, so nothing is reported; only
    // one that was filtered out gives -1.
    if (lost && m_onSelect)
        m_onSelect(-1);
}

bool CVeltraxView::SelectNextShown(int direction)
{
    const int rows = m_filter->rowCount();
    if (rows == 0)
        return false;
    const QModelIndexList selected = SelectedShownRows();
    // With nothing selected, the start lies just outside the list, so stepping down lands on the
    // first row and up on the last.
    int row = selected.isEmpty() ? (direction > 0 ? -1 : rows) : selected.first().row();
    // Wraps at both ends; adding rows keeps the remainder from being negative. With 5 rows, down
    // from 4 gives 0, and up from 0 gives (-1 + 5) % 5 = 4.
    row = ((row + (direction > 0 ? 1 : -1)) % rows + rows) % rows;
    const QModelIndex target = m_filter->index(row, 0);
    // Signals are not blocked here, so the move reaches the callback through OnSelectionChanged.
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
    return true;
}
