#pragma once
// CPacketListModel: a table model over one of the document's packet lists,
// one row per packet, oldest first. The texts of a row come from a row
// provider (the log's column texts); the model only lays them out.
//
// The model keeps a snapshot of the packets it shows. Sync compares it with
// the list: packets appended at the end are announced as inserted rows, so a
// list of tens of thousands of rows grows without being rebuilt; any other
// change resets the model. RowsAppended and RowChanged are the same told by
// the caller, with nothing compared.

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
    // Rebuilds every row from the list.
    void Rebuild();
    // Brings the rows up to date with the list: appended packets become
    // inserted rows and the rows already shown are repainted (their texts
    // may have changed); anything else rebuilds. Returns true when the rows
    // already shown were kept.
    bool Sync();

    // Told what changed, so that nothing is compared. count packets were
    // appended to the list, the first at row first: announced as inserted
    // rows (rows told out of order rebuild).
    void RowsAppended(size_t first, size_t count);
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
    void TakeSnapshot();
    const std::vector<std::string>& RowTexts(size_t row) const;

    const PacketList* m_list = nullptr;
    QStringList m_headers;
    RowProvider m_provider;
    std::vector<const CPkt*> m_rows;
    // The last row asked for: a view asks for every column of a row in turn.
    mutable size_t m_cachedRow = static_cast<size_t>(-1);
    mutable std::vector<std::string> m_cachedTexts;
};
