#pragma once
// CListFilterModel: the list as the filter field shows it, a proxy over the
// packet list model that keeps the rows whose columns or decoded text hold
// every word typed (CRowFilter). It only hides rows: the list, its order and
// the document are untouched, and a row of the proxy is mapped back to the
// list's row (mapToSource) before anything is done with it.
//
// The decoded texts are read from the source's kDecodedTextRole and kept,
// folded, while a filter is set (a packet's rendering does not change once it
// is in a list); they are dropped when the source is reset, loses rows or the
// filter is cleared. The columns' texts are read afresh each time, since a
// Send Log entry's acknowledgment columns change.

#include "ui/lists/RowFilter.h"

#include <QSortFilterProxyModel>

#include <optional>
#include <string>
#include <vector>

class CListFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit CListFilterModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    // The filter field's text; the rows are filtered again at once.
    void SetFilterText(const QString& text);
    QString FilterText() const { return m_text; }
    bool IsFiltering() const { return !m_filter.IsEmpty(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    const std::string& DecodedText(int sourceRow) const;
    void DropDecoded() { m_decoded.clear(); }

    QString m_text;
    CRowFilter m_filter;
    mutable std::vector<std::optional<std::string>> m_decoded;
};
