/*
 * Plays the SC end of a serial link in simulated time, which moves only when the caller passes a
 * later time to AdvanceTo. Receive collects bytes in m_inbox, and Drain feeds them to the
 * receiver, hands finished frames to HandleFrame and runs whatever falls due up to the target
 * time. HandleFrame acknowledges a packet first and then acts on it. Answers and network traffic
 * are queued in m_tx, while submissions go to m_inbound, which schedules its steps through At and
 * reports back through QueuePacket. Outbound messages wait in m_heldOb until the DTE asks for
 * them, and OnTransmitted settles what becomes of each.
 */
#include "tools/scsim/SimulatedSc.h"

#include "packets/Formatters.h"
#include "packets/PacketTypeTable.h"

#include <algorithm>
#include <climits>

namespace {

// Indexed by acknowledgment code, so the order matters, and the limit of 8 in AckText must match
// the number of entries.
const char* const kAckTexts[] = {
    "No error",   "Buffer unavailable", "Invalid checksum",         "Invalid parameter",
    "Size exceeds queue capacity", "Ill-formed", "Unrecognized packet type",
    "Duplicate packet sequence number",
};

std::string AckText(uint8_t code)
{
    return code < 8 ? kAckTexts[code] : "undefined";
}

// The range test counts every type value from kScIbMsg to kScIbGGram as a submission, so a new
// type numbered between them would be taken as one too.
bool IsSubmission(uint8_t type)
{
    return (type >= kScIbMsg && type <= kScIbGGram) || type == kScIbPosReport;
}

// Type, length and payload: what stays the same when a packet is repeated.
std::vector<uint8_t> ContentOf(const CPkt& p)
{
    // Byte 0, the start byte, and byte 4, the attempt or sequence number, are left out, since they
    // can differ between two transmissions of the same packet.
    std::vector<uint8_t> c;
    for (uint32_t i = 1; i < p.PayloadEnd(); ++i)
        if (i != 4)
            c.push_back(p.GetByte(i));
    return c;
}

// In an acknowledgment byte 4 is the result code, and in other packets the sequence or attempt
// number, hence the two forms.
std::string FrameSummary(const CPkt& p)
{
    if (p.GetType() == kScLinkAck)
        return StrPrintf("%s (code %u)", ScTypeName(kScLinkAck).c_str(), static_cast<unsigned>(p.GetSeqByte()));
    return StrPrintf("%s (start %02X, byte 4 = %u, %u bytes)", ScTypeName(p.GetType()).c_str(),
                     static_cast<unsigned>(p.GetStartByte()), static_cast<unsigned>(p.GetSeqByte()),
                     static_cast<unsigned>(p.GetLength()));
}

// Keeps the low eight bits: 200 stays 200, while 256 becomes 0.
uint8_t Low8(int v) { return static_cast<uint8_t>(v & 0xFF); }

} // namespace

CSimulatedSc::CSimulatedSc() : CSimulatedSc(Config{}) {}

// The members are built from m_config because config has been moved from by then, so m_config must
// be declared before m_tx, m_params and m_inbound. The callbacks capture this, which ties them to
// the object's address: it must not be copied or moved.
CSimulatedSc::CSimulatedSc(Config config)
    : m_config(std::move(config)),
      m_tx({m_config.retransmitMs, m_config.maxTransmissions, m_config.extraAckGuardMs},
           [this](const CPkt& p, const uint8_t* bytes, size_t count, const std::string& note) {
               // Logged before it is written, so the Sent entry stands ahead of anything the
               // output callback sets off.
               AddLog(ScLogEntry::Kind::Sent, bytes, count, ScTypeName(p.GetType()) + " (" + note + ")");
               Write(bytes, count);
           },
           [this](uint64_t tag, CScTransmitter::Result result, uint8_t code) { OnTransmitted(tag, result, code); },
           [this](const std::string& text) { Event(text); }),
      m_params(m_config.dualPort),
      m_inbound({m_config.sendDelayMs, m_config.gwyDelayMs, m_config.recipientDelayMs, m_config.satelliteId,
                 m_config.firstGwyRefNum},
                {[this] { return m_now; },
                 [this](int64_t when, std::function<void()> action) { At(when, std::move(action)); },
                 [this] { return m_config.satellitesInView; },
                 [this](const std::vector<uint8_t>& payload) { QueuePacket(kScSysResponse, payload); },
                 [this](const std::string& text) { Event(text); }})
{
    m_inbound.SetDefaultOutcome(m_config.outcome);
    m_tx.SetNumbered(m_config.numbered);
    m_carrier = m_config.carrierDetect;

    // Reports held at the start get references from 200 upwards, wrapping past 255: the first is
    // 200, the 56th is 255 and the 57th is 0.
    for (int i = 0; i < m_config.initialQueuedIb; ++i)
        m_inbound.AddHeldReport(Low8(200 + i), m_params);
    for (int i = 0; i < m_config.initialQueuedOb; ++i) {
        ScObMessage m;
        m.body = StrPrintf("Held message %d", i + 1);
        // Only held: nothing goes out until the DTE sends the command to deliver outbound
        // messages.
        HoldOb(kScObMsg, EncodeObMessage(m));
    }
}

CSimulatedSc::~CSimulatedSc() = default;

// ---------------------------------------------------------------------------
// Driving: bytes in, time forward.

void CSimulatedSc::Receive(const uint8_t* bytes, size_t count)
{
    // The echo goes out before the bytes are handled, so it precedes any answer to them, and it
    // goes out even while the SC is silent.
    if (m_echo && bytes && count)
        Write(bytes, count);
    // Bytes are always stored first, because this may be called from the output callback while
    // Drain is running. That Drain then picks them up.
    if (bytes && count)
        m_inbox.insert(m_inbox.end(), bytes, bytes + count);
    Drain();
}

// The target never moves back. An earlier time is ignored, but work already due is still done.
void CSimulatedSc::AdvanceTo(int64_t nowMs)
{
    if (nowMs > m_target)
        m_target = nowMs;
    Drain();
}

// While silent, the transmitter's deadlines do not count, because Pump does not serve it then; a
// due deadline would stay due and keep Drain turning for nothing. Timed actions count either way.
// INT64_MAX means that no timed action is waiting.
int64_t CSimulatedSc::NextDeadline() const
{
    int64_t next = m_timed.empty() ? INT64_MAX : m_timed.begin()->first;
    if (!m_silent)
        next = std::min(next, m_tx.NextDeadline());
    return next;
}

// Handles input first, then sends, then moves the clock to the next deadline, and repeats. With a
// target of 5000 and deadlines at 1000 and 4000, m_now steps through 1000 and 4000 before ending
// at 5000, so each action sees its own time and not the target.
void CSimulatedSc::Drain()
{
    if (m_busy)
        return;  // called back from the output: the running loop picks it up
    m_busy = true;
    int spins = 0;
    for (;;) {
        if (!m_inbox.empty()) {
            // Swapped out so that bytes arriving through the output callback during the loop go to
            // the emptied m_inbox and do not disturb the vector being read.
            std::vector<uint8_t> chunk;
            chunk.swap(m_inbox);
            if (m_silent) {
                Event(StrPrintf("silent: %zu bytes ignored", chunk.size()));
                continue;
            }
            for (uint8_t b : chunk)
                if (m_rx->PutRxByte(b))
                    HandleFrame(m_rx->GetFrame(), static_cast<uint32_t>(m_rx->GetFrameLength()));
            continue;
        }
        // Sends what the input has just queued at the current time, before the clock moves.
        // Writing may bring new input through the callback, which is then handled first.
        Pump();
        if (!m_inbox.empty())
            continue;
        const int64_t next = NextDeadline();
        if (next > m_target)
            break;
        // A deadline at or before m_now does not move the clock. Up to 64 such rounds in a row are
        // allowed, and any step forward in time starts the count again.
        if (next <= m_now) {
            if (++spins > 64)
                break;  // nothing moves: never spin
        } else {
            spins = 0;
            m_now = next;
        }
        RunDue();
    }
    // Covers the stretch after the last deadline, where nothing is left to run.
    if (m_target > m_now)
        m_now = m_target;
    m_busy = false;
}

void CSimulatedSc::RunDue()
{
    while (!m_timed.empty() && m_timed.begin()->first <= m_now) {
        // Moved out and erased before the call, because the action may schedule more through At,
        // and begin() could then be a different entry. An action scheduled for m_now or earlier
        // still runs in this same loop.
        auto action = std::move(m_timed.begin()->second);
        m_timed.erase(m_timed.begin());
        action();
    }
    Pump();
}

void CSimulatedSc::Pump()
{
    if (!m_silent)
        m_tx.Pump(m_now);
}

// Never runs the action directly, even when the time has already passed; it waits for the next
// RunDue.
void CSimulatedSc::At(int64_t when, std::function<void()> action)
{
    m_timed.emplace(when, std::move(action));
}

void CSimulatedSc::Write(const uint8_t* bytes, size_t count)
{
    if (m_output)
        m_output(bytes, count);
}

// The entry carries simulated time. The listener sees it before it is stored, since storing moves
// its contents away.
void CSimulatedSc::AddLog(ScLogEntry::Kind kind, const uint8_t* bytes, size_t count, std::string text)
{
    ScLogEntry e;
    e.timeMs = m_now;
    e.kind = kind;
    if (bytes && count)
        e.bytes.assign(bytes, bytes + count);
    e.text = std::move(text);
    if (m_logListener)
        m_logListener(e);
    m_log.push_back(std::move(e));
    // The oldest entries go first. A capacity of 0 counts as 1, so the newest entry is always
    // kept.
    while (m_log.size() > std::max<size_t>(m_config.logCapacity, 1))
        m_log.pop_front();
}

// ---------------------------------------------------------------------------
// The receiving side of the link.

void CSimulatedSc::HandleFrame(const uint8_t* bytes, uint32_t length)
{
    // The order of the checks below decides which answer a packet gets and which fault counter it
    // uses up. A refused packet returns before RememberAccepted, so when the DTE repeats it, it is
    // handled as new and not as a duplicate.
    CPkt p(length, bytes);
    const uint8_t type = p.GetType();
    AddLog(ScLogEntry::Kind::Received, bytes, length, FrameSummary(p));

    if (type == kScLinkAck) {
        // Acknowledgments are never answered; a damaged one is as good as lost.
        if (length != 7 || !p.IsChecksumValid()) {
            Event("damaged acknowledgment ignored");
            return;
        }
        // Reached only by undamaged acknowledgments, so a damaged one does not use up the count.
        // As m_tx never hears of a lost one, the packet it belonged to stays unacknowledged.
        if (m_loseDteAcks > 0) {
            --m_loseDteAcks;
            Event("acknowledgment lost (injected fault)");
            return;
        }
        m_tx.OnAck(p.GetSeqByte(), m_now);
        Pump();
        return;
    }
    // Comes before the checksum test, so damaged packets count as ignored ones too.
    // Acknowledgments have already returned and do not count.
    if (m_ignoreDte > 0) {
        --m_ignoreDte;
        Event("ignored (injected fault): no acknowledgment, no action");
        return;
    }
    if (m_alwaysInvalidChecksum) {
        Event("answered \"Invalid checksum\" (injected fault)");
        SendAck(kScAckInvalidChecksum);
        return;
    }
    if (!p.IsChecksumValid()) {
        // A damaged seven-byte frame may have been an acknowledgment: answering
        // it would make the DTE repeat a packet already taken.
        if (length == 7) {
            Event("damaged seven-byte frame ignored");
            return;
        }
        SendAck(kScAckInvalidChecksum);
        return;
    }
    // Tested after the checksum, since a damaged frame may show a type that was never sent.
    if (!IsKnownPacketType(type)) {
        SendAck(kScAckUnknownType);
        return;
    }
    // A DTE that numbers its packets gets numbered packets back.
    if (p.GetStartByte() == kDteStartNumbered && !m_tx.IsNumbered()) {
        // Switched before the acknowledgment is built, because SendAck takes its start byte from
        // m_tx. One numbered packet is enough, and later unnumbered packets do not switch it back.
        m_tx.SetNumbered(true);
        Event("the DTE numbers its packets: numbered mode");
    }
    // Comes before the contents check, the buffer fault and Take, so a repetition neither uses up
    // the fault count nor enters the inbound queue twice.
    if (IsDuplicate(p)) {
        Event("repeated packet: acknowledged again, not handled twice");
        SendAck(p.GetStartByte() == kDteStartNumbered ? kScAckDuplicate : kScAckNoError);
        return;
    }
    uint8_t code = CheckDteContents(p);
    if (code != kScAckNoError) {
        SendAck(code);
        return;
    }
    // Refused before Take, so a submission leaves no trace in the queue and its repetition is
    // accepted normally once the count reaches 0.
    if (m_bufferUnavailable > 0) {
        --m_bufferUnavailable;
        SendAck(kScAckBufferUnavailable);
        return;
    }
    if (IsSubmission(type)) {
        // Submissions must be taken before the acknowledgment, because Take can refuse them and
        // its code is what the DTE is told.
        code = m_inbound.Take(p, m_params);
        if (code != kScAckNoError) {
            SendAck(code);
            return;
        }
        m_taken.push_back(ContentOf(p));
    }
    // SendAck writes at once, while Dispatch only queues, so the acknowledgment is on the line
    // before any answer. Pump then lets the queued answer go.
    RememberAccepted(p);
    SendAck(kScAckNoError);
    Dispatch(p);
    Pump();
}

// Compares with the last accepted packet only. If attempt 0 was accepted but its acknowledgment
// was lost, attempt 1 has the same content and is a duplicate. If attempt 0 never arrived, attempt
// 1 normally differs from the last packet and is handled as new.
bool CSimulatedSc::IsDuplicate(const CPkt& p) const
{
    if (!m_last.valid || ContentOf(p) != m_last.content)
        return false;
    if (p.GetStartByte() == kDteStartNumbered)
        return m_last.start == kDteStartNumbered && p.GetSeqByte() == m_last.seq;
    // Unnumbered: a repetition carries attempt number 1, 2, ...; attempt 0
    // is always a new packet, however much it resembles the last one.
    return p.GetSeqByte() > 0;
}

void CSimulatedSc::RememberAccepted(const CPkt& p)
{
    m_last.valid = true;
    m_last.start = p.GetStartByte();
    m_last.seq = p.GetSeqByte();
    m_last.content = ContentOf(p);
}

// Acknowledgments bypass the queue of m_tx and are written directly. A lost one is reported as an
// event but not logged as sent.
void CSimulatedSc::SendAck(uint8_t code)
{
    auto ack = BuildScLinkAck(m_tx.StartByte(), code);
    std::vector<uint8_t> bytes(ack->GetData(0), ack->GetData(0) + ack->GetLength());
    std::string text = StrPrintf("%s (code %u, %s)", ScTypeName(kScLinkAck).c_str(), static_cast<unsigned>(code),
                                 AckText(code).c_str());
    if (m_loseAcks > 0) {
        --m_loseAcks;
        Event(text + ": lost (injected fault)");
        return;
    }
    // Comes after the loss test, so the corruption waits for an acknowledgment that really goes
    // out.
    if (m_corruptNextAck) {
        m_corruptNextAck = false;
        // XOR with a value other than zero changes the byte whatever it was: 0x00 becomes 0x5A,
        // and 0x5A becomes 0x00.
        bytes.back() ^= 0x5A;
        text += ", checksum corrupted";
    }
    AddLog(ScLogEntry::Kind::Sent, bytes.data(), bytes.size(), text);
    Write(bytes.data(), bytes.size());
}

void CSimulatedSc::Dispatch(const CPkt& p)
{
    switch (p.GetType()) {
    case kScCommCmd:
        HandleCommCommand(p);
        break;
    case kScConfigCmd:
        HandleConfigCommand(p);
        break;
    case kScFunctionCmd:
        HandleTextCommand(p);
        break;
    default:
        // Submissions need nothing here, as HandleFrame gave them to m_inbound before
        // acknowledging.
        if (!IsSubmission(p.GetType()))
            Event("no action for " + ScTypeName(p.GetType()));
        break;
    }
}

void CSimulatedSc::HandleCommCommand(const CPkt& p)
{
    const uint8_t typeCode = p.GetByte(5);
    switch (typeCode) {
    case kScCmdStatusRequest:
        // The status is encoded now, so with an answer delay the DTE receives the state at the
        // time of its request, not at the time of the answer.
        QueueReply(kScStatus, EncodeStatus(CurrentStatus()));
        break;
    case kScCmdDeleteOne:
        m_inbound.Delete(p.GetByte(6));
        break;
    case kScCmdDeleteAll:
        m_inbound.DeleteAll();
        break;
    case kScCmdListInbound:
        Event(StrPrintf("listing %zu queued submissions", m_inbound.Size()));
        // The listed packets go through QueuePacket and so are not held back by the answer delay,
        // unlike the status.
        m_inbound.ForEachReference(
            [this](uint8_t type, const std::vector<uint8_t>& payload) { QueuePacket(type, payload); });
        break;
    case kScCmdDeliverOutbound:
        DeliverHeld();
        break;
    default:
        Event(StrPrintf("Communication Command type_code %u: no action", static_cast<unsigned>(typeCode)));
        break;
    }
}

void CSimulatedSc::HandleConfigCommand(const CPkt& p)
{
    // The same defaults the text commands reach, set all at once.
    const uint8_t bodyType = p.GetByte(15);
    std::string body = StrPrintf("%u", static_cast<unsigned>(bodyType));
    // For these two types S07 has a second field that the packet does not carry, so the stored one
    // is kept. With "0,3" stored, type 15 gives "15,3"; with no comma stored it gives "15,0".
    // Other types are stored as the number alone.
    if (bodyType == 0 || bodyType == 15) {
        const std::string current = m_params.Value("S07");
        const size_t comma = current.find(',');
        body += "," + (comma == std::string::npos ? std::string("0") : current.substr(comma + 1));
    }
    // Listed in packet order, which is not the numeric order of the names: S50 takes the four
    // bytes from 5 to 8, and the rest take one byte each from 9 to 17.
    const std::pair<const char*, std::string> settings[] = {
        {"S50", StrPrintf("%u", static_cast<unsigned>(p.GetDword(5)))},
        {"S01", StrPrintf("%u", static_cast<unsigned>(p.GetByte(9)))},
        {"S02", StrPrintf("%u", static_cast<unsigned>(p.GetByte(10)))},
        {"S06", StrPrintf("%u", static_cast<unsigned>(p.GetByte(11)))},
        {"S04", StrPrintf("%u", static_cast<unsigned>(p.GetByte(12)))},
        {"S05", StrPrintf("%u", static_cast<unsigned>(p.GetByte(13)))},
        {"S03", StrPrintf("%u", static_cast<unsigned>(p.GetByte(14)))},
        {"S07", body},
        {"S08", StrPrintf("%u", static_cast<unsigned>(p.GetByte(16)))},
        {"S14", StrPrintf("%u", static_cast<unsigned>(p.GetByte(17)))},
    };
    for (const auto& [name, value] : settings)
        m_params.Set(name, value);
    Event("configuration stored");
}

// Each text command gets exactly one reply, errors included. CHK is answered here from the
// configuration, and other names go to m_params, which fills in the answer.
void CSimulatedSc::HandleTextCommand(const CPkt& p)
{
    const std::string text = PayloadText(p);
    std::string name, value, answer;
    bool isSetting = false;
    if (!CScParamStore::SplitCommand(text, name, value, isSetting)) {
        Event("not a $QZ command: answered ERROR");
        answer = "ERROR\r\n";
    } else if (!isSetting && name == "CHK") {
        answer = VersionBanner();
    } else if (isSetting) {
        Event(m_params.Set(name, value, answer) ? "setting " + name + " stored" : "setting " + name + " refused");
    } else if (!m_params.Query(name, answer)) {
        Event("query of unknown parameter " + name);
    }
    QueueReply(kScFunctionCmd, EncodeText(answer));
}

void CSimulatedSc::QueueReply(uint8_t type, const std::vector<uint8_t>& payload)
{
    // Without a delay the reply is queued at once. Otherwise the lambda keeps its own copy of the
    // payload until it is due: at m_now 1000 with a delay of 500, it is queued at 1500.
    if (m_config.answerDelayMs <= 0) {
        m_tx.Queue(BuildScPacket(type, payload), true);
        return;
    }
    At(m_now + m_config.answerDelayMs, [this, type, payload] { m_tx.Queue(BuildScPacket(type, payload), true); });
}

void CSimulatedSc::QueuePacket(uint8_t type, const std::vector<uint8_t>& payload, uint64_t tag)
{
    m_tx.Queue(BuildScPacket(type, payload), false, tag);
}

// ---------------------------------------------------------------------------
// Outbound traffic held for the DTE.

void CSimulatedSc::HoldOb(uint8_t type, std::vector<uint8_t> payload)
{
    HeldOb h;
    // The id serves as the transmission tag by which OnTransmitted finds the packet again. It must
    // not be 0, which means there that no held packet is concerned.
    h.id = m_nextHeldId++;
    h.type = type;
    h.payload = std::move(payload);
    m_heldOb.push_back(std::move(h));
    Event(StrPrintf("%s held for the DTE (%zu held)", ScTypeName(type).c_str(), m_heldOb.size()));
}

void CSimulatedSc::DeliverHeld()
{
    for (HeldOb& h : m_heldOb) {
        // Skips packets already handed to m_tx, so a second request from the DTE does not queue
        // them twice.
        if (h.onTheLine)
            continue;
        h.onTheLine = true;
        QueuePacket(h.type, h.payload, h.id);
    }
}

void CSimulatedSc::OnTransmitted(uint64_t tag, CScTransmitter::Result result, uint8_t code)
{
    // Tag 0 marks packets that were not held, such as listed submissions, and nothing needs
    // settling for them.
    if (tag == 0)
        return;
    auto it = std::find_if(m_heldOb.begin(), m_heldOb.end(), [tag](const HeldOb& h) { return h.id == tag; });
    if (it == m_heldOb.end())
        return;
    switch (result) {
    case CScTransmitter::Result::Delivered:
        // The payload is copied before the erase, which destroys the entry and makes the iterator
        // invalid.
        m_delivered.push_back(it->payload);
        m_heldOb.erase(it);
        break;
    case CScTransmitter::Result::Rejected:
        Event(StrPrintf("held packet dropped: the DTE answered %s", AckText(code).c_str()));
        m_heldOb.erase(it);
        break;
    case CScTransmitter::Result::GaveUp:
        // Never lost: it waits for the next request.
        it->onTheLine = false;
        Event("held packet kept for the next request");
        break;
    }
}

// Like the three methods after it, this only puts a packet in the held list; the DTE has to ask
// before it is sent.
void CSimulatedSc::DeliverMessage(const ScObMessage& message)
{
    HoldOb(kScObMsg, EncodeObMessage(message));
}

void CSimulatedSc::DeliverGlobalGram(uint8_t gwyId, uint8_t refNum, uint8_t orInd, const std::vector<uint8_t>& data)
{
    HoldOb(kScObGGram, EncodeGGram(gwyId, refNum, orInd, data));
}

void CSimulatedSc::DeliverUserCommand(uint8_t gwyId, const std::vector<uint8_t>& data)
{
    HoldOb(kScUserCmd, EncodeUserCommand(gwyId, data));
}

void CSimulatedSc::DeliverObPacket(uint8_t type, const std::vector<uint8_t>& payload)
{
    HoldOb(type, payload);
}

// ---------------------------------------------------------------------------
// Scenario, faults and state.

void CSimulatedSc::SetSatellitesInView(uint8_t count)
{
    // Stored before SatellitesChanged, because m_inbound reads the count back through its
    // callback. Drain then carries out whatever became due without waiting for the next AdvanceTo.
    m_config.satellitesInView = count;
    Event(StrPrintf("satellites in view: %u", static_cast<unsigned>(count)));
    m_inbound.SatellitesChanged();
    Drain();
}

void CSimulatedSc::SetGateways(const std::vector<ScGateway>& gateways)
{
    m_config.gateways = gateways;
    Event(StrPrintf("gateways in view: %zu", gateways.size()));
}

// Each of these replaces the remaining count and does not add to it; a negative count means 0.
// LoseDteAcks drops acknowledgments coming from the DTE, LoseAcks those going to it.
void CSimulatedSc::IgnoreDtePackets(int count) { m_ignoreDte = std::max(0, count); }
void CSimulatedSc::LoseDteAcks(int count) { m_loseDteAcks = std::max(0, count); }
void CSimulatedSc::LoseAcks(int count) { m_loseAcks = std::max(0, count); }
void CSimulatedSc::AnswerBufferUnavailable(int count) { m_bufferUnavailable = std::max(0, count); }

// Goes straight to the output: no log entry, no retransmission, and no regard for silence.
void CSimulatedSc::WriteRaw(const std::vector<uint8_t>& bytes)
{
    Write(bytes.data(), bytes.size());
}

// Queued in m_tx like a regular packet, so the DTE's acknowledgment matters. While silent it stays
// queued.
void CSimulatedSc::SendUnknownPacket(uint8_t type)
{
    QueuePacket(type, {0x01, 0x02, 0x03});
    Drain();
}

// Forgets the state of the link only: the numbering, the last accepted packet and a half-received
// frame. A repetition of an earlier packet is therefore handled as new. Held messages, queued
// submissions, settings and timed actions stay.
void CSimulatedSc::Restart()
{
    m_tx.RestartNumbering();
    m_last = LastAccepted();
    m_rx->Reset();
    Event("restarted");
}

void CSimulatedSc::SetSilent(bool silent)
{
    if (silent == m_silent)
        return;
    m_silent = silent;
    // Reset in both directions, so the start of a frame from before the change is not joined to
    // bytes that come after it.
    m_rx->Reset();
    Event(silent ? "silent" : "speaking again");
    // Sends at once what became due during the silence.
    if (!silent)
        Drain();
}

ScStatusFields CSimulatedSc::CurrentStatus() const
{
    ScStatusFields f;
    uint8_t headRef = 0;
    const bool sending = m_inbound.GetHead(headRef);
    f.state = sending && m_config.satellitesInView > 0 ? 1 : 0;  // 1: sending
    f.diagCode = m_config.diagCode;
    f.activeMhaRef = headRef;
    f.satInView = m_config.satellitesInView;
    f.gateways = m_config.gateways;
    // Capped, not cut to eight bits: 300 held packets show as 255 and not as 44.
    f.queuedOb = static_cast<uint8_t>(std::min<size_t>(m_heldOb.size(), 255));
    f.queuedIb = static_cast<uint8_t>(std::min<size_t>(m_inbound.Size(), 255));
    // GPS time runs with the simulated clock in whole seconds and carries into the week, which has
    // 604800 of them. Starting at second 604790 with m_now at 25000, the sum is 604815: one week
    // later, second 15.
    const uint64_t seconds = m_config.gpsSecondsOfWeek + static_cast<uint64_t>(std::max<int64_t>(m_now, 0) / 1000);
    f.gpsWeek = static_cast<uint16_t>(m_config.gpsWeek + seconds / 604800);
    f.gpsSeconds = static_cast<uint32_t>(seconds % 604800);
    f.totalSats = m_config.totalSats;
    f.storedSats = m_config.storedSats;
    f.checkErrs = m_config.checkErrs;
    return f;
}

// Built from the configuration at each call. Without a GPS receiver its line is left out
// altogether, while a missing user application still shows as NONE.
std::string CSimulatedSc::VersionBanner() const
{
    std::string banner = "ROM Ver. : " + m_config.romVersion + "\r\n";
    banner += "USER APPL: " + (m_config.userAppPresent ? m_config.userAppName : std::string("NONE")) + "\r\n";
    if (m_config.gpsPresent)
        banner += "GPS Ver. : " + m_config.gpsVersion + "\r\n";
    return banner;
}
