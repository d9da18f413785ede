/*
 * Presents a packet list as a flat table and tells views of changes as narrowly as it can. m_rows
 * remembers the addresses of the packets already announced; they are only compared, while data
 * reads each packet through m_list. Sync finds out by comparison what RowsAppended and RowChanged
 * are told, and an unexpected change ends in a full reset. The texts of one row are cached, so
 * whatever may alter a row's texts has to drop that cache.
 */
#include "ui/PacketListModel.h"

#include "packets/Pkt.h"

CPacketListModel::CPacketListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CPacketListModel::SetList(const PacketList* list, const QStringList& headers,
                               RowProvider provider)
{
    // List, headers, provider and snapshot change together inside the reset, so no view sees new
    // columns over old rows.
    beginResetModel();
    m_list = list;
    m_headers = headers;
    m_provider = std::move(provider);
    TakeSnapshot();
    endResetModel();
}

void CPacketListModel::Rebuild()
{
    beginResetModel();
    TakeSnapshot();
    endResetModel();
}

void CPacketListModel::TakeSnapshot()
{
    m_rows.clear();
    // The largest size_t stands for "no row cached", as no row has that number.
    m_cachedRow = static_cast<size_t>(-1);
    if (!m_list)
        return;
    m_rows.reserve(m_list->size());
    for (const auto& packet : *m_list)
        m_rows.push_back(packet.get());
}

bool CPacketListModel::Sync()
{
    const size_t now = m_list ? m_list->size() : 0;
    bool prefixKept = now >= m_rows.size();
    // A shorter list fails before the loop, so the index stays inside the list. A null list counts
    // as empty: it rebuilds if rows were shown and otherwise runs no step.
    for (size_t i = 0; prefixKept && i < m_rows.size(); ++i)
        prefixKept = (*m_list)[i].get() == m_rows[i];
    if (!prefixKept) {
        Rebuild();
        return false;
    }
    // The texts of rows already shown may have changed (a Send Log entry
    // gets its acknowledgment level): drop the cache and repaint them.
    m_cachedRow = static_cast<size_t>(-1);
    if (!m_rows.empty() && columnCount() > 0)
        emit dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, columnCount() - 1),
                         {Qt::DisplayRole});
    if (now == m_rows.size())
        return true;
    // rowCount reads m_rows, so it may grow only between begin and end. The last row is inclusive:
    // 3 rows known and 5 in the list announce rows 3 to 4.
    beginInsertRows(QModelIndex(), static_cast<int>(m_rows.size()), static_cast<int>(now - 1));
    for (size_t i = m_rows.size(); i < now; ++i)
        m_rows.push_back((*m_list)[i].get());
    endInsertRows();
    return true;
}

void CPacketListModel::RowsAppended(size_t first, size_t count)
{
    const size_t now = m_list ? m_list->size() : 0;
    if (count == 0)
        return;
    // The new rows must join directly onto the known ones and exist in the list. With 10 rows
    // known, a first of 12 would leave a gap and a first of 8 would repeat two rows; both rebuild.
    if (first != m_rows.size() || first + count > now) {
        Rebuild();
        return;
    }
    beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(first + count - 1));
    for (size_t i = first; i < first + count; ++i)
        m_rows.push_back((*m_list)[i].get());
    endInsertRows();
}

void CPacketListModel::RowChanged(size_t row)
{
    if (row >= m_rows.size() || columnCount() == 0)
        return;
    // Without this the repaint would fetch the old texts from the cache again.
    if (row == m_cachedRow)
        m_cachedRow = static_cast<size_t>(-1);
    const int r = static_cast<int>(row);
    emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::DisplayRole});
}

long long CPacketListModel::PositionOfRow(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return -1;
    return row;
}

int CPacketListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CPacketListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

const std::vector<std::string>& CPacketListModel::RowTexts(size_t row) const
{
    // One provider call serves all columns of a row. The returned reference holds only until
    // another row is asked for or the cache is refilled.
    if (row != m_cachedRow) {
        m_cachedTexts = m_provider ? m_provider(row) : std::vector<std::string>();
        m_cachedRow = row;
    }
    return m_cachedTexts;
}

QVariant CPacketListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != kDecodedTextRole && role != kHexRole))
        return {};
    const size_t row = static_cast<size_t>(index.row());
    // The list may have changed since the last Sync: never read past it.
    if (row >= m_rows.size() || !m_list || row >= m_list->size())
        return {};
    // The packet as the list holds it now (the snapshot's may be gone).
    const CPkt& packet = *(*m_list)[row];
    if (role == kDecodedTextRole) {
        const std::string text = packet.Describe(true, false);
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }
    if (role == kHexRole)
        return QString::fromLatin1(packet.HexDump()).trimmed();
    const std::vector<std::string>& texts = RowTexts(row);
    const size_t column = static_cast<size_t>(index.column());
    // A provider may give fewer texts than there are headers; the remaining cells are empty.
    if (column >= texts.size())
        return QString();
    return QString::fromLatin1(texts[column].data(), static_cast<qsizetype>(texts[column].size()));
}

QVariant CPacketListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return m_headers.value(section);
}
