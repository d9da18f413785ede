#pragma once
// The main window's commands: ids, menu texts, prompts, the layout of the
// menu bar and the toolbar, and which of the document's answers enables and
// ticks each of them.
//
// The mapping is a pure function of a small state record, so that the menu,
// the toolbar and the tests all see the same answer; the rules themselves are
// the document's (document/DocCommandStates.cpp). A prompt is two texts
// joined by a newline: the status-bar prompt, then the toolbar tooltip.

#include "document/DocCommandStates.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace cmd {
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFileMru1 = 57616; // the recent files: 57616 .. 57619
inline constexpr int kFileMruLast = 57619;
inline constexpr int kAppExit = 57665;
inline constexpr int kEditDelete = 32779;
inline constexpr int kEditDeleteAll = 32780;
inline constexpr int kPortToggle = 32771;
inline constexpr int kPortSettings = 32772;
inline constexpr int kToolParameter = 32773;
inline constexpr int kToolMonitor = 32774;
inline constexpr int kToolMhaRefNum = 32788;
inline constexpr int kMailMessage = 32776;
inline constexpr int kMailReport = 32777;
inline constexpr int kMailGlobalGram = 32778;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kViewReceiveLog = 32781; // view mode = id - kViewReceiveLog
inline constexpr int kViewSendLog = 32782;
inline constexpr int kViewIbQueue = 32783;
inline constexpr int kViewTerminal = 32784;
inline constexpr int kViewAllContent = 32786;
inline constexpr int kViewHex = 32787;
inline constexpr int kLogOpen = 32791;
inline constexpr int kLogClose = 32792;
inline constexpr int kAppAbout = 57664;
inline constexpr int kFileExportList = 32800;     // the current list as CSV
inline constexpr int kFileExportCapture = 32801;  // both logs as a pcap capture
inline constexpr int kViewLinkStatistics = 32802;

// Stands in a menu or toolbar layout for a separator.
inline constexpr int kSeparator = 0;
} // namespace cmd

inline constexpr int kRecentFileCount = 4;

struct CommandInfo {
    int id;
    const char* text;   // menu item text, with its & mnemonic
    const char* prompt; // "status prompt\ntooltip", or nullptr
};

// Every command of the menus, in menu order.
std::span<const CommandInfo> AllCommands();
// nullptr for an unknown id.
const CommandInfo* FindCommand(int id);

struct MenuDef {
    const char* title;
    std::span<const int> items; // command ids; kSeparator; kFileMru1 stands for the recent files
};
// The menu bar, left to right.
std::span<const MenuDef> MainMenu();
// The toolbar buttons, left to right, with kSeparator between the groups.
std::span<const int> ToolbarButtons();

// What the enabling and check marks follow: the document's answers, and the
// window's own state.
struct UiState {
    CDocCommandStates doc;
    bool toolbarVisible = true;
    bool statusBarVisible = true;
};

struct CommandState {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    // The item's text when it differs from the table's ("&Port Open" /
    // "&Port Close"), else empty.
    std::string_view text;
};

CommandState EvaluateCommand(int id, const UiState& state);
