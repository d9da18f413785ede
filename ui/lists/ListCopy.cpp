/*
 * Builds clipboard text from list rows: the table form reads each cell through the model, the hex
 * form reads one role of each row.
 */
#include "ui/lists/ListCopy.h"

#include "ui/lists/PacketListModel.h"

#include <QAbstractItemModel>

namespace {

// Each character is replaced on its own, so a CR LF inside a cell becomes two spaces and the
// length stays the same.
QString Cell(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

QString RowsAsTabText(const QAbstractItemModel& model, const QModelIndexList& rows)
{
    const int columns = model.columnCount();
    QStringList cells;
    for (int column = 0; column < columns; ++column)
        cells << Cell(model.headerData(column, Qt::Horizontal).toString());
    QString text = cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const QModelIndex& row : rows) {
        cells.clear();
        // Just the row and parent of the given index count; its own column does not matter.
        for (int column = 0; column < columns; ++column)
            cells << Cell(model.index(row.row(), column, row.parent()).data().toString());
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

QString RowsAsHex(const QModelIndexList& rows)
{
    QString text;
    for (const QModelIndex& row : rows)
        text += row.siblingAtColumn(0).data(CPacketListModel::kHexRole).toString() + QLatin1Char('\n');
    return text;
}
