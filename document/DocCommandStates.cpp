// The document's answers for the menus, the toolbar and corvane-cli: which
// commands can be used now, and which display options are ticked.

#include "document/VeltraxDoc.h"

// Collects the same answers that command handlers such as OnDelete and OnPortSettings test for
// themselves, so a menu and its command follow one rule.
CDocCommandStates CVeltraxDoc::GetCommandStates() const
{
    CDocCommandStates states;
    states.portToggleText = GetPortToggleText();
    states.canChangePortSettings = CanChangePortSettings();
    states.canUseConnection = CanUseConnection();
    states.canDeleteSelection = CanDeleteSelection();
    states.canDeleteAll = CanDeleteAll();
    states.canToggleDisplay = CanToggleDisplay();
    states.isDisplayingAllContent = IsDisplayingAllContent();
    states.isDisplayingHex = IsDisplayingHex();
    states.canExportList = CanExportList();
    states.canOpenLogFile = CanOpenLogFile();
    states.canCloseLogFile = CanCloseLogFile();
    states.shownView = m_ui.GetViewMode();
    return states;
}

const char* CVeltraxDoc::GetPortToggleText() const
{
    // While a lost device is awaited the port is closed, but the text still offers Close, because
    // TogglePort then ends the waiting.
    return m_port.IsOpen() || IsWaitingForDevice() ? "&Port Close" : "&Port Open";
}

bool CVeltraxDoc::CanChangePortSettings() const
{
    return !m_port.IsOpen();
}

bool CVeltraxDoc::CanUseConnection() const
{
    return m_port.IsOpen() && m_ui.GetViewMode() != kViewTerminal;
}

// In the two logs a selected entry is enough. An inbound queue entry also needs a reference
// number, since OnDelete names the entry to the SC by it.
bool CVeltraxDoc::CanDeleteSelection() const
{
    const int mode = m_ui.GetViewMode();
    if (mode == kViewTerminal || !m_selection)
        return false;
    if (mode == kViewReceiveLog || mode == kViewSendLog)
        return true;
    uint8_t ref = 0;
    // GetMhaRefNum fills ref, so it has to stand before the comparison.
    return mode == kViewIbQueue && m_selection->GetMhaRefNum(ref) && ref != kNoMhaRefNum;
}

bool CVeltraxDoc::CanDeleteAll() const
{
    // A null list means that the current view has none; it counts as nothing to delete.
    const PacketList* list = GetCurrentList();
    return list && !list->empty();
}

bool CVeltraxDoc::CanToggleDisplay() const
{
    return m_ui.GetViewMode() != kViewTerminal && m_selection != nullptr;
}

bool CVeltraxDoc::IsDisplayingAllContent() const
{
    return m_displayAllContent;
}

bool CVeltraxDoc::IsDisplayingHex() const
{
    return m_displayHex;
}

bool CVeltraxDoc::CanExportList() const
{
    return GetCurrentList() != nullptr;
}

bool CVeltraxDoc::CanOpenLogFile() const
{
    return !IsLogFileOpen();
}

bool CVeltraxDoc::CanCloseLogFile() const
{
    return IsLogFileOpen();
}

bool CVeltraxDoc::IsShowingView(int viewMode) const
{
    return m_ui.GetViewMode() == viewMode;
}
