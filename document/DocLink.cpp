// The document's side of the link: the link (CLink) tests, acknowledges and
// sends; the document files what arrives, keeps the Send Log's records and
// the traffic log, and shows the link's messages.

#include "document/VeltraxDoc.h"

#include "document/LogTime.h"

#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"
#include "packets/ParamPackets.h"

void CVeltraxDoc::OnSerialNotification(uint32_t message, size_t count)
{
    switch (message) {
    case WM_SERIAL_DATA:
        if (m_ui.GetViewMode() == kViewTerminal)
            OnTerminalData(count);
        else
            OnDataReceived(count);
        break;
    case WM_SERIAL_LOST:
        OnSerialLost();
        break;
    default:
        break;
    }
}

void CVeltraxDoc::OnDataReceived(size_t count)
{
    m_linkCore.OnDataReceived(count);
}

bool CVeltraxDoc::PutRxByte(uint8_t b)
{
    return m_linkCore.PutRxByte(b);
}

void CVeltraxDoc::ResetReceiver()
{
    m_linkCore.ResetReceiver();
}

void CVeltraxDoc::OnTerminalData(size_t count)
{
    m_linkCore.OnTerminalData(count);
}

bool CVeltraxDoc::OnFrameReceived()
{
    return m_linkCore.OnFrameReceived();
}

void CVeltraxDoc::SendNextPacket(bool retransmit)
{
    m_linkCore.SendNextPacket(retransmit);
}

void CVeltraxDoc::ReleaseHeldPackets()
{
    m_linkCore.ReleaseHeldPackets();
}

void CVeltraxDoc::SendLinkAck(uint8_t code)
{
    m_linkCore.SendLinkAck(code);
}

void CVeltraxDoc::OnTimer(int id)
{
    if (id == kPollTimer)
        OnPollTimer();
    else if (id == kReconnectTimer)
        OnReconnectTimer();
    else if (m_linkCore.OnTimer(id) && id == kCommitTimer) {
        m_receipts.NoteAcked(m_journal);
        // The run of full chunks ended without a short one.
        m_logFile.Flush();
    }
}

// ---- What the link hands up -------------------------------------------------

void CVeltraxDoc::OnChunkBegin()
{
    // The traffic-log entries of one chunk go to the file together.
    m_logFile.Hold();
}

void CVeltraxDoc::OnChunkEnd()
{
    m_receipts.NoteAcked(m_journal);
    // In a run of full chunks the entries wait with the acknowledgments, so
    // that a burst costs one write, not one a chunk.
    if (m_linkCore.IsCommitDeferred())
        m_logFile.Defer();
    else
        m_logFile.Release();
}

void CVeltraxDoc::OnLinkTraffic(const CPkt& packet, bool incoming)
{
    LogPacket(packet, incoming);
    CountLinkTraffic(packet, incoming);
}

void CVeltraxDoc::CountLinkTraffic(const CPkt& packet, bool incoming)
{
    const bool ack = packet.GetType() == CLinkAckPkt::kType;
    if (!incoming) {
        // The packet in flight is counted when it is sent (OnHeadSent).
        if (ack)
            m_linkStats.OnAckSent(packet.GetSeqByte());
        return;
    }
    m_linkStats.OnPacketReceived(packet.GetType());
    if (!ack || !packet.IsChecksumValid())
        return;
    const uint8_t code = packet.GetSeqByte();
    m_linkStats.OnAckReceived(code);
    // Seen before the link handles it: with a packet in flight, "Buffer
    // unavailable" moves it to the hold list.
    if (code == CLinkAckPkt::kBufferUnavailable && m_link.IsTransmitting() && !m_sendQueue.empty())
        m_linkStats.OnHeld();
}

AcceptedAs CVeltraxDoc::OnPacketAccepted(const CPkt& packet)
{
    // What the SC is told we have is on the disk first. The arrival time is
    // taken once, for the journal and the record alike.
    return m_receipts.Stage(m_journal, packet, RecordTimeNow());
}

bool CVeltraxDoc::CommitAccepted()
{
    const bool kept = m_receipts.Commit(m_journal);
    ReportJournalTrouble();
    return kept;
}

void CVeltraxDoc::OnPacketReceived(std::unique_ptr<CPkt> packet, bool acknowledged)
{
    const CJournalReceipts::CReceipt receipt = m_receipts.Received(*packet, acknowledged);
    if (receipt.file) {
        m_arrivedAt = receipt.arrived ? receipt.arrived : RecordTimeNow();
        FilePacket(std::move(packet));
    }
    // The reply a packet of ours waited for (the SC's next packet) has been
    // handled.
    StepProgressForReply();
}

void CVeltraxDoc::OnSubmissionAccepted(uint64_t submissionId)
{
    AcceptSubmission(submissionId);
}

void CVeltraxDoc::OnSubmissionRefused(uint64_t submissionId)
{
    RefuseSubmission(submissionId);
}

void CVeltraxDoc::OnHeadAnswered(bool awaitsReply)
{
    // A packet that awaits a reply counts as done when its reply arrives:
    // a read phase's dialog must not open before the answer it waits for.
    if (awaitsReply)
        m_stepOnReply = m_progressDlg.IsOpen();
    else if (m_progressDlg.IsOpen())
        m_progressDlg.StepProgress();
}

void CVeltraxDoc::OnHeadSent(const CPkt& head)
{
    m_linkStats.OnPacketTransmitted(head.GetType(), m_link.GetTxCount());
    m_progressDlg.SetDetail(DescribeAwaited());
}

void CVeltraxDoc::OnHeadGivenUp()
{
    m_linkStats.OnDroppedAfterRetries();
    m_scStatus.NoteNoAnswer();
}

void CVeltraxDoc::TellUser(std::string_view text, LinkAlert alert)
{
    m_logFile.Flush();
    m_ui.ShowMessage(text, alert == LinkAlert::Information ? MsgIcon::Information : MsgIcon::Exclamation,
                     MsgButtons::Ok);
}

void CVeltraxDoc::OnTerminalText(std::string_view text)
{
    m_ui.ShowTerminalText(text);
}

void CVeltraxDoc::StepProgressForReply()
{
    if (!m_stepOnReply)
        return;
    m_stepOnReply = false;
    if (m_progressDlg.IsOpen())
        m_progressDlg.StepProgress();
}

void CVeltraxDoc::FilePacket(std::unique_ptr<CPkt> p)
{
    const uint8_t type = p->GetType();
    if (IsIbQueueRefType(type)) {
        m_logs.AppendIbRef(std::move(p));
        if (m_logs.Count(kIbQueue) == m_scStatus.GetQueuedIb())
            RefreshViewsIf(kViewIbQueue, kHintListContents);
        return;
    }
    if (IsObTrafficType(type)) {
        m_logs.AppendReceived(std::move(p), CRcvLog(m_arrivedAt));
        SetModifiedFlag();
        RefreshViewsIf(kViewReceiveLog, kHintListContents);
        return;
    }
    switch (type) {
    case CSysAnnouncePkt::kType:
        if (auto* a = dynamic_cast<const CSysAnnouncePkt*>(p.get()))
            OnSysAnnouncement(*a);
        break;
    case CStatusPkt::kType:
        if (auto* s = dynamic_cast<const CStatusPkt*>(p.get()))
            OnStatus(*s);
        break;
    case CSysResponsePkt::kType:
        if (auto* r = dynamic_cast<const CSysResponsePkt*>(p.get()))
            OnSysResponse(*r);
        break;
    case CFunctionCmdPkt::kType:
        if (auto* f = dynamic_cast<const CFunctionCmdPkt*>(p.get()))
            OnScAnswer(*f);
        break;
    default:
        // A Parameter Response did its work in the link.
        break;
    }
}
