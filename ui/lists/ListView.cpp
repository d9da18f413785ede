/*
 * Puts a packet list on screen as a table and reports the selected row and the Delete key through
 * two callbacks. List changes go to the packet model first, and then columns without a kept width
 * are grown to fit. The selection model's signals are blocked while rows change, so where a reset
 * has dropped the selection the callback is told -1 explicitly. m_applyingWidths tells widths set
 * here from a user's drag, and m_mode picks the widths and decides which notices count. The filter
 * model stands between the packet model and the table only while it has words; positions handed
 * out are the packet model's.
 */
#include "ui/lists/ListView.h"

#include "ui/lists/ListRowDelegate.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace {

// Rows measured from each end of a list shown anew.
constexpr size_t kFitSample = 50;

} // namespace

CVeltraxView::CVeltraxView(CColumnWidths& widths, QWidget* parent)
    : QTableView(parent)
    , m_widths(widths)
    , m_model(new CPacketListModel(this))
    , m_filter(new CListFilterModel(this))
{
    setModel(m_model);
    setItemDelegate(new CListRowDelegate(this));
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SetRowHeight();
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setHighlightSections(false);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    // setModel made this selection model, so the connection can only follow it. ShowThrough has to
    // connect again, since its setModel call makes another one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CVeltraxView::OnSelectionChanged);
    connect(header(), &QHeaderView::sectionResized, this, &CVeltraxView::OnSectionResized);
}

void CVeltraxView::SetRowHeight()
{
    // The style is asked for the size of an item whose sample text has a capital and a descender,
    // so the height suits any row without measuring real ones.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    const int height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    // The minimum goes down to 1 first, so that a larger one from the style does not hold the rows
    // higher than the size computed.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(std::max(height, fontMetrics().height()));
}

void CVeltraxView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // The row height depends on both font and style. The base class has handled the event by now,
    // so the measuring sees the new state.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        SetRowHeight();
}

void CVeltraxView::ShowList(int viewMode, const PacketList* list,
                            CPacketListModel::RowProvider provider)
{
    // Set before anything else, because the widths applied and fitted below are looked up by
    // m_mode.
    m_mode = viewMode;
    const bool hasList = ListLayoutFor(viewMode) != nullptr;
    {
        // The callback must not hear of the selection while the model is halfway through its
        // reset; it gets one -1 at the end instead.
        const QSignalBlocker block(selectionModel());
        m_model->SetList(hasList ? list : nullptr, ColumnTitles(viewMode),
                         hasList ? std::move(provider) : CPacketListModel::RowProvider());
    }
    // Stored widths go on first, because FitColumns only grows a section from the size it has.
    ApplyWidths();
    FitColumnsToSample();
    if (m_onSelect)
        m_onSelect(-1);
}

void CVeltraxView::RowsAppended(int list, size_t first, size_t count)
{
    if (list != m_mode || !ListLayoutFor(m_mode) || count == 0)
        return;
    bool appended = false;
    {
        const QSignalBlocker block(selectionModel());
        appended = m_model->RowsAppended(first, count);
    }
    // False means the new rows did not join on to the known ones and the model reset itself. The
    // selection is gone then, so the view recovers as it does in ListReset.
    if (!appended) {
        ApplyWidths();
        FitColumnsToSample();
        if (m_onSelect)
            m_onSelect(-1);
        return;
    }
    // Only the arrivals are measured: first 200 and count 3 fit rows 200 to 202.
    FitColumns(first, first + count - 1);
}

void CVeltraxView::RowChanged(int list, size_t row)
{
    if (list != m_mode || !ListLayoutFor(m_mode))
        return;
    m_model->RowChanged(row);
    // The columns may grow for the new text but do not shrink when it is shorter.
    FitColumns(row, row);
}

void CVeltraxView::ListReset(int list)
{
    if (list != m_mode || !ListLayoutFor(m_mode))
        return;
    {
        const QSignalBlocker block(selectionModel());
        m_model->Rebuild();
    }
    ApplyWidths();
    FitColumnsToSample();
    if (m_onSelect)
        m_onSelect(-1);
}

void CVeltraxView::ApplyWidths()
{
    // resizeSection emits sectionResized at once. Without the flag, OnSectionResized would store
    // these widths as if the user had dragged them.
    m_applyingWidths = true;
    const std::vector<int> widths = m_widths.Widths(m_mode);
    for (size_t i = 0; i < widths.size(); ++i)
        header()->resizeSection(static_cast<int>(i), widths[i]);
    m_applyingWidths = false;
}

void CVeltraxView::FitColumns(size_t first, size_t last)
{
    if (!ListLayoutFor(m_mode))
        return;
    // Rows are counted in the packet model, not in the filter: first and last are list positions,
    // and rows the filter hides are measured too.
    const size_t rows = static_cast<size_t>(m_model->rowCount());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    m_applyingWidths = true;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (m_widths.IsKept(m_mode, column))
            continue;
        int fit = header()->sectionSizeHint(column);
        for (size_t row = first; row <= last && row < rows; ++row) {
            const QModelIndex index = m_model->index(static_cast<int>(row), column);
            fit = std::max(fit, itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        // With a section of 80 and texts that need 95 and 70, the column becomes 95; a section of
        // 100 would stay as it is.
        if (fit > header()->sectionSize(column)) {
            header()->resizeSection(column, fit);
            m_widths.FitWidth(m_mode, column, fit);
        }
    }
    m_applyingWidths = false;
}

void CVeltraxView::FitColumnsToSample()
{
    // Bounds the work to 100 rows however long the list is: 1000 rows are measured as 0 to 49 and
    // 950 to 999. Up to 100 rows are measured whole, which also keeps the two ranges from
    // overlapping.
    const size_t rows = static_cast<size_t>(m_model->rowCount());
    if (rows <= 2 * kFitSample) {
        // For an empty list rows - 1 would wrap round to a huge number, so 0 is passed; FitColumns
        // then finds no row and fits the titles alone.
        FitColumns(0, rows == 0 ? 0 : rows - 1);
        return;
    }
    FitColumns(0, kFitSample - 1);
    FitColumns(rows - kFitSample, rows - 1);
}

void CVeltraxView::ShowThrough(QAbstractItemModel* shown)
{
    if (model() == shown)
        return;
    // setModel does not delete the selection model it replaces, so the old one is remembered here
    // and deleted once the new one is in place.
    QItemSelectionModel* old = selectionModel();
    // The header takes its sections afresh: the widths are put back, not
    // taken for the user's.
    m_applyingWidths = true;
    setModel(shown);
    m_applyingWidths = false;
    delete old;
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CVeltraxView::OnSelectionChanged);
    ApplyWidths();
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
    QTableView::focusInEvent(event);
    // Only a current row that this very event brought in is taken back; one that was there before,
    // or is selected, stays.
    if (!hadCurrent && currentIndex().isValid() && !selectionModel()->isSelected(currentIndex())) {
        const QSignalBlocker block(selectionModel());
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        // With the signals blocked the view does not hear that the current row went, so it is
        // repainted by hand.
        viewport()->update();
    }
}

void CVeltraxView::keyPressEvent(QKeyEvent* event)
{
    // Delete with a modifier, or without a sink set, goes on to the table like other keys.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_onDelete) {
        m_onDelete();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CVeltraxView::OnSectionResized(int column, int, int newSize)
{
    if (!m_applyingWidths)
        m_widths.SetWidth(m_mode, column, newSize);
}

long long CVeltraxView::PositionOfIndex(const QModelIndex& shown) const
{
    if (!shown.isValid())
        return -1;
    // A row number means something only in its own model. An index from another model, or from the
    // filter while it is detached from the list, gives -1.
    if (shown.model() == m_model)
        return m_model->PositionOfRow(shown.row());
    if (shown.model() == m_filter && m_filter->sourceModel() == m_model)
        return m_model->PositionOfRow(m_filter->mapToSource(shown).row());
    return -1;
}

QModelIndexList CVeltraxView::SelectedShownRows() const
{
    // selectedRows promises no order, hence the sort.
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return rows;
}

void CVeltraxView::SetFilterText(const QString& text)
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    // Kept as an index of the packet model, because the filter's own indexes do not outlast the
    // changes below.
    QPersistentModelIndex kept;
    if (!selected.isEmpty())
        kept = selected.first().model() == m_filter ? m_filter->mapToSource(selected.first()) : selected.first();
    bool filtering = false;
    {
        // The rows that come and go must not move the document's selection
        // to another packet.
        const QSignalBlocker block(selectionModel());
        m_filter->SetFilterText(text);
        filtering = m_filter->IsFiltering();
        if (filtering && m_filter->sourceModel() != m_model)
            m_filter->setSourceModel(m_model);
    }
    // The view changes models before the filter loses its source, so it never shows a filter that
    // has been emptied under it.
    ShowThrough(filtering ? static_cast<QAbstractItemModel*>(m_filter) : m_model);
    // Without words the filter hears nothing of the list.
    if (!filtering && m_filter->sourceModel())
        m_filter->setSourceModel(nullptr);
    bool lost = false;
    {
        const QSignalBlocker block(selectionModel());
        QModelIndex shown;
        if (kept.isValid())
            shown = filtering ? m_filter->mapFromSource(kept) : QModelIndex(kept);
        // The selection is rebuilt with signals off: if the same packet stays selected, the
        // callback has nothing to learn. Only a packet that was selected and is now hidden is
        // reported, as -1.
        selectionModel()->clear();
        if (shown.isValid()) {
            selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(shown);
        }
        lost = kept.isValid() && !shown.isValid();
    }
    viewport()->update();
    if (lost && m_onSelect)
        m_onSelect(-1);
}

bool CVeltraxView::SelectNextShown(int direction)
{
    const int rows = model()->rowCount();
    if (rows == 0)
        return false;
    const QModelIndexList selected = SelectedShownRows();
    // Without a selection the start lies just outside the rows, at -1 or at rows, so that one step
    // lands on the first or the last row.
    int row = selected.isEmpty() ? (direction > 0 ? -1 : rows) : selected.first().row();
    // Adding rows before the second remainder keeps the result from being negative. With 5 rows,
    // back from 0 gives -1, then 4; on from 4 gives 5, then 0.
    row = ((row + (direction > 0 ? 1 : -1)) % rows + rows) % rows;
    const QModelIndex target = model()->index(row, 0);
    // Signals stay on here, so the callback learns of the new row through OnSelectionChanged.
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
    return true;
}
