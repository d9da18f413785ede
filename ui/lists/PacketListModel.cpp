/*
 * Offers a packet list to Qt's views as a table whose cell texts come from a provider function, a
 * row at a time. The list is held by pointer and may grow or shrink before its notice arrives;
 * m_rows is the count the views were told of and changes only between Qt's begin and end calls.
 * Reading a packet therefore checks both counts. The texts of the last row asked for are cached,
 * so painting its cells side by side calls the provider once, and a reset or a change of that row
 * drops them.
 */
#include "ui/lists/PacketListModel.h"

#include "packets/Pkt.h"

CPacketListModel::CPacketListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CPacketListModel::SetList(const PacketList* list, const QStringList& headers,
                               RowProvider provider)
{
    beginResetModel();
    m_list = list;
    m_headers = headers;
    m_provider = std::move(provider);
    m_rows = ListSize();
    // The largest size_t stands for no cached row; texts kept from the former list must not be
    // shown for this one.
    m_cachedRow = static_cast<size_t>(-1);
    endResetModel();
}

void CPacketListModel::Rebuild()
{
    beginResetModel();
    m_rows = ListSize();
    m_cachedRow = static_cast<size_t>(-1);
    endResetModel();
}

bool CPacketListModel::RowsAppended(size_t first, size_t count)
{
    if (count == 0)
        return true;
    // Rows can be inserted only right after the known ones. With 10 known, first 10 and count 2
    // add rows 10 and 11, while first 12 resets the model, and false tells the caller so.
    if (first != m_rows || first + count > ListSize()) {
        Rebuild();
        return false;
    }
    beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(first + count - 1));
    m_rows = first + count;
    endInsertRows();
    return true;
}

void CPacketListModel::RowChanged(size_t row)
{
    // Without columns the last index below would ask for column -1.
    if (row >= m_rows || columnCount() == 0)
        return;
    // Dropped before the signal, since a view may ask for the new text while handling it.
    if (row == m_cachedRow)
        m_cachedRow = static_cast<size_t>(-1);
    const int r = static_cast<int>(row);
    emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::DisplayRole});
}

long long CPacketListModel::PositionOfRow(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows)
        return -1;
    return row;
}

int CPacketListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows);
}

int CPacketListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

// The reference holds the texts only until another row is asked for, which overwrites them.
const std::vector<std::string>& CPacketListModel::RowTexts(size_t row) const
{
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
    // The list may have changed before its notice: never read past it.
    if (row >= m_rows || row >= ListSize())
        return {};
    const CPkt& packet = *(*m_list)[row];
    // The decoded text and hex roles are built from the packet at each call and bypass the row
    // cache.
    if (role == kDecodedTextRole) {
        const std::string text = packet.Describe(true, false);
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }
    if (role == kHexRole)
        return QString::fromLatin1(packet.HexDump()).trimmed();
    const std::vector<std::string>& texts = RowTexts(row);
    const size_t column = static_cast<size_t>(index.column());
    // A row with fewer texts than there are columns shows blank cells at its end.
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
