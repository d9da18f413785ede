#pragma once
// CJournalReceipts: the received packets between the receive journal and the
// SC's acknowledgments.
//
// A packet to be kept is staged with the journal when it passes the link's
// tests; a commit puts the staged ones on the disk; once a packet's
// acknowledgment was written it is filed, and a note that the SC heard of it
// follows in the journal. A packet kept whose acknowledgment never went out
// (the write failed, or the program ended in between, which the journal
// tells at the next start) is one the SC still holds and sends again: the
// packets of its kinds that come next are compared with it, and the first
// that is the same packet (all but its start byte, attempt or sequence
// number and checksum) is acknowledged and not filed a second time. After
// kAwaitAtMost packets of those kinds without it the SC is taken to hold it
// no more.

#include "document/JournalFormat.h"
#include "serial/LinkClient.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class CPkt;
class CReceiveJournal;

class CJournalReceipts {
public:
    // A packet the link accepted: staged with the journal when it is of a kind
    // the journal keeps (arrived is the time its record will carry).
    AcceptedAs Stage(CReceiveJournal& journal, const CPkt& packet, uint32_t arrived);
    // Everything staged is on the disk; false: the staged packets are let go
    // (their acknowledgments are withheld).
    bool Commit(CReceiveJournal& journal);

    struct CReceipt {
        bool file = true;      // false: the SC's repetition of a packet kept already
        uint32_t arrived = 0;  // when it arrived, for its record
    };
    // A packet handed up after its acknowledgment (acknowledged false: the
    // write failed).
    CReceipt Received(const CPkt& packet, bool acknowledged);
    // Notes the acknowledgments written since the last call in the journal.
    void NoteAcked(CReceiveJournal& journal);

    // Packets kept whose acknowledgments may not have reached the SC (from a
    // recovered journal), in the order they came.
    void Await(std::vector<CJournalEntry> unacknowledged);
    // Another document: nothing is waited for.
    void Clear();

    // The kinds of packet the journal keeps: outbound traffic, inbound-queue
    // references and System Responses.
    static bool IsKept(const CPkt& packet);
    // The same packet sent again: equal but for the start byte, byte 4 and
    // the checksum.
    static bool IsSamePacket(const CPkt& packet, const std::vector<uint8_t>& bytes);

private:
    struct CStaged {
        uint32_t crc = 0;
        uint32_t arrived = 0;
        bool repetition = false;
    };
    struct CAwaited {
        std::vector<uint8_t> packet;
        uint32_t crc = 0;
    };

    std::deque<CStaged> m_staged;  // in the order they will be handed up
    size_t m_committed = 0;        // of them, at the front, covered by a commit
    std::vector<uint32_t> m_acked;
    std::deque<CAwaited> m_awaited;
    // Packets of the kept kinds since the last one awaited was added.
    size_t m_sinceAwaited = 0;

public:
    static constexpr size_t kAwaitAtMost = 1000;
};
