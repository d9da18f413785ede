#pragma once
// CVeltraxView: the list pane of the log modes, one row per packet of the
// current list, with the columns of the mode at the user's widths.
//
// A rebuild (ShowList) clears the selection. The document's notices reach it
// for the list it shows (RowsAppended, RowChanged, ListReset; notices for
// another list are ignored: its rows are read when its mode is shown): an
// arrival adds one row, whatever the number of rows. Every row is one line
// of the same height. Column widths the user drags are kept in the shared
// CColumnWidths, each mode its own; a column whose width was never set or
// stored grows to fit its title and the rows it is shown with: a sample of
// the list's first and last rows when the list is shown, then the rows that
// arrive (never all of them).
//
// The selection is only what the user selected: the row that merely has the
// keyboard focus counts for nothing (the focus alone never picks a row).
// The Delete key asks for Edit > Delete.
//
// While a filter is set the view shows the list through it
// (CListFilterModel): the rows it shows are the filter's, and a row is mapped
// back to the list's before the document hears of it. Without words the
// filter stands aside and the view shows the list itself, so that an arrival
// costs nothing in the filter. Filtering keeps the selected packet selected
// while its row is shown, and clears the selection when its row is hidden.

#include "ui/lists/ListColumns.h"
#include "ui/lists/ListFilterModel.h"
#include "ui/lists/PacketListModel.h"

#include <QTableView>

#include <functional>

class CVeltraxView : public QTableView {
    Q_OBJECT
public:
    // widths must outlive the view.
    explicit CVeltraxView(CColumnWidths& widths, QWidget* parent = nullptr);

    // The selected packet's position in the list; -1 when the selection is
    // cleared by a rebuild.
    using SelectionSink = std::function<void(long long position)>;
    void SetSelectionSink(SelectionSink sink) { m_onSelect = std::move(sink); }
    void SetDeleteSink(std::function<void()> sink) { m_onDelete = std::move(sink); }

    // Rebuilds the list for a view mode: clears the selection, puts up the
    // mode's columns (none for Terminal mode) and all rows.
    void ShowList(int viewMode, const PacketList* list, CPacketListModel::RowProvider provider);
    // The document's notices about list (kReceiveLog .. kIbQueue); ignored
    // unless it is the list shown. Appended rows keep the selection, a reset
    // clears it.
    void RowsAppended(int list, size_t first, size_t count);
    void RowChanged(int list, size_t row);
    void ListReset(int list);

    int GetViewMode() const { return m_mode; }
    // The list's model; the view's own model() is it, or the filter over it
    // while the filter has words.
    CPacketListModel* Model() const { return m_model; }
    CListFilterModel* FilterModel() const { return m_filter; }
    // The column titles.
    QHeaderView* header() const { return horizontalHeader(); }

    // The list position of a row the view shows; -1 when it stands for none.
    long long PositionOfIndex(const QModelIndex& shown) const;
    // The rows the view shows that are selected, in the list's order.
    QModelIndexList SelectedShownRows() const;
    // Filters the rows by the words of text (empty: all rows).
    void SetFilterText(const QString& text);
    // Selects the next (direction 1) or previous (-1) row shown after the
    // selected one, round from the end to the start; false without rows.
    bool SelectNextShown(int direction);

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnSelectionChanged();
    void OnSectionResized(int column, int oldSize, int newSize);
    void ApplyWidths();
    // Columns not set by the user grow to fit their titles and the list's
    // rows first .. last.
    void FitColumns(size_t first, size_t last);
    // The rows shown anew: fitted to a sample of the list's first and last
    // rows.
    void FitColumnsToSample();
    // The list (no words) or the filter over it (words).
    void ShowThrough(QAbstractItemModel* shown);
    // One line of text per row, every row as high.
    void SetRowHeight();

    CColumnWidths& m_widths;
    CPacketListModel* m_model = nullptr;
    CListFilterModel* m_filter = nullptr;
    SelectionSink m_onSelect;
    std::function<void()> m_onDelete;
    int m_mode = -1;
    bool m_applyingWidths = false;
};
