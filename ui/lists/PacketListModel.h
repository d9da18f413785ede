#pragma once
// CPacketListModel: a table model over one of the document's packet lists,
// one row per packet, oldest first. The texts of a row come from a row
// provider (the log's column texts); the model only lays them out.
//
// The model is told what changed in the list (the document's notices): rows
// appended, a row whose texts changed, the list reset. It compares nothing:
// an arrival costs the same with ten rows as with 65,535.

#include "packets/PacketList.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class CPacketListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Beside the columns' texts, each row answers for its packet, in any
    // column: its decoded text (Describe with all content, as a QByteArray of
    // its single-byte characters) and its bytes as hex ("05 01 07 00 00 C1
    // 32").
    static constexpr int kDecodedTextRole = Qt::UserRole + 1;
    static constexpr int kHexRole = Qt::UserRole + 2;

    // The texts of row i of the list, one per column.
    using RowProvider = std::function<std::vector<std::string>(size_t row)>;

    explicit CPacketListModel(QObject* parent = nullptr);

    // Shows a list (nullptr: none) with these columns; resets the model.
    void SetList(const PacketList* list, const QStringList& headers, RowProvider provider);
    // The list was emptied or rebuilt: every row is read again.
    void Rebuild();
    // count packets were appended to the list, the first at row first:
    // announced as inserted rows (rows told out of order rebuild). False
    // when it rebuilt.
    bool RowsAppended(size_t first, size_t count);
    // The texts of row changed: that row is repainted.
    void RowChanged(size_t row);

    // The list position a row stands for (its row number); -1 when outside.
    long long PositionOfRow(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    size_t ListSize() const { return m_list ? m_list->size() : 0; }
    const std::vector<std::string>& RowTexts(size_t row) const;

    const PacketList* m_list = nullptr;
    QStringList m_headers;
    RowProvider m_provider;
    // The rows announced so far (the list may have grown since).
    size_t m_rows = 0;
    // The last row asked for: a view asks for every column of a row in turn.
    mutable size_t m_cachedRow = static_cast<size_t>(-1);
    mutable std::vector<std::string> m_cachedTexts;
};
