/*
 * Runs a stop-and-wait sender: Queue places packets, Pump writes the head and repeats it when its
 * deadline passes, and OnAck settles its fate. Queue and OnAck write nothing themselves, so the
 * owner has to call Pump after them and again at NextDeadline. A head entry with transmissions
 * above 0 is on the line; setting that count back to 0 makes Pump send it as new. Finish removes
 * the head and starts the guard that holds back the next packet while stray acknowledgments may
 * still arrive.
 */
#include "tools/scsim/ScTransmitter.h"

#include "packets/Formatters.h"

#include <climits>
#include <vector>

CScTransmitter::CScTransmitter(Settings settings, WriteFn write, DoneFn done, EventFn event)
    : m_settings(settings), m_write(std::move(write)), m_done(std::move(done)), m_event(std::move(event))
{
    if (m_settings.maxTransmissions < 1)
        m_settings.maxTransmissions = 1;
    // A period of at least 1 ms puts each deadline after the time of sending, so a second Pump at
    // the same now does not repeat the packet.
    if (m_settings.retransmitMs < 1)
        m_settings.retransmitMs = 1;
}

void CScTransmitter::Queue(std::unique_ptr<CPkt> packet, bool reply, uint64_t tag)
{
    Entry e;
    e.packet = std::move(packet);
    e.reply = reply;
    e.tag = tag;
    auto at = m_queue.end();
    // With P on the line and R1 (a reply) and N waiting, a new reply R2 gives the order P, R1, R2,
    // N.
    if (reply) {
        at = m_queue.begin();
        if (at != m_queue.end() && at->transmissions > 0)
            ++at;  // never ahead of the packet on the line
        while (at != m_queue.end() && at->reply)
            ++at;
    }
    m_queue.insert(at, std::move(e));
}

void CScTransmitter::Transmit(Entry& e, int64_t now)
{
    // Also true when numbered mode was switched on after the first attempt: the entry then holds
    // no number yet and takes one on its next repetition.
    if (m_numbered && (e.transmissions == 0 || !e.numberedSeq)) {
        m_txSeq = static_cast<uint8_t>(m_txSeq + 1);
        e.seq = m_txSeq;
        e.numberedSeq = true;
    }
    const uint8_t seq = m_numbered ? e.seq : static_cast<uint8_t>(e.transmissions > 255 ? 255 : e.transmissions);
    e.packet->SetStartAndSeq(StartByte(), seq);
    std::vector<uint8_t> bytes(e.packet->GetData(0), e.packet->GetData(0) + e.packet->GetLength());
    std::string note = StrPrintf(m_numbered ? "seq %u" : "attempt %u", static_cast<unsigned>(seq));
    // Only the copied bytes are damaged. The packet itself stays intact, so a later repetition
    // goes out with a good checksum.
    if (m_corruptNext && bytes.size() >= 2) {
        m_corruptNext = false;
        bytes.back() ^= 0x5A;
        note += ", checksum corrupted";
    }
    const bool repeat = m_repeatNext;
    m_repeatNext = false;
    m_write(*e.packet, bytes.data(), bytes.size(), note);
    ++e.copies;
    // A doubled write adds two copies but one transmission, as the DTE may acknowledge both while
    // the retry limit counts attempts.
    if (repeat) {
        m_write(*e.packet, bytes.data(), bytes.size(), note + ", repeated");
        ++e.copies;
    }
    ++e.transmissions;
    e.deadline = now + m_settings.retransmitMs;
}

void CScTransmitter::Finish(Result result, uint8_t code, int64_t now)
{
    // The entry leaves the queue before m_done runs, so the callback sees the queue without it.
    // References to the old head are dead from here on.
    Entry e = std::move(m_queue.front());
    m_queue.pop_front();
    const int extra = e.copies;  // copies whose acknowledgment may still come
    if (extra > 0) {
        // Plain assignment loses nothing: a packet first goes out only when m_swallowAcks is 0.
        // Two copies and one acknowledgment leave 1 to swallow.
        m_swallowAcks = extra;
        m_guardUntil = now + m_settings.extraAckGuardMs;
    }
    m_done(e.tag, result, code);
}

void CScTransmitter::OnAck(uint8_t code, int64_t now)
{
    if (!InFlight()) {
        if (m_swallowAcks > 0) {
            if (--m_swallowAcks == 0)
                m_guardUntil = now;
            m_event("late acknowledgment of a repeated packet ignored");
        } else {
            m_event("acknowledgment with nothing on the line ignored");
        }
        return;
    }
    Entry& head = m_queue.front();
    if (head.copies > 0)
        --head.copies;  // each copy on the line draws at most one acknowledgment
    switch (code) {
    case 0:
    case 7:
        Finish(Result::Delivered, code, now);
        return;
    case 2:
        // With a limit of 6, the seventh invalid-checksum report ends the packet. The separate
        // counter is needed because transmissions starts over each time.
        if (++head.restarts > m_settings.maxTransmissions) {
            m_event("given up: the DTE keeps reporting an invalid checksum");
            Finish(Result::GaveUp, code, now);
            return;
        }
        head.transmissions = 0;  // goes out again as a new transmission
        return;
    case 3:
    case 4:
    case 5:
    case 6:
        Finish(Result::Rejected, code, now);
        return;
    default:
        m_event(StrPrintf("acknowledgment code %u: left to the retransmission timer", static_cast<unsigned>(code)));
        return;
    }
}

void CScTransmitter::Pump(int64_t now)
{
    if (m_swallowAcks > 0 && now >= m_guardUntil)
        m_swallowAcks = 0;
    while (!m_queue.empty()) {
        Entry& head = m_queue.front();
        if (head.transmissions == 0) {
            if (m_swallowAcks > 0)
                return;  // waiting for late acknowledgments of the previous packet
            Transmit(head, now);
            return;
        }
        if (now < head.deadline)
            return;
        if (head.transmissions < m_settings.maxTransmissions) {
            Transmit(head, now);
            return;
        }
        m_event(StrPrintf("given up after %d transmissions", head.transmissions));
        // If every copy was already answered, say with code 1, no guard starts and the loop goes
        // straight on to the next packet.
        Finish(Result::GaveUp, 0, now);
        if (m_swallowAcks > 0)
            return;
    }
}

int64_t CScTransmitter::NextDeadline() const
{
    if (m_queue.empty())
        return m_swallowAcks > 0 ? m_guardUntil : INT64_MAX;
    const Entry& head = m_queue.front();
    if (head.transmissions > 0)
        return head.deadline;
    // INT64_MIN means the head is due at once.
    return m_swallowAcks > 0 ? m_guardUntil : INT64_MIN;
}
