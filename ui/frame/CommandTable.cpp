/*
 * Holds the fixed description of the user interface's commands and the rules for their state. The
 * arrays give each command's texts and the layout of the menus and the toolbar, and refer to
 * commands by id. CCommandActions reads them to build its actions, then calls EvaluateCommand for
 * the ordinary commands whenever a new UiState is applied. Nothing here changes at run time, so
 * the functions depend on their arguments alone.
 */
#include "ui/frame/CommandTable.h"

#include <algorithm>

using namespace cmd;

namespace {

// Each entry holds the id, the menu text with its mnemonic, and a string with the status-bar
// prompt before the newline and the tooltip after it. The recent file entries have a prompt but no
// tooltip, and kToolMonitor has neither. Ids must be unique, as FindCommand returns the first
// match and the actions are mapped by id.
constexpr CommandInfo kCommands[] = {
    {kFileNew, "&New", "Create a new document\nNew"},
    {kFileOpen, "&Open...", "Open an existing document\nOpen"},
    {kFileSave, "&Save", "Save the active document\nSave"},
    {kFileSaveAs, "Save &As...", "Save the active document with a new name\nSave As"},
    {kFileMru1, "Recent File", "Open this document"},
    {kFileMru1 + 1, "Recent File", "Open this document"},
    {kFileMru1 + 2, "Recent File", "Open this document"},
    {kFileMruLast, "Recent File", "Open this document"},
    {kAppExit, "E&xit", "Quit the application; prompts to save documents\nExit"},
    {kEditDelete, "Delete", "Delete Mail\nDelete Mail"},
    {kEditDeleteAll, "Delete All", "Delete All Mail in this Queue\nDelete All"},
    {kPortToggle, "&Port Toggle", "Toggle Serial Port\nToggle Port"},
    {kPortSettings, "&Settings...", "Set various serial port\nPort Settings"},
    {kToolParameter, "Parameter Settings...", "Set various SC parameter\nParameter Settings"},
    {kToolMonitor, "Monitor...", nullptr},
    {kToolMhaRefNum, "Setting Mha_ref_num", "Setting Mha_ref_num\nSetting Mha_ref_num"},
    {kMailMessage, "&Message", "Make new message\nNew Message"},
    {kMailReport, "&Report", "Make new report\nNew report"},
    {kMailGlobalGram, "&Global Gram", "Make new GlobalGram\nNew GlobalGram"},
    {kViewToolbar, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar"},
    {kViewStatusBar, "&Status Bar", "Show or hide the status bar\nToggle StatusBar"},
    {kViewReceiveLog, "Receive Log", "View Receive Log\nRecieve Log"},
    {kViewSendLog, "Send Log", "View Send Log\nSend Log"},
    {kViewIbQueue, "Inbound Queue", "View Inbound Queue\nIB Queue"},
    {kViewTerminal, "Terminal", "View Terminal\nTerminal"},
    {kViewAllContent, "Display all content", "View message in detail\nView detail"},
    {kViewHex, "Display Hex", "View Hex\nView Hex"},
    {kLogOpen, "&Open Log File", "Open Log File\nOpen Log File"},
    {kLogClose, "&Close Log File", "Close Log File\nClose Log File"},
    {kFileExportList, "Export &List as CSV...", "Save the list shown as a CSV file\nExport List"},
    {kFileExportCapture, "Export &Capture...",
     "Save the Receive Log and the Send Log as a pcap capture\nExport Capture"},
    {kViewLinkStatistics, "Link Stat&istics", "Show what went over the link in this session\nLink Statistics"},
    {kAppAbout, "&About Corvane...",
     "Display program information, version number and copyright\nAbout"},
};

// kFileMru1 appears once and BuildMenuBar expands it to all recent file items; listing the others
// as well would show them twice.
constexpr int kFileMenu[] = {kFileNew, kFileOpen, kFileSave, kFileSaveAs, kSeparator,
                             kFileExportList, kFileExportCapture, kSeparator,
                             kFileMru1, kSeparator, kAppExit};
constexpr int kEditMenu[] = {kEditDelete, kEditDeleteAll};
constexpr int kPortMenu[] = {kPortToggle, kPortSettings};
constexpr int kToolMenu[] = {kToolParameter, kToolMonitor, kToolMhaRefNum};
constexpr int kMailMenu[] = {kMailMessage, kMailReport, kMailGlobalGram};
constexpr int kViewMenu[] = {kViewToolbar, kViewStatusBar, kSeparator,
                             kViewReceiveLog, kViewSendLog, kViewIbQueue, kViewTerminal,
                             kSeparator, kViewAllContent, kViewHex,
                             kSeparator, kViewLinkStatistics};
constexpr int kLogMenu[] = {kLogOpen, kLogClose};
constexpr int kHelpMenu[] = {kAppAbout};

// The order here is the order of the menus in the bar.
const MenuDef kMenus[] = {
    {"&File", kFileMenu}, {"&Edit", kEditMenu}, {"&Port", kPortMenu},
    {"&Tool", kToolMenu}, {"&Mail", kMailMenu}, {"&View", kViewMenu},
    {"&Log", kLogMenu},   {"&Help", kHelpMenu},
};

// Apart from kSeparator, each id needs an entry in kCommands, because CCommandActions sets an icon
// on the action it looks up for it.
constexpr int kToolbar[] = {kFileNew, kFileOpen, kSeparator,
                            kEditDelete, kEditDeleteAll, kSeparator,
                            kPortToggle, kSeparator,
                            kMailMessage, kMailReport, kMailGlobalGram, kSeparator,
                            kViewReceiveLog, kViewSendLog, kViewIbQueue, kViewTerminal, kSeparator,
                            kViewAllContent, kViewHex, kSeparator,
                            kAppAbout};

} // namespace

// The span refers to a static array, so it stays valid for the whole run and callers may keep
// pointers to its entries.
std::span<const CommandInfo> AllCommands()
{
    return kCommands;
}

const CommandInfo* FindCommand(int id)
{
    // A linear search through the table; an unknown id gives nullptr, which the caller must rule
    // out before using the result.
    const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [id](const CommandInfo& c) { return c.id == id; });
    return found == std::end(kCommands) ? nullptr : found;
}

std::span<const MenuDef> MainMenu()
{
    return kMenus;
}

std::span<const int> ToolbarButtons()
{
    return kToolbar;
}

// Starts from a default CommandState and changes just the fields a command has a rule for. The
// result describes the state wanted; Apply transfers it to the action.
CommandState EvaluateCommand(int id, const UiState& s)
{
    const CDocCommandStates& doc = s.doc;
    CommandState state;
    switch (id) {
    case kEditDelete:
        state.enabled = doc.canDeleteSelection;
        break;
    case kEditDeleteAll:
        state.enabled = doc.canDeleteAll;
        break;
    case kPortToggle:
        // The port toggle changes its wording with the state instead of carrying a tick. An empty
        // text makes Apply fall back to the table's text.
        state.text = doc.portToggleText;
        break;
    case kPortSettings:
        state.enabled = doc.canChangePortSettings;
        break;
    // These five share the condition on the connection. kToolMhaRefNum isn't among them and takes
    // the defaults.
    case kToolParameter:
    case kToolMonitor:
    case kMailMessage:
    case kMailReport:
    case kMailGlobalGram:
        state.enabled = doc.canUseConnection;
        break;
    case kViewToolbar:
        state.checkable = true;
        state.checked = s.toolbarVisible;
        break;
    case kViewStatusBar:
        state.checkable = true;
        state.checked = s.statusBarVisible;
        break;
    case kViewReceiveLog:
    case kViewSendLog:
    case kViewIbQueue:
    case kViewTerminal:
        state.checkable = true;
        // The view's number is compared with the id's distance from kViewReceiveLog: shownView 0
        // ticks Receive Log, and an id two above it is ticked for shownView 2. The four ids must
        // therefore keep the order and spacing of the view numbers. As the ids differ, at most one
        // of them is ticked.
        state.checked = doc.shownView == id - kViewReceiveLog;
        break;
    case kViewAllContent:
    case kViewHex:
        // Both display commands are enabled together, but each takes its tick from its own flag,
        // so the two ticks don't exclude each other here.
        state.enabled = doc.canToggleDisplay;
        state.checkable = true;
        state.checked = id == kViewAllContent ? doc.isDisplayingAllContent : doc.isDisplayingHex;
        break;
    case kFileExportList:
        state.enabled = doc.canExportList;
        break;
    case kLogOpen:
        state.enabled = doc.canOpenLogFile;
        break;
    case kLogClose:
        state.enabled = doc.canCloseLogFile;
        break;
    // Commands without a rule, such as New, Open, Save, Exit and About, keep the defaults of
    // CommandState. A new command that needs a condition or a tick must get a case above.
    default:
        break;
    }
    return state;
}
