// The connection with the SC: set-up, status polling, the SC's status and
// answers, and the Send Log's acceptances and delivery notifications.

#include "document/VeltraxDoc.h"

#include "packets/ControlPackets.h"
#include "packets/Formatters.h"
#include "packets/PacketTypeTable.h"
#include "packets/ParamPackets.h"

bool CVeltraxDoc::StartConnection()
{
    // Nothing of the previous connection's SC is known any more, and nothing
    // queued for it goes to this one: what still waits for the SC is queued
    // again from the Send Log below.
    ++m_connectionSerial;
    m_stepOnReply = false;
    m_scParams.ResetToDefaults();
    ClearSendQueue();
    ClearHoldList();
    m_ui.StopTimer(kHoldTimer);
    m_link.Reset();

    while (!m_port.WaitForCts()) {
        // The port may have gone while the question was open (a device
        // unplugged): there is nothing left to wait for.
        if (!m_port.IsOpen())
            return false;
        if (m_ui.ShowMessage("SC isn't active\nConfirm power", MsgIcon::Exclamation, MsgButtons::OkCancel) ==
            MsgAnswer::Cancel) {
            ClosePort();
            return false;
        }
    }
    m_ui.StartTimer(kPollTimer, kPollPeriodMs);

    // The SC's port settings and its version banner; the answers come back
    // through OnScAnswer while the progress dialog is open.
    QueuePortQuery();
    QueueVersionQuery();
    QueueStatusRequest();
    RequeueUnaccepted();
    SendNextPacket(false);

    const int total = static_cast<int>(m_sendQueue.size());
    // The box says what it waits for from the start; each transmission
    // while it is open brings the text up to date.
    m_ui.SetProgressDetail(DescribeAwaited());
    const unsigned devicesLost = m_devicesLost;
    if (!m_progressDlg.RunProgress("Reading SC Status", total)) {
        // Ended because the device went away: that has been told, and the
        // port is closed already.
        if (m_devicesLost != devicesLost)
            return false;
        m_ui.ShowMessage("Fail to read SC Status\nTry again", MsgIcon::Exclamation, MsgButtons::Ok);
        ClosePort();
        return false;
    }
    return true;
}

void CVeltraxDoc::OnPollTimer()
{
    if (!m_sendQueue.empty()) {
        const auto* last = dynamic_cast<const CCommCmdPkt*>(m_sendQueue.back().get());
        if (last && last->GetType() == CCommCmdPkt::kType && last->GetTypeCode() == CCommCmdPkt::kStatusRequest) {
            // A status request is already waiting. The head may still be
            // held back for an answer that never came: the poll lets it go.
            StepProgressForReply();
            SendNextPacket(false);
            return;
        }
    }
    // A read phase's queue ends with its own status request; while its
    // progress is open the poll adds none, which would count as a step.
    StepProgressForReply();
    if (!m_progressDlg.IsOpen())
        QueueStatusRequest();
    SendNextPacket(false);
}

void CVeltraxDoc::QueueStatusRequest()
{
    QueueCommCommand(CCommCmdPkt::kStatusRequest);
}

void CVeltraxDoc::QueueObRequest()
{
    QueueCommCommand(CCommCmdPkt::kDeliverObMessages);
}

void CVeltraxDoc::QueueCommCommand(uint8_t typeCode, const uint8_t* value4)
{
    m_sendQueue.push_back(std::make_unique<CCommCmdPkt>(kDteStart, typeCode, 0, value4));
}

void CVeltraxDoc::RefreshIbQueue()
{
    if (m_logs.Count(kIbQueue) != 0)
        m_journal.NoteIbQueueCleared();
    ClearList(kIbQueue);
    RefreshViewsIf(kViewIbQueue, kHintListContents);
    QueueCommCommand(CCommCmdPkt::kListIbQueue);
}

void CVeltraxDoc::OnStatus(const CStatusPkt& status)
{
    m_scStatus.Update(status);
    if (m_scStatus.HasIbCountChanged())
        RefreshIbQueue();
    if (m_scStatus.GetQueuedOb() != 0)
        QueueObRequest();
    // Nothing is sent here: the frame handler offers the queue afterwards.
}

void CVeltraxDoc::RequeueUnaccepted()
{
    const std::deque<CSendLog>& records = m_logs.SendRecords();
    const size_t n = std::min(m_logs.Count(kSendLog), records.size());
    for (size_t i = 0; i < n; ++i) {
        // Taken or refused by the SC: never sent again.
        if (!records[i].AwaitsAcceptance())
            continue;
        const CPkt& p = m_logs.At(kSendLog, i);
        // A record too short for the envelope cannot be transmitted.
        if (p.GetLength() < 7)
            continue;
        m_sendQueue.push_back(CreatePacket(p.GetLength(), p.GetData(0), p.GetType()));
        m_sendQueue.back()->SetSubmissionId(records[i].m_id);
    }
}

void CVeltraxDoc::OnScAnswer(const CFunctionCmdPkt& answer)
{
    const ScAnswerActions a = m_scParams.HandleAnswer(ScAnswerText(answer));
    if (a.showVersionWarning) {
        m_logFile.Flush();
        m_ui.ShowMessage(kVersionWarningText, MsgIcon::None, MsgButtons::Ok);
    }
    // An SC with two serial ports talks in numbered mode (entered once per
    // connection).
    if (a.enableSequencing)
        m_link.EnableSequencing();
}

std::string CVeltraxDoc::ComposeAnnouncementText(uint8_t announceCode, uint8_t destOrInd)
{
    std::string text = "Sysytem Announce\n";
    const char* name = nullptr;
    switch (announceCode) {
    case 0: name = "Send Position Report"; break;
    case 1: name = "Send on report"; break;
    case 4: name = "Send one message"; break;
    case 5: name = "Send one message or report"; break;
    case 6: name = "Send pre-defined O/R addresses"; break;
    default: break;
    }
    if (name) {
        text += name;
        AppendPrintf(text, "\nto O/R indicator %d", destOrInd);
    } else {
        AppendPrintf(text, " announce_code %d", announceCode);
    }
    return text;
}

void CVeltraxDoc::OnSysAnnouncement(const CSysAnnouncePkt& announcement)
{
    // Already acknowledged and in the traffic log; the user sees the news
    // without having to answer it.
    m_lastAnnouncement = ComposeAnnouncementText(announcement.GetAnnounceCode(), announcement.GetDestOrInd());
    m_ui.ShowNotice(m_lastAnnouncement);
}

void CVeltraxDoc::AcceptSubmission(uint64_t submissionId)
{
    CSendLog* record = m_logs.FindSendRecord(submissionId);
    if (!record || record->m_accepted)
        return;
    record->m_accepted = true;
    const auto row = static_cast<size_t>(FindSendLogRecord(m_logs.SendRecords(), submissionId));
    m_logs.TellRowChanged(kSendLog, row);
    m_journal.NoteSendRecord(row, m_logs.SendRecords().size(), *record);
    m_linkStats.OnAccepted(submissionId);
    SetModifiedFlag();
    RefreshViewsIf(kViewSendLog, kHintListContents);
    ReportJournalTrouble();
}

void CVeltraxDoc::RefuseSubmission(uint64_t submissionId)
{
    CSendLog* record = m_logs.FindSendRecord(submissionId);
    if (!record || !record->AwaitsAcceptance())
        return;
    record->MarkRefused();
    const auto row = static_cast<size_t>(FindSendLogRecord(m_logs.SendRecords(), submissionId));
    m_logs.TellRowChanged(kSendLog, row);
    m_journal.NoteSendRecord(row, m_logs.SendRecords().size(), *record);
    SetModifiedFlag();
    RefreshViewsIf(kViewSendLog, kHintListContents);
    ReportJournalTrouble();
}

void CVeltraxDoc::OnSysResponse(const CSysResponsePkt& response)
{
    bool changed = false;
    const int matched = m_logs.ApplySysResponse(response, changed);
    if (matched < 0)
        return;
    // Counted when the record took the notification.
    const CSendLog& record = m_logs.SendRecords()[static_cast<size_t>(matched)];
    const CSysResponseFields fields = CSysResponseFields::From(response);
    if (record.m_notified && record.m_origin == fields.origin && record.m_status == fields.status &&
        record.m_ackMask == fields.ackMask)
        m_linkStats.OnNotification(record.m_id, fields.origin, fields.status);
    m_ui.UpdateAllViews(kHintListContents);
    if (changed)
        SetModifiedFlag();
}

std::string CVeltraxDoc::DescribeAwaited() const
{
    if (m_sendQueue.empty() || !m_link.IsTransmitting())
        return {};
    const CPkt& head = *m_sendQueue.front();
    std::string what = GetPacketTypeName(head.GetType());
    while (!what.empty() && (what.back() == '\n' || what.back() == ' '))
        what.pop_back();
    if (const auto* command = dynamic_cast<const CFunctionCmdPkt*>(&head)) {
        std::string text = command->GetText();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (!text.empty())
            what += " " + text;
    } else if (head.GetType() == 0x03 && head.GetByte(5) == 16) {
        what = "the status request";
    }
    return StrPrintf("Waiting for the SC to acknowledge %s, transmission %d of %d", what.c_str(),
                     static_cast<int>(m_link.GetTxCount()), static_cast<int>(CLinkState::kMaxTransmissions));
}
