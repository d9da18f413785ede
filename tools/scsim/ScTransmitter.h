#pragma once
// The simulated SC's own sending side of the link: stop and wait.
//
// Packets wait in a queue; only the head is on the line. Each transmission
// writes the start byte (0x05, or 0x06 in numbered mode) and byte 4 (the
// attempt number 0, 1, 2 ..., or in numbered mode a sequence number that
// advances by one for each new packet and stays the same on repetitions),
// then waits for the DTE's Link Level Acknowledgment. Without one the packet
// goes out again after the retransmission period, at most maxTransmissions
// times in all; then it is given up.
//
// The DTE's status code decides: 0 and 7 deliver the packet; 2 sends it
// again at once as a new transmission; 3 to 6 reject it; 1 and codes above 7
// leave it in flight for the retransmission timer.
//
// Acknowledgments carry no sequence number, so an acknowledgment that comes
// late (for a repetition of a packet already delivered) would be taken for
// the next packet's. After a packet that went out more than once, the next
// one therefore waits up to extraAckGuardMs for those extra
// acknowledgments, which are swallowed.

#include "packets/Pkt.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class CScTransmitter {
public:
    enum class Result { Delivered, Rejected, GaveUp };

    struct Settings {
        int64_t retransmitMs = 5000;
        int maxTransmissions = 6;
        int64_t extraAckGuardMs = 300;
    };

    // Writes the bytes of one transmission; note says which one it is.
    using WriteFn = std::function<void(const CPkt& packet, const uint8_t* bytes, size_t count,
                                       const std::string& note)>;
    // The fate of a queued packet, with the status code that decided it.
    using DoneFn = std::function<void(uint64_t tag, Result result, uint8_t code)>;
    // Something the transmitter did that is worth a log line.
    using EventFn = std::function<void(const std::string& text)>;

    CScTransmitter(Settings settings, WriteFn write, DoneFn done, EventFn event);

    void SetNumbered(bool numbered) { m_numbered = numbered; }
    // The next packet carries sequence number 1 again, as after a restart.
    void RestartNumbering() { m_txSeq = 0; }
    bool IsNumbered() const { return m_numbered; }
    uint8_t StartByte() const { return m_numbered ? kScStartNumbered : kScStart; }

    // Appends a packet. A reply (the answer the DTE waits for) goes ahead of
    // every packet not yet on the line except earlier replies. tag is handed
    // back to DoneFn.
    void Queue(std::unique_ptr<CPkt> packet, bool reply, uint64_t tag = 0);

    // The DTE's acknowledgment for the packet on the line.
    void OnAck(uint8_t code, int64_t now);

    // Sends what is due at now: a repetition, or the next packet when the
    // line is free.
    void Pump(int64_t now);

    // When Pump next has something to do; INT64_MAX when nothing is queued.
    int64_t NextDeadline() const;

    // Fault injection: the next transmission's checksum is wrong; the next
    // transmission is written twice in a row.
    void CorruptNext() { m_corruptNext = true; }
    void RepeatNext() { m_repeatNext = true; }

    size_t QueuedCount() const { return m_queue.size(); }
    bool InFlight() const { return !m_queue.empty() && m_queue.front().transmissions > 0; }

private:
    struct Entry {
        std::unique_ptr<CPkt> packet;
        bool reply = false;
        uint64_t tag = 0;
        int transmissions = 0;  // of the current transmission, repetitions included
        int copies = 0;         // copies written and not yet answered
        int restarts = 0;       // new transmissions after "Invalid checksum"
        uint8_t seq = 0;
        bool numberedSeq = false;  // seq was given in numbered mode
        int64_t deadline = 0;
    };

    void Transmit(Entry& e, int64_t now);
    void Finish(Result result, uint8_t code, int64_t now);

    Settings m_settings;
    WriteFn m_write;
    DoneFn m_done;
    EventFn m_event;
    std::deque<Entry> m_queue;
    bool m_numbered = false;
    uint8_t m_txSeq = 0;
    bool m_corruptNext = false;
    bool m_repeatNext = false;
    int m_swallowAcks = 0;
    int64_t m_guardUntil = 0;
};
