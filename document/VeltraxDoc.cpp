/*
 * Ties the serial link, packet logs, traffic log and receive journal together around one UI
 * object, and answers the status bar's questions from their state. Lists are looked up by the view
 * mode the UI reports. The selection is a bare pointer into those lists, so it has to be dropped
 * before the packets it may point to are cleared.
 */
#include "document/VeltraxDoc.h"

#include "document/LogTime.h"
#include "packets/Formatters.h"

// The initializers use the parameter ui because m_ui is declared after m_linkCore and is not yet
// bound when the link is built.
CVeltraxDoc::CVeltraxDoc(CDocumentUi& ui)
    : m_linkCore(m_port, ui, *this),
      m_rxAssembler(m_linkCore.Assembler()),
      m_link(m_linkCore.State()),
      m_linkStats([&ui] { return ui.MonotonicMs(); }),
      m_progressDlg(ui),
      m_sendQueue(m_linkCore.SendQueue()),
      m_holdList(m_linkCore.HoldList()),
      m_logs(&ui),
      m_ui(ui),
      m_journal([&ui] { return ui.WallTime(); })
{
    // A log that cannot be written is told once, without stopping the link.
    m_logFile.SetWriteErrorSink([this](const std::string& error) { m_ui.ShowNotice(error); });
}

CVeltraxDoc::~CVeltraxDoc()
{
    // Closing writes any held entries, and a failed write calls the sink, which uses m_ui; left to
    // m_logFile's own destructor, that would happen after the later members are gone.
    m_logFile.Close();
    LeaveJournal();
    // The port closes itself.
}

uint32_t CVeltraxDoc::RecordTimeNow() const
{
    return RecordTimeOf(m_ui.WallTime());
}

uint8_t CVeltraxDoc::NextMhaRefNum()
{
    // At 254 the caller gets 254 and the counter wraps to 0.
    const uint8_t value = m_mhaRefNum;
    // 255 is never given out.
    m_mhaRefNum = value >= 254 ? 0 : static_cast<uint8_t>(value + 1);
    SetModifiedFlag();
    return value;
}

bool CVeltraxDoc::SetMhaRefNum(uint8_t value)
{
    if (value == kNoMhaRefNum)
        return false;
    // An unchanged number succeeds without marking the document modified or adding a journal note.
    if (value == m_mhaRefNum)
        return true;
    SetModifiedFlag();
    m_mhaRefNum = value;
    m_journal.NoteMhaRefNum(value);
    ReportJournalTrouble();
    return true;
}

const PacketList* CVeltraxDoc::GetCurrentList() const
{
    const int mode = m_ui.GetViewMode();
    return mode >= kViewReceiveLog && mode <= kViewIbQueue ? &m_logs.List(mode) : nullptr;
}

void CVeltraxDoc::DropSelectionIn(const PacketList& list)
{
    if (!m_selection)
        return;
    for (const auto& p : list)
        if (p.get() == m_selection) {
            m_selection = nullptr;
            return;
        }
}

void CVeltraxDoc::RefreshViewsIf(int viewMode, int hint)
{
    if (m_ui.GetViewMode() == viewMode)
        m_ui.UpdateAllViews(hint);
}

void CVeltraxDoc::ClearList(int index)
{
    if (index < 0 || index >= kLogCount)
        return;
    // Matches by address, so it must run while the list still holds its packets.
    DropSelectionIn(m_logs.List(index));
    m_logs.Clear(index);
}

void CVeltraxDoc::ClearSendQueue()
{
    m_linkCore.ClearSendQueue();
}

void CVeltraxDoc::ClearHoldList()
{
    m_linkCore.ClearHoldList();
}

std::string CVeltraxDoc::GetStatusPaneText() const
{
    if (IsWaitingForDevice() && !m_port.IsOpen())
        return "Waiting for " + m_waitingDevice;
    if (!m_port.IsOpen())
        return "Disconnect";
    if (m_journal.IsFailing())
        return "Not acknowledging: journal cannot be written";
    return m_scStatus.GetStatusText();
}

std::string CVeltraxDoc::FormatMessageCount(size_t count)
{
    if (count == 0)
        return "No msg ";
    if (count == 1)
        return "  1 msg ";
    // Padded to three digits: 12 gives " 12 msgs", as wide as the text for one.
    return StrPrintf("%3d msgs", static_cast<int>(count));
}

std::string CVeltraxDoc::GetMessageCountText() const
{
    const PacketList* list = GetCurrentList();
    return list ? FormatMessageCount(list->size()) : std::string();
}

CPortSettings CVeltraxDoc::GetPortSettings() const
{
    return m_portSettings;
}

void CVeltraxDoc::SetPortSettings(const CPortSettings& s)
{
    m_portSettings = s;
}
