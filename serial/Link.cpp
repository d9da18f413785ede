#include "serial/Link.h"

#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"
#include "packets/ParamPackets.h"
#include "serial/LinkClient.h"
#include "serial/LinkTimers.h"
#include "serial/SerialPort.h"

namespace {

// However full the chunks keep coming, a commit is made at least this often.
constexpr uint64_t kMaxStagedUncommitted = 512;

} // namespace

CLink::CLink(CSerialPort& port, CLinkTimers& timers, CLinkClient& client)
    : m_port(port), m_timers(timers), m_client(client)
{
}

void CLink::OnDataReceived(size_t count)
{
    const CSerialPort::RxChunk chunk = m_port.ClaimRxChunk(count);
    if (count == 0) {
        m_client.TellUser("Error: Received Packet Length is abnormal", LinkAlert::Warning);
        m_port.ReleaseRxChunk(chunk);
        return;
    }
    // A chunk announced before the port was last closed is not this
    // connection's: its bytes are gone.
    if (!chunk.IsLive())
        return;
    m_client.OnChunkBegin();
    // A frame left open across an idle line is not one (a stray start byte
    // or a damaged length field): the frames among its bytes are found again
    // before the new bytes are looked at. Nor is a frame that those bytes
    // leave open (after a burst of noise, one false start follows another):
    // all of it came before the gap too.
    const int64_t idleMs = m_port.GetRxChunkIdleMs();
    const int64_t gapMs = CFrameAssembler::IdleGapMs(m_port.GetBaudRate());
    while (m_port.IsOpen() && m_assembler.RejectIfIdle(idleMs, gapMs))
        HandleFedAgain();
    // A chunk still queued when the port was closed is dropped (it closes
    // only in what a frame leads to).
    size_t i = 0;
    while (i < chunk.count && m_port.IsOpen()) {
        size_t used = 0;
        const bool completed = m_assembler.PutRxBytes(chunk.bytes + i, chunk.count - i, used);
        i += used;
        if (completed)
            OnFramesCompleted();
        else if (m_assembler.HasBytesToFeedAgain())
            HandleFedAgain();
    }
    // The packets of the chunk go to the disk together and are acknowledged
    // then, unless the next chunk follows at once: a chunk that filled the
    // buffer was cut off by its size, not by a pause of the line.
    if (!m_work.empty()) {
        const bool more = chunk.count >= CSerialPort::kRxBufferSize && m_port.IsOpen() &&
                          m_staged - m_committed < kMaxStagedUncommitted;
        if (more)
            m_timers.StartTimer(kCommitTimer, kCommitDelayMs);
        RunQueued(!more);
    }
    m_client.OnChunkEnd();
    m_port.ReleaseRxChunk(chunk);
}

void CLink::OnFramesCompleted()
{
    // A damaged frame may have begun at a stray start byte: the bytes after
    // it are looked at again, and each frame found among them is handled.
    do {
        if (!OnFrameReceived() && m_port.IsOpen())
            m_assembler.RejectFrame();
    } while (m_port.IsOpen() && m_assembler.FeedAgain());
}

void CLink::HandleFedAgain()
{
    while (m_port.IsOpen() && m_assembler.FeedAgain())
        OnFramesCompleted();
}

void CLink::OnTerminalData(size_t count)
{
    const CSerialPort::RxChunk chunk = m_port.ClaimRxChunk(count);
    if (chunk.IsLive() && m_port.IsOpen()) {
        const char* text = reinterpret_cast<const char*>(chunk.bytes);
        m_client.OnTerminalText(std::string_view(text, chunk.count));
    }
    m_port.ReleaseRxChunk(chunk);
}

bool CLink::OnFrameReceived()
{
    const uint8_t* frame = m_assembler.GetFrame();
    const auto length = static_cast<uint32_t>(m_assembler.GetFrameLength());
    std::unique_ptr<CPkt> p = CreatePacket(length, frame, frame[1]);
    m_client.OnLinkTraffic(*p, true);
    const bool intact = p->IsChecksumValid();
    Schedule(TestFrame(std::move(p)));
    return intact;
}

CLink::CFrameWork CLink::TestFrame(std::unique_ptr<CPkt> p)
{
    CFrameWork work;
    bool needAck = false;
    uint8_t code = 0;
    if (!m_state.CheckReceived(*p, needAck, code)) {
        work.code = code;
        work.write = needAck;
    } else if (p->GetType() == CLinkAckPkt::kType) {
        // Its start byte sets the mode for the frames after it.
        m_state.NoteRxStartByte(p->GetStartByte());
        work.kind = CFrameWork::Kind::LinkAck;
        work.packet = std::move(p);
    } else {
        m_state.NoteRxStartByte(p->GetStartByte());
        if (!m_state.CheckDuplicate(*p, code)) {
            // A repetition: acknowledged again, whatever the mode, and ignored.
            work.code = code;
            work.write = true;
            work.confirms = true;
        } else if (!m_state.CheckContents(*p, needAck, code)) {
            work.code = code;
            work.write = needAck;
        } else {
            // What must outlive the SC's copy is staged before the
            // acknowledgment goes out; the acknowledgment always precedes the
            // processing of the packet.
            if (m_client.OnPacketAccepted(*p) == AcceptedAs::Staged)
                ++m_staged;
            work.kind = CFrameWork::Kind::Accepted;
            work.packet = std::move(p);
        }
    }
    work.startByte = m_state.GetTxStartByte();
    work.needs = m_staged;
    // The answer to a Get or Set Parameter: the link is numbered from the
    // frame after it on.
    if (work.kind == CFrameWork::Kind::Accepted && work.packet->GetType() == CParamResponsePkt::kType)
        m_state.EnableSequencing();
    return work;
}

void CLink::Schedule(CFrameWork work)
{
    if (m_work.empty() && work.needs <= m_committed) {
        DoWork(work);
        return;
    }
    m_work.push_back(std::move(work));
}

void CLink::RunQueued(bool commit)
{
    // A box opened by the work below lets more frames in: they join the
    // queue, and this loop does them too.
    if (m_running)
        return;
    m_running = true;
    while (!m_work.empty()) {
        if (m_work.front().needs > m_committed) {
            if (!commit)
                break;
            Commit();
        }
        CFrameWork work = std::move(m_work.front());
        m_work.pop_front();
        DoWork(work);
    }
    m_running = false;
    if (m_work.empty())
        m_timers.StopTimer(kCommitTimer);
    else
        m_timers.StartTimer(kCommitTimer, kCommitDelayMs);
}

void CLink::Commit()
{
    const uint64_t before = m_committed;
    m_committed = m_staged;
    m_timers.StopTimer(kCommitTimer);
    if (m_client.CommitAccepted())
        return;
    // Not on the disk: the SC hears nothing of these packets, nor of any
    // copy of them that came after, and sends them again.
    for (CFrameWork& work : m_work)
        if (work.needs > before)
            work.withheld = true;
    m_state.ForgetLastReceived();
}

void CLink::FlushReceived()
{
    RunQueued(true);
}

void CLink::DoWork(CFrameWork& work)
{
    bool holdForReply = false;
    switch (work.kind) {
    case CFrameWork::Kind::Answer:
        if (work.write && !(work.withheld && work.confirms))
            WriteAck(work.code, work.startByte);
        break;
    case CFrameWork::Kind::LinkAck:
        holdForReply = OnLinkAck(*work.packet);
        break;
    case CFrameWork::Kind::Accepted: {
        if (work.withheld)
            break;
        const bool acknowledged = WriteAck(CLinkAckPkt::kNoError, work.startByte);
        if (work.packet->GetType() == CParamResponsePkt::kType && !m_sendQueue.empty()) {
            // The answer to a Get or Set Parameter retires it.
            const uint8_t headType = m_sendQueue.front()->GetType();
            if (headType == CGetParamPkt::kType || headType == CSetParamPkt::kType) {
                m_state.EndTransmission();
                m_sendQueue.pop_front();
            }
        }
        m_client.OnPacketReceived(std::move(work.packet), acknowledged);
        break;
    }
    }
    if (!holdForReply && !m_sendQueue.empty())
        SendNextPacket(false);
}

bool CLink::OnLinkAck(const CPkt& ack)
{
    m_timers.StopTimer(kRetryTimer);
    // Whether a packet of ours was in flight, taken before the start byte can
    // switch the link to numbered mode.
    const bool inFlight = m_state.IsTransmitting();
    m_state.NoteRxStartByte(ack.GetStartByte());
    const uint8_t c = ack.GetSeqByte();
    const bool refusal = c >= CLinkAckPkt::kInvalidParameter && c <= CLinkAckPkt::kUnrecognizedType;

    // An acknowledgment with nothing of ours in flight (a late one for a
    // packet already retired) retires nothing and sends nothing: a packet
    // held back for a reply stays held. A refusal is still shown.
    if (!inFlight || m_sendQueue.empty()) {
        if (refusal)
            m_client.TellUser(LinkAckStatusText(c), LinkAlert::Warning);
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
        m_timers.StartTimer(kRetryTimer, kRetryPeriodMs);
        return false;
    }

    const CPkt* head = m_sendQueue.front().get();
    if (refusal) {
        m_client.TellUser(LinkAckStatusText(c), LinkAlert::Warning);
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
            m_client.OnSubmissionAccepted(head->GetSubmissionId());
        m_state.EndTransmission();
        m_sendQueue.pop_front();
    } else if (c == CLinkAckPkt::kBufferUnavailable) {
        if (!m_timers.StartTimer(kHoldTimer, kHoldPeriodMs)) {
            m_client.TellUser("Error: SetTimer Failed", LinkAlert::Information);
            // Without timer 3 the packet cannot wait in the hold list: it
            // stays at the head and is repeated when the retransmission
            // period ends. It was not retired, so the progress does not move.
            m_timers.StartTimer(kRetryTimer, kRetryPeriodMs);
            return false;
        }
        m_state.EndTransmission();
        m_holdList.push_back(std::move(m_sendQueue.front()));
        m_sendQueue.pop_front();
        // Held, not answered: the progress of a read phase does not move.
        return false;
    } else {
        // 3, 5, 6: the SC will never take it; 4: too large for its queue.
        if (c != CLinkAckPkt::kSizeExceedsQueue && IsIbTrafficType(head->GetType()) &&
            head->GetSubmissionId() != 0)
            m_client.OnSubmissionRefused(head->GetSubmissionId());
        m_state.EndTransmission();
        m_sendQueue.pop_front();
    }
    m_client.OnHeadAnswered(awaitsReply);
    return awaitsReply;
}

void CLink::SendLinkAck(uint8_t code)
{
    WriteAck(code, m_state.GetTxStartByte());
}

bool CLink::WriteAck(uint8_t code, uint8_t startByte)
{
    // Every acknowledgment is written from the one packet kept for them,
    // rewritten each time, rather than from a packet made for it. One
    // written while that packet is still being handed on (from a box opened
    // meanwhile) is made afresh.
    if (m_ackInUse) {
        CLinkAckPkt ack(startByte, code);
        const bool written = m_port.Write(ack.GetData(0), ack.GetLength());
        m_client.OnLinkTraffic(ack, false);
        return written;
    }
    m_ackInUse = true;
    m_ack.SetStartAndSeq(startByte, code);
    const bool written = m_port.Write(m_ack.GetData(0), m_ack.GetLength());
    m_client.OnLinkTraffic(m_ack, false);
    m_ackInUse = false;
    return written;
}
void CLink::SendNextPacket(bool retransmit)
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
        if (!retransmit && m_state.IsTransmitting())
            return false;
        if (!m_state.MayTransmit()) {
            DropHeadAfterRetries();
            return false;
        }
        return true;
    };
    if (!mayGo())
        return;
    if (!m_port.WaitForCts()) {
        m_ctsWarningOpen = true;
        m_client.TellUser("SC isn't active\nConfirm power", LinkAlert::Warning);
        m_ctsWarningOpen = false;
        // Acknowledgments and timers were handled while the box was open:
        // look at the queue as it is now.
        if (!mayGo())
            return;
    }
    Transmit(*m_sendQueue.front());
}

void CLink::Transmit(CPkt& head)
{
    const uint8_t seq = m_state.NextTxSeq();
    head.SetStartAndSeq(m_state.GetTxStartByte(), seq);
    // A failed write is repeated by timer 2 like any lost packet.
    m_port.Write(head.GetData(0), head.GetLength());
    m_client.OnLinkTraffic(head, false);
    m_timers.StartTimer(kRetryTimer, kRetryPeriodMs);
    m_client.OnHeadSent(head);
}

void CLink::DropHeadAfterRetries()
{
    m_state.EndTransmission();
    m_sendQueue.pop_front();
    m_client.OnHeadGivenUp();
    m_timers.StopTimer(kPollTimer);
    m_timers.StopTimer(kHoldTimer);
    m_client.TellUser("Error!! Retry Failed", LinkAlert::Warning);
    m_timers.StartTimer(kPollTimer, kPollPeriodMs);
    if (!m_holdList.empty())
        m_timers.StartTimer(kHoldTimer, kHoldPeriodMs);
    if (!m_sendQueue.empty())
        SendNextPacket(false);
}

void CLink::ReleaseHeldPackets()
{
    if (m_holdList.empty())
        return;
    while (!m_holdList.empty()) {
        m_sendQueue.push_back(std::move(m_holdList.front()));
        m_holdList.pop_front();
    }
    SendNextPacket(false);
}

bool CLink::OnTimer(int id)
{
    switch (id) {
    case kRetryTimer:
        m_timers.StopTimer(kRetryTimer);
        SendNextPacket(true);
        return true;
    case kHoldTimer:
        m_timers.StopTimer(kHoldTimer);
        ReleaseHeldPackets();
        return true;
    case kCommitTimer:
        m_timers.StopTimer(kCommitTimer);
        RunQueued(true);
        return true;
    default:
        return false;
    }
}

void CLink::ClearSendQueue()
{
    while (!m_sendQueue.empty())
        m_sendQueue.pop_front();
    // Nothing is in flight any more: the next head goes out as a new
    // transmission, not as a repetition of a packet that is gone.
    m_state.EndTransmission();
    m_timers.StopTimer(kRetryTimer);
}

void CLink::ClearHoldList()
{
    while (!m_holdList.empty())
        m_holdList.pop_front();
}
