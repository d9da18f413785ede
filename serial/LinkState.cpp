#include "serial/LinkState.h"

#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"

#include <algorithm>

namespace {

constexpr int32_t kNothingReceived = 256;

// Bytes 0 .. 3 and 5 .. length - 3: everything but the attempt number and the
// checksum, which change from one transmission of a packet to the next.
bool SameBody(const CPkt& packet, const std::vector<uint8_t>& body)
{
    const uint32_t length = packet.GetLength();
    if (length < 7 || body.size() != length - 3)
        return false;
    const uint8_t* bytes = packet.GetData(0);
    return std::equal(bytes, bytes + 4, body.begin()) &&
           std::equal(bytes + 5, bytes + length - 2, body.begin() + 4);
}

void StoreBody(const CPkt& packet, std::vector<uint8_t>& body)
{
    body.clear();
    const uint32_t length = packet.GetLength();
    if (length < 7)
        return;
    const uint8_t* bytes = packet.GetData(0);
    body.insert(body.end(), bytes, bytes + 4);
    body.insert(body.end(), bytes + 5, bytes + length - 2);
}

} // namespace

CLinkState::CLinkState() { Reset(); }

void CLinkState::Reset()
{
    m_lastRxSeq = kNothingReceived;
    m_txSeq = 0;
    m_txCount = 0;
    m_sequenced = false;
    m_lastRxBody.clear();
}

uint8_t CLinkState::NextTxSeq()
{
    if (!m_sequenced)
        return m_txCount++;
    if (m_txCount == 0)
        ++m_txSeq;
    ++m_txCount;
    return m_txSeq;
}

bool CLinkState::CheckReceived(const CPkt& packet, bool& needAck, uint8_t& code) const
{
    needAck = false;
    code = 0;
    if (!packet.IsChecksumValid())
        code = 2;
    else if (!IsKnownPacketType(packet.GetType()))
        code = 6;
    if (code == 0)
        return true;
    needAck = m_sequenced;
    return false;
}

bool CLinkState::CheckDuplicate(const CPkt& packet, uint8_t& code)
{
    const uint8_t s = packet.GetSeqByte();
    // A repetition is the same packet again. In numbered mode a packet with
    // the last number but other contents is a new one: an SC that started
    // again numbers its packets from 1 anew.
    if (m_sequenced) {
        if (s == m_lastRxSeq && SameBody(packet, m_lastRxBody)) {
            code = 7;
            return false;
        }
    } else if (m_lastRxSeq < s && SameBody(packet, m_lastRxBody)) {
        code = 0;
        return false;
    }
    m_lastRxSeq = s;
    StoreBody(packet, m_lastRxBody);
    return true;
}

bool CLinkState::CheckContents(const CPkt& packet, bool& needAck, uint8_t& code) const
{
    needAck = false;
    code = 0;
    if (!packet.AreFieldsValid())
        code = 3;
    else if (!packet.IsLengthValid())
        code = 5;
    if (code == 0)
        return true;
    needAck = m_sequenced;
    return false;
}

void CLinkState::NoteRxStartByte(uint8_t start)
{
    if (start == kScStartNumbered)
        EnableSequencing();
}

void CLinkState::ForgetLastReceived()
{
    m_lastRxSeq = kNothingReceived;
    m_lastRxBody.clear();
}

void CLinkState::EnableSequencing()
{
    if (m_sequenced)
        return;
    // A transmission outstanding stays outstanding: the SC may already hold
    // the packet, and sending it again at once under a new sequence number
    // would let it take the packet twice. Its acknowledgment or the
    // retransmission period settles it; the next new packet carries 1.
    const uint8_t txCount = m_txCount;
    Reset();
    m_txCount = txCount;
    m_sequenced = true;
}
