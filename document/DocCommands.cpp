// The Port, Edit and View commands of the document.

#include "document/VeltraxDoc.h"

#include "packets/ControlPackets.h"
#include "packets/Formatters.h"

// Shows no message on failure, so that OnReconnectTimer can try again on each tick; OpenPort does
// the telling.
bool CVeltraxDoc::OpenDevice()
{
    const CPortSettings& s = m_portSettings;
    return m_port.Open(s.portNumber, s.baudRate, s.dataBits, s.parity, s.stopBits, 0);
}

// True says that the device was opened, not that the connection was set up: the result of
// StartConnection is not passed on, and that method closes the port when the set-up fails.
bool CVeltraxDoc::OpenPort()
{
    ResetReceiver();
    if (!OpenDevice()) {
        std::string text = StrPrintf("Can't Open COM %d", m_portSettings.portNumber);
        // The device and the reason, when the platform knows them.
        if (!m_port.GetOpenError().empty())
            text += "\n" + m_port.GetOpenError();
        m_ui.ShowMessage(text, MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    if (m_ui.GetViewMode() != kViewTerminal)
        StartConnection();
    return true;
}

void CVeltraxDoc::ClosePort()
{
    // The timers are stopped and the queues emptied first, so nothing is left waiting to be sent
    // when the port closes.
    TearDownLink();
    m_port.Close();
}

void CVeltraxDoc::OnSerialLost()
{
    if (!m_port.IsOpen() || !m_port.IsLineLost())
        return;
    // Both are read while the port is still open, as they are needed after ClosePort.
    const std::string device = m_port.GetDeviceName();
    const bool reconnect = m_port.ReconnectsWhenBack();
    // StartConnection compares this count across its progress dialog to tell a lost device from a
    // failed set-up, so it must rise before Cancel ends that dialog.
    ++m_devicesLost;
    // A progress dialog waiting on the device would wait for ever.
    m_progressDlg.Cancel();
    ClosePort();
    // The waiting starts before the box: a device that comes back while
    // nobody is there to close it is taken up again all the same.
    if (reconnect) {
        m_waitingDevice = device;
        // The same device: under its stable name, when it had one.
        m_port.PreferLastDevice(true);
        m_ui.StartTimer(kReconnectTimer, kReconnectPeriodMs);
    }
    // Flushed before the box, which may stay open for a long time.
    m_logFile.Flush();
    m_ui.ShowMessage(StrPrintf("The serial device %s was disconnected.\nThe port has been closed.", device.c_str()),
                     MsgIcon::Exclamation, MsgButtons::Ok);
}

void CVeltraxDoc::StopWaitingForDevice()
{
    if (!IsWaitingForDevice())
        return;
    m_waitingDevice.clear();
    m_port.PreferLastDevice(false);
    m_ui.StopTimer(kReconnectTimer);
}

void CVeltraxDoc::OnReconnectTimer()
{
    if (!IsWaitingForDevice() || m_port.IsOpen()) {
        StopWaitingForDevice();
        return;
    }
    // The lost connection's progress dialog has not yet returned to its
    // flow: the new connection's set-up waits for it.
    if (m_progressDlg.IsRunning())
        return;
    ResetReceiver();
    // Not there yet (or not yet usable): the next tick tries again, quietly.
    if (!OpenDevice())
        return;
    // Only after the device has opened: this withdraws the preference for the lost device, which
    // further attempts would still need.
    StopWaitingForDevice();
    if (m_ui.GetViewMode() != kViewTerminal)
        StartConnection();
}

void CVeltraxDoc::TogglePort()
{
    // Tested first, because the port is closed while waiting and would otherwise be opened below.
    if (IsWaitingForDevice()) {
        StopWaitingForDevice();
        return;
    }
    if (m_port.IsOpen())
        ClosePort();
    else
        OpenPort();
}

bool CVeltraxDoc::ConfirmDisconnect()
{
    if (!m_port.IsOpen()) {
        // There is nothing to ask with a closed port, but the waiting must end too, or the timer
        // could open the port later.
        StopWaitingForDevice();
        return true;
    }
    if (m_ui.ShowMessage("You are currently connected.\nAre you sure you want to disconnect now?",
                         MsgIcon::Exclamation, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return false;
    ClosePort();
    return true;
}

void CVeltraxDoc::TearDownLink()
{
    // Frames whose packets wait for the disk are done first: what was kept
    // is filed (acknowledged when the port still takes it).
    m_linkCore.FlushReceived();
    m_receipts.NoteAcked(m_journal);
    ++m_connectionSerial;
    m_stepOnReply = false;
    m_ui.StopTimer(kRetryTimer);
    m_ui.StopTimer(kPollTimer);
    m_ui.StopTimer(kHoldTimer);
    if (m_logs.Count(kIbQueue) != 0)
        m_journal.NoteIbQueueCleared();
    ClearList(kIbQueue);
    RefreshViewsIf(kViewIbQueue, kHintListContents);
    ClearSendQueue();
    ClearHoldList();
    ResetReceiver();
    m_scStatus.Clear();
}

void CVeltraxDoc::LeaveTerminalMode()
{
    if (!m_port.IsOpen())
        return;
    static const uint8_t kLeave[2] = {0x11, 0x79};
    m_port.Write(kLeave, sizeof kLeave);
}

void CVeltraxDoc::OnPortSettings()
{
    if (!CanChangePortSettings())
        return;
    CPortSettings settings = GetPortSettings();
    if (!m_ui.EditPortSettings(settings))
        return;
    const bool changed = settings != GetPortSettings();
    SetPortSettings(settings);
    SetModifiedFlag();
    if (changed) {
        m_journal.NotePortSettings(settings);
        ReportJournalTrouble();
    }
}

// The caller passes the serial it noted before opening its dialog. An open port is not enough: if
// 5 was noted and the device was lost and came back meanwhile, TearDownLink made it 6 and
// StartConnection 7, so the dialog's result is refused.
bool CVeltraxDoc::ConnectionOutlivedDialog(uint64_t connection)
{
    if (CanUseConnection() && connection == m_connectionSerial)
        return true;
    m_ui.ShowMessage(kConnectionEndedText, MsgIcon::Exclamation, MsgButtons::Ok);
    return false;
}

void CVeltraxDoc::OnDelete()
{
    if (!CanDeleteSelection())
        return;
    const int mode = m_ui.GetViewMode();
    if (mode == kViewIbQueue) {
        // The entry stays until the SC's next Status reports the new count.
        uint8_t ref = 0;
        m_selection->GetMhaRefNum(ref);
        const uint8_t value[4] = {ref, 0, 0, 0};
        QueueCommCommand(CCommCmdPkt::kDeleteIbMessage, value);
        QueueStatusRequest();
        SendNextPacket(false);
        return;
    }

    const PacketList& list = m_logs.List(mode);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() != m_selection)
            continue;
        m_selection = nullptr;
        const size_t count = list.size();
        m_logs.Erase(mode, i);
        m_journal.NoteErased(mode, i, count);
        ReportJournalTrouble();
        m_ui.UpdateAllViews(kHintListContents);
        break;
    }
    SetModifiedFlag();
}

void CVeltraxDoc::OnDeleteAll()
{
    if (!CanDeleteAll())
        return;
    // Indexed by view mode, so CanDeleteAll has to refuse a mode that has no question here.
    static const char* const kQuestions[3] = {"Clear Recieve Log?", "Clear Send Log?", "Clear Inbound Queue?"};
    const int mode = m_ui.GetViewMode();
    if (m_ui.ShowMessage(kQuestions[mode], MsgIcon::Exclamation, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    switch (mode) {
    case kViewReceiveLog:
        ClearList(kReceiveLog);
        m_journal.NoteCleared(kReceiveLog);
        ReportJournalTrouble();
        m_ui.UpdateAllViews(kHintListContents);
        SetModifiedFlag();
        break;
    case kViewSendLog:
        ClearList(kSendLog);
        m_journal.NoteCleared(kSendLog);
        ReportJournalTrouble();
        m_ui.UpdateAllViews(kHintListContents);
        SetModifiedFlag();
        break;
    default:
        // The inbound queue is the SC's, so the shown list is not cleared here; it follows when a
        // Status brings a changed count.
        QueueCommCommand(CCommCmdPkt::kClearIbQueue);
        QueueStatusRequest();
        SendNextPacket(false);
        break;
    }
}

void CVeltraxDoc::OnDisplayAllContent()
{
    m_displayAllContent = !m_displayAllContent;
    m_ui.DisplayOptionsChanged();
    m_ui.UpdateAllViews(kHintDisplayOptions);
}

void CVeltraxDoc::OnDisplayHex()
{
    m_displayHex = !m_displayHex;
    m_ui.DisplayOptionsChanged();
    m_ui.UpdateAllViews(kHintDisplayOptions);
}
