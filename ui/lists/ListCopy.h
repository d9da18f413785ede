#pragma once
// The list's rows as text for the clipboard.

#include <QModelIndexList>
#include <QString>

class QAbstractItemModel;

// Tab-separated: a header line of the column titles, then one line per row
// in the order given, each line ending in a line feed. A tab or a line break
// inside a cell becomes a space, so every line has one cell per column.
QString RowsAsTabText(const QAbstractItemModel& model, const QModelIndexList& rows);
// Each row's packet bytes as hex (kHexRole), one packet a line.
QString RowsAsHex(const QModelIndexList& rows);
