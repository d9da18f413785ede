// The link: received bytes into frames, frames into tested and acknowledged
// packets, and the stop-and-wait transmission of the send queue.

#include "document/VeltraxDoc.h"

#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"
#include "packets/ParamPackets.h"

#include <algorithm>

void CVeltraxDoc::OnDataReceived(size_t count)
{
    const CSerialPort::RxChunk chunk = m_port.ClaimRxChunk(count);
    if (count == 0) {
        m_logFile.Flush();
        m_ui.ShowMessage("Error: Received Packet Length is abnormal", MsgIcon::Exclamation, MsgButtons::Ok);
        m_port.ReleaseRxChunk(chunk);
        return;
    }
    // A chunk announced before the port was last closed is not this
    // connection's: its bytes are gone.
    if (!chunk.IsLive())
        return;
    // The traffic-log entries of one chunk go to the file together.
    m_logFile.Hold();
    // A frame left open across an idle line is not one (a stray start byte
    // or a damaged length field): the frames among its bytes are found again
    // before the new bytes are looked at.
    if (m_rxAssembler.RejectIfIdle(m_port.GetRxChunkIdleMs(), CFrameAssembler::IdleGapMs(m_port.GetBaudRate())))
        HandleFedAgain();
    for (size_t i = 0; i < chunk.count; ++i) {
        // A chunk still queued when the port was closed is dropped.
        if (!m_port.IsOpen())
            break;
        if (PutRxByte(chunk.bytes[i]))
            OnFramesCompleted();
        else if (m_rxAssembler.HasBytesToFeedAgain())
            HandleFedAgain();
    }
    m_logFile.Release();
    m_port.ReleaseRxChunk(chunk);
}

void CVeltraxDoc::OnFramesCompleted()
{
    // A damaged frame may have begun at a stray start byte: the bytes after
    // it are looked at again, and each frame found among them is handled.
    do {
        if (!OnFrameReceived() && m_port.IsOpen())
            m_rxAssembler.RejectFrame();
    } while (m_port.IsOpen() && m_rxAssembler.FeedAgain());
}

void CVeltraxDoc::HandleFedAgain()
{
    while (m_port.IsOpen() && m_rxAssembler.FeedAgain())
        OnFramesCompleted();
}

bool CVeltraxDoc::PutRxByte(uint8_t b)
{
    return m_rxAssembler.PutRxByte(b);
}

void CVeltraxDoc::ResetReceiver()
{
    // The receive-busy flag is the consumer's and the port's: a chunk still
    // announced frees the buffer itself when it is handled.
    m_rxAssembler.Reset();
}

void CVeltraxDoc::OnTerminalData(size_t count)
{
    const CSerialPort::RxChunk chunk = m_port.ClaimRxChunk(count);
    if (chunk.IsLive() && m_port.IsOpen()) {
        const char* text = reinterpret_cast<const char*>(chunk.bytes);
        m_ui.ShowTerminalText(std::string_view(text, chunk.count));
    }
    m_port.ReleaseRxChunk(chunk);
}

bool CVeltraxDoc::OnFrameReceived()
{
    const uint8_t* frame = m_rxAssembler.GetFrame();
    const auto length = static_cast<uint32_t>(m_rxAssembler.GetFrameLength());
    std::unique_ptr<CPkt> p = CreatePacket(length, frame, frame[1]);
    LogPacket(*p, true);

    bool holdForReply = false;
    bool needAck = false;
    uint8_t code = 0;
    const bool intact = p->IsChecksumValid();
    if (!m_link.CheckReceived(*p, needAck, code)) {
        if (needAck)
            SendLinkAck(code);
    } else if (p->GetType() == CLinkAckPkt::kType) {
        holdForReply = OnLinkAck(*p);
    } else {
        OnPacketReceived(std::move(p));
    }

    if (!holdForReply && !m_sendQueue.empty())
        SendNextPacket(false);
    return intact;
}

bool CVeltraxDoc::OnLinkAck(const CPkt& ack)
{
    m_ui.StopTimer(kRetryTimer);
    // Whether a packet of ours was in flight, taken before the start byte can
    // switch the link to numbered mode.
    const bool inFlight = m_link.IsTransmitting();
    m_link.NoteRxStartByte(ack.GetStartByte());
    const uint8_t c = ack.GetSeqByte();
    const bool refusal = c >= CLinkAckPkt::kInvalidParameter && c <= CLinkAckPkt::kUnrecognizedType;

    // An acknowledgment with nothing of ours in flight (a late one for a
    // packet already retired) retires nothing and sends nothing: a packet
    // held back for a reply stays held. A refusal is still shown.
    if (!inFlight || m_sendQueue.empty()) {
        if (refusal) {
            m_logFile.Flush();
            m_ui.ShowMessage(LinkAckStatusText(c), MsgIcon::Exclamation, MsgButtons::Ok);
        }
        return true;
    }
    if (c == CLinkAckPkt::kInvalidChecksum) {
        // The SC did not take it: repeated at once, the same packet with the
        // same attempt or sequence number, within its allowance of six
        // transmissions like a lost acknowledgment.
        SendNextPacket(true);
        return true;
    }
    if (c > CLinkAckPkt::kDuplicateSequence) {
        // An answer the link does not know: taken as no answer, so the head
        // is repeated when the retransmission period ends, within its
        // allowance of six transmissions.
        m_ui.StartTimer(kRetryTimer, kRetryPeriodMs);
        return false;
    }

    const CPkt* head = m_sendQueue.front().get();
    if (refusal) {
        m_logFile.Flush();
        m_ui.ShowMessage(LinkAckStatusText(c), MsgIcon::Exclamation, MsgButtons::Ok);
        // Data and timers were handled while the box was open; the head is
        // only discarded when it is still the packet this answer was for.
        if (m_sendQueue.empty() || m_sendQueue.front().get() != head)
            return false;
    }

    bool awaitsReply = false;
    if (c == CLinkAckPkt::kNoError || c == CLinkAckPkt::kDuplicateSequence) {
        // 7: the SC already has the packet (its first acknowledgment was
        // lost), which for a submission is an acceptance like 0.
        if (c == CLinkAckPkt::kNoError)
            awaitsReply = head->AwaitsReply();
        if (IsIbTrafficType(head->GetType()) && head->GetSubmissionId() != 0)
            AcceptSubmission(head->GetSubmissionId());
        m_link.EndTransmission();
        m_sendQueue.pop_front();
    } else if (c == CLinkAckPkt::kBufferUnavailable) {
        if (!m_ui.StartTimer(kHoldTimer, kHoldPeriodMs)) {
            m_logFile.Flush();
            m_ui.ShowMessage("Error: SetTimer Failed", MsgIcon::Information, MsgButtons::Ok);
            // Without timer 3 the packet cannot wait in the hold list: it
            // stays at the head and is repeated when the retransmission
            // period ends. It was not retired, so the progress does not move.
            m_ui.StartTimer(kRetryTimer, kRetryPeriodMs);
            return false;
        }
        m_link.EndTransmission();
        m_holdList.push_back(std::move(m_sendQueue.front()));
        m_sendQueue.pop_front();
        // Held, not answered: the progress of a read phase does not move.
        return false;
    } else {
        // 3, 5, 6: the SC will never take it; 4: too large for its queue.
        if (c != CLinkAckPkt::kSizeExceedsQueue && IsIbTrafficType(head->GetType()) &&
            head->GetSubmissionId() != 0)
            RefuseSubmission(head->GetSubmissionId());
        m_link.EndTransmission();
        m_sendQueue.pop_front();
    }
    // A packet that awaits a reply counts as done when its reply arrives:
    // a read phase's dialog must not open before the answer it waits for.
    if (awaitsReply)
        m_stepOnReply = m_progressDlg.IsOpen();
    else if (m_progressDlg.IsOpen())
        m_progressDlg.StepProgress();
    return awaitsReply;
}

void CVeltraxDoc::OnPacketReceived(std::unique_ptr<CPkt> p)
{
    m_link.NoteRxStartByte(p->GetStartByte());

    uint8_t code = 0;
    if (!m_link.CheckDuplicate(*p, code)) {
        // A repetition: acknowledged again, whatever the mode, and ignored.
        SendLinkAck(code);
        return;
    }
    bool needAck = false;
    if (!m_link.CheckContents(*p, needAck, code)) {
        if (needAck)
            SendLinkAck(code);
        return;
    }
    // The acknowledgment always precedes the processing of the packet.
    SendLinkAck(CLinkAckPkt::kNoError);
    FilePacket(std::move(p));
    // The reply a packet of ours waited for (the SC's next packet) has been
    // handled.
    StepProgressForReply();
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
        PacketList& ibQueue = m_lists[kIbQueue];
        ibQueue.push_back(std::move(p));
        if (ibQueue.size() == m_scStatus.GetQueuedIb())
            RefreshViewsIf(kViewIbQueue, kHintListContents);
        return;
    }
    if (IsObTrafficType(type)) {
        m_lists[kReceiveLog].push_back(std::move(p));
        m_rcvLogRecords.emplace_back();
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
    case CParamResponsePkt::kType:
        if (!m_sendQueue.empty()) {
            const uint8_t headType = m_sendQueue.front()->GetType();
            if (headType == CGetParamPkt::kType || headType == CSetParamPkt::kType) {
                m_link.EndTransmission();
                m_sendQueue.pop_front();
            }
        }
        m_link.EnableSequencing();
        break;
    case CFunctionCmdPkt::kType:
        if (auto* f = dynamic_cast<const CFunctionCmdPkt*>(p.get()))
            OnScAnswer(*f);
        break;
    default:
        break;
    }
}

void CVeltraxDoc::SendLinkAck(uint8_t code)
{
    CLinkAckPkt ack(m_link.GetTxStartByte(), code);
    m_port.Write(ack.GetData(0), ack.GetLength());
    LogPacket(ack, false);
}

void CVeltraxDoc::SendNextPacket(bool retransmit)
{
    // A transmission waiting for the user to close "SC isn't active" goes
    // ahead once the box is closed; nothing else is sent meanwhile.
    if (m_ctsWarningOpen)
        return;
    // Something waits, the port is open, no other transmission is under way
    // (unless this is its repetition) and the head has transmissions left; a
    // head without any is dropped.
    const auto mayGo = [this, retransmit] {
        if (m_sendQueue.empty() || !m_port.IsOpen())
            return false;
        if (!retransmit && m_link.IsTransmitting())
            return false;
        if (!m_link.MayTransmit()) {
            DropHeadAfterRetries();
            return false;
        }
        return true;
    };
    if (!mayGo())
        return;
    if (!m_port.WaitForCts()) {
        m_ctsWarningOpen = true;
        m_logFile.Flush();
        m_ui.ShowMessage("SC isn't active\nConfirm power", MsgIcon::Exclamation, MsgButtons::Ok);
        m_ctsWarningOpen = false;
        // Acknowledgments and timers were handled while the box was open:
        // look at the queue as it is now.
        if (!mayGo())
            return;
    }
    Transmit(*m_sendQueue.front());
}

void CVeltraxDoc::Transmit(CPkt& head)
{
    const uint8_t seq = m_link.NextTxSeq();
    head.SetStartAndSeq(m_link.GetTxStartByte(), seq);
    // A failed write is repeated by timer 2 like any lost packet.
    m_port.Write(head.GetData(0), head.GetLength());
    LogPacket(head, false);
    m_ui.StartTimer(kRetryTimer, kRetryPeriodMs);
    m_progressDlg.SetDetail(DescribeAwaited());
}

void CVeltraxDoc::DropHeadAfterRetries()
{
    m_link.EndTransmission();
    m_sendQueue.pop_front();
    m_scStatus.NoteNoAnswer();
    m_ui.StopTimer(kPollTimer);
    m_ui.StopTimer(kHoldTimer);
    m_logFile.Flush();
    m_ui.ShowMessage("Error!! Retry Failed", MsgIcon::Exclamation, MsgButtons::Ok);
    m_ui.StartTimer(kPollTimer, kPollPeriodMs);
    if (!m_holdList.empty())
        m_ui.StartTimer(kHoldTimer, kHoldPeriodMs);
    if (!m_sendQueue.empty())
        SendNextPacket(false);
}

void CVeltraxDoc::ReleaseHeldPackets()
{
    if (m_holdList.empty())
        return;
    while (!m_holdList.empty()) {
        m_sendQueue.push_back(std::move(m_holdList.front()));
        m_holdList.pop_front();
    }
    SendNextPacket(false);
}

void CVeltraxDoc::OnTimer(int id)
{
    switch (id) {
    case kPollTimer:
        OnPollTimer();
        break;
    case kRetryTimer:
        m_ui.StopTimer(kRetryTimer);
        SendNextPacket(true);
        break;
    case kHoldTimer:
        m_ui.StopTimer(kHoldTimer);
        ReleaseHeldPackets();
        break;
    case kReconnectTimer:
        OnReconnectTimer();
        break;
    default:
        break;
    }
}
