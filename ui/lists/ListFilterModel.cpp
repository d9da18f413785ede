/*
 * Decides which source rows pass the filter words, testing the displayed columns together with the
 * packet's decoded text. SetFilterText hands the words to m_filter and has the rows judged again
 * through filterAcceptsRow. Decoded texts are fetched on first need and kept by source row number,
 * so changes that shift those numbers must empty the store.
 */
#include "ui/lists/ListFilterModel.h"

#include "ui/lists/PacketListModel.h"

CListFilterModel::CListFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // Qt has this on by default; SetFilterText turns it on while there are words.
    setDynamicSortFilter(false);
}

void CListFilterModel::setSourceModel(QAbstractItemModel* source)
{
    // Without this the former source would go on emptying the store that now belongs to the new
    // one.
    if (QAbstractItemModel* old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    DropDecoded();
    QSortFilterProxyModel::setSourceModel(source);
    if (!source)
        return;
    // Rows that go or move take their decoded texts' places with them.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &CListFilterModel::DropDecoded);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &CListFilterModel::DropDecoded);
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, &CListFilterModel::DropDecoded);
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, &CListFilterModel::DropDecoded);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int) {
                // Appending leaves the kept places valid: with 5 kept, an insert at row 5 changes
                // nothing, while one at row 3 would shift rows 3 and 4.
                if (static_cast<size_t>(first) < m_decoded.size())
                    DropDecoded();
            });
}

void CListFilterModel::SetFilterText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    const std::u32string words = text.toStdU32String();
    m_filter.SetText(words);
    if (m_filter.IsEmpty())
        DropDecoded();
    // Without words every row is shown whatever its texts: changed rows need
    // no second look (every append repaints all rows of the list).
    setDynamicSortFilter(!m_filter.IsEmpty());
    invalidateFilter();
}

// An empty optional means not read yet. The reference lasts until the store next grows or is
// emptied, so use it before another call.
const std::string& CListFilterModel::DecodedText(int sourceRow) const
{
    const auto row = static_cast<size_t>(sourceRow);
    if (row >= m_decoded.size())
        m_decoded.resize(row + 1);
    std::optional<std::string>& text = m_decoded[row];
    if (!text) {
        const QByteArray decoded =
            sourceModel()->index(sourceRow, 0).data(CPacketListModel::kDecodedTextRole).toByteArray();
        text = CRowFilter::Fold(std::string_view(decoded.constData(), static_cast<size_t>(decoded.size())));
    }
    return *text;
}

bool CListFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_filter.IsEmpty())
        return true;
    const QAbstractItemModel* source = sourceModel();
    const int columns = source->columnCount(sourceParent);
    std::vector<std::string> cells;
    cells.reserve(static_cast<size_t>(columns));
    for (int column = 0; column < columns; ++column) {
        const QString cell = source->index(sourceRow, column, sourceParent).data().toString();
        cells.push_back(CRowFilter::Fold(cell.toLatin1().toStdString()));
    }
    // The views point into cells and into the kept text, so neither may change before Matches
    // returns.
    std::vector<std::string_view> texts(cells.begin(), cells.end());
    texts.push_back(DecodedText(sourceRow));
    return m_filter.Matches(texts);
}
