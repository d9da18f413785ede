#pragma once
// CDocViews: the seam's views role: what the windows show of the document
// is refreshed, the view mode asked, Terminal-mode text and notices shown.

#include <cstddef>
#include <string_view>

// View modes of the main window; 0 .. 2 select the document's current list.
constexpr int kViewReceiveLog = 0;
constexpr int kViewSendLog = 1;
constexpr int kViewIbQueue = 2;
constexpr int kViewTerminal = 3;

// Hints passed when all views are refreshed.
constexpr int kHintListContents = 0;
constexpr int kHintDisplayOptions = 1;

class CDocViews {
public:
    virtual ~CDocViews() = default;

    // Refresh the views of the document (kHintListContents,
    // kHintDisplayOptions): the status bar's texts and counts, the detail of
    // the selection. The rows of the lists are not compared on it: they
    // follow the notices below.
    virtual void UpdateAllViews(int hint) = 0;

    // What changed in list (kReceiveLog .. kIbQueue), told by the document's
    // logs (CDocLogs) as it changes, so that a view updates only the rows
    // concerned. A view without rows of its own leaves these as they are.
    // count rows appended to list, the first at row first.
    virtual void RowsAppended(int list, size_t first, size_t count) { (void)list, (void)first, (void)count; }
    // The texts of row of list changed (a Send Log entry's acknowledgment).
    virtual void RowChanged(int list, size_t row) { (void)list, (void)row; }
    // list was emptied or rebuilt: every row of it is to be read again.
    virtual void ListReset(int list) { (void)list; }
    // The display options changed: every row's texts may read differently.
    virtual void DisplayOptionsChanged() {}
    // kViewReceiveLog .. kViewTerminal.
    virtual int GetViewMode() const = 0;

    // Text the SC sent in Terminal mode: the terminal view shows it and
    // copies it to the traffic log (the document's LogText).
    virtual void ShowTerminalText(std::string_view text) = 0;
    // A line of news for the user that needs no answer (a System
    // Announcement): shown without interrupting, for example in the status
    // bar's message pane.
    virtual void ShowNotice(std::string_view text) = 0;
};
