#pragma once
// CLinkState: the DTE's side of the stop-and-wait link protocol with the SC.
//
// Unnumbered mode (the start of every connection): the DTE sends start byte
// 0x85 and byte 4 carries the attempt number, 0 on a packet's first
// transmission and one more on every repetition. Numbered mode: start byte
// 0x86 and byte 4 is a sequence number that advances (modulo 256) for each new
// packet and stays the same on repetitions. The first packet from the SC with
// start byte 0x06, a Parameter Response, or an SC that reports its dual-port
// configuration switches the link to numbered mode for the rest of the
// connection.
//
// The same class tests the packets the SC sends: intact and of a known type,
// not a repetition of the one accepted last, fields in range and length right.
// A failed test gives the Link Level Acknowledgment code to answer with.

#include "packets/Pkt.h"

#include <cstdint>
#include <vector>

class CLinkState {
public:
    CLinkState();

    // Unnumbered mode, nothing received, no transmission outstanding.
    void Reset();

    // 0x85 in unnumbered mode, 0x86 in numbered mode.
    uint8_t GetTxStartByte() const { return m_sequenced ? kDteStartNumbered : kDteStart; }
    // Byte 4 for the next transmission of the head packet; counts the
    // transmission.
    uint8_t NextTxSeq();
    // The head packet is no longer in flight.
    void EndTransmission() { m_txCount = 0; }
    bool IsTransmitting() const { return m_txCount != 0; }
    // Fewer than six transmissions of the head packet so far.
    bool MayTransmit() const { return m_txCount < kMaxTransmissions; }

    // Checksum (code 2) and packet type (code 6). needAck tells whether a
    // failure is to be answered: only in numbered mode.
    bool CheckReceived(const CPkt& packet, bool& needAck, uint8_t& code) const;
    // False, with the code to acknowledge it again (7 numbered, 0
    // unnumbered), when the packet repeats the one accepted last; otherwise
    // the packet becomes the one accepted last.
    bool CheckDuplicate(const CPkt& packet, uint8_t& code);
    // Field ranges (code 3) and length (code 5); needAck as CheckReceived.
    bool CheckContents(const CPkt& packet, bool& needAck, uint8_t& code) const;

    // The packet accepted last was not acknowledged after all (it could not
    // be kept): the SC sends it again, and that copy is no repetition.
    void ForgetLastReceived();

    // A start byte of 0x06 from the SC switches to numbered mode.
    void NoteRxStartByte(uint8_t start);
    // Enters numbered mode unless already in it: the sequence numbers and what
    // was received start afresh, a transmission outstanding stays so.
    void EnableSequencing();

    bool IsSequenced() const { return m_sequenced; }
    int GetLastRxSeq() const { return m_lastRxSeq; }
    uint8_t GetTxCount() const { return m_txCount; }

    static constexpr uint8_t kMaxTransmissions = 6;

private:
    int32_t m_lastRxSeq;
    uint8_t m_txSeq;
    uint8_t m_txCount;
    bool m_sequenced;
    // Unnumbered mode only: the packet accepted last, without its attempt
    // number and checksum. A higher attempt number alone cannot tell a
    // repetition from a new packet whose first copy never arrived intact, so a
    // packet is taken as a repetition only when it also carries the same bytes.
    std::vector<uint8_t> m_lastRxBody;
};
