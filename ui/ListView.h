#pragma once
// CVeltraxView: the list pane of the log modes, one row per packet of the
// current list, with the columns of the mode at the user's widths.
//
// A rebuild (ShowList) clears the selection; packets appended to the shown
// list are added as rows by SyncList without a rebuild. Column widths the
// user drags are kept in the shared CColumnWidths, each mode its own; a
// column whose width was never set or stored grows to fit its title and the
// rows shown.
//
// The selection is only what the user selected: the row that merely has the
// keyboard focus counts for nothing (the focus alone never picks a row).
// The Delete key asks for Edit > Delete.
//
// The view shows the list through a filter (CListFilterModel): the rows it
// shows are the filter's, and a row is mapped back to the list's before the
// document hears of it. Filtering keeps the selected packet selected while
// its row is shown, and clears the selection when its row is hidden.

#include "ui/ListColumns.h"
#include "ui/ListFilterModel.h"
#include "ui/PacketListModel.h"

#include <QTreeView>

#include <functional>

class CVeltraxView : public QTreeView {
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
    // Rows for packets appended since the last ShowList or SyncList; any
    // other change of the list rebuilds it (and clears the selection).
    void SyncList();

    int GetViewMode() const { return m_mode; }
    // The list's model; the view's own model() is the filter over it.
    CPacketListModel* Model() const { return m_model; }
    CListFilterModel* FilterModel() const { return m_filter; }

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
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Texts changed in many rows at once (every row is repainted after an
    // append): the rows shown are repainted without measuring every row of
    // the range, which tens of thousands of rows make slow.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    void OnSelectionChanged();
    void OnSectionResized(int column, int oldSize, int newSize);
    void ApplyWidths();
    // Columns not set by the user grow to fit what they show.
    void FitColumns();

    CColumnWidths& m_widths;
    CPacketListModel* m_model = nullptr;
    CListFilterModel* m_filter = nullptr;
    SelectionSink m_onSelect;
    std::function<void()> m_onDelete;
    int m_mode = -1;
    bool m_applyingWidths = false;
};
