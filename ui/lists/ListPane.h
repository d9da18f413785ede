#pragma once
// CListPane: the upper pane of the log modes, the filter field over the list
// view.
//
// Typing in the field filters the rows as the user types (CListFilterModel);
// the count beside it says how many rows of the list are shown. The keys work
// anywhere in the area the pane is made in (its parent, the list and detail
// split): Ctrl+F goes to the field, F3 and Shift+F3 select the next and the
// previous row shown, Escape clears the field. Ctrl+C in the list copies the
// selected rows as tab-separated text with a header line; the list's context
// menu has "Copy" and "Copy as hex".

#include <QWidget>

class CColumnWidths;
class CVeltraxView;
class QLabel;
class QLineEdit;
class QMenu;

class CListPane : public QWidget {
    Q_OBJECT
public:
    // widths must outlive the pane.
    CListPane(CColumnWidths& widths, QWidget* parent);

    CVeltraxView* List() const { return m_list; }
    QLineEdit* FilterField() const { return m_field; }
    // "" without a filter, else "N of M".
    QString CountText() const;

    // Ctrl+F: the field takes the focus with its text selected.
    void FocusFilter();
    // Escape: no filter; the list takes the focus back from the field.
    void ClearFilter();
    // The selected rows to the clipboard: as text, or each packet as hex.
    // Nothing is copied without a selection.
    void CopyRows();
    void CopyRowsAsHex();

    // The list's context menu: "&Copy" and "Copy as hex", enabled with a
    // selection.
    void FillContextMenu(QMenu& menu);

private:
    void UpdateCount();
    void ShowContextMenu(const QPoint& at);

    CVeltraxView* m_list = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_count = nullptr;
};
