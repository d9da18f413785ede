#pragma once
// CDocViews: the seam's views role: what the windows show of the document
// is refreshed, the view mode asked, Terminal-mode text and notices shown.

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

    // Refresh every view of the document (kHintListContents,
    // kHintDisplayOptions).
    virtual void UpdateAllViews(int hint) = 0;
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
