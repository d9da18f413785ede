#include "serial/FrameAssembler.h"

#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"

#include <algorithm>
#include <cstring>

CFrameAssembler::CFrameAssembler(FrameSender sender)
    : m_start(sender == FrameSender::Sc ? kScStart : kDteStart),
      m_startNumbered(sender == FrameSender::Sc ? kScStartNumbered : kDteStartNumbered)
{
}

bool CFrameAssembler::PutRxByte(uint8_t b)
{
    m_rxFrame[m_rxPos] = b;
    switch (m_rxPos) {
    case 0:
        m_rxFrameLength = 0;
        if (b == m_start || b == m_startNumbered) {
            m_rxPos = 1;
            m_startedAgain = m_feedingAgain;
        }
        return false;
    case 1:
        m_typeFedAgain = m_feedingAgain;
        m_rxPos = 2;
        return false;
    case 2:
        m_rxExpected = b;
        m_rxPos = 3;
        return false;
    case 3:
        m_rxExpected = static_cast<uint16_t>(m_rxExpected + 256 * b);
        if (m_startedAgain &&
            (m_rxExpected < 7 || (m_typeFedAgain && !IsKnownPacketType(m_rxFrame[1])))) {
            // Inside a damaged span a start byte counts only when a length of
            // at least an envelope follows it, and a known packet type when
            // that too lies inside the span (a type byte that arrived just
            // now may begin a whole frame of a type this side does not know,
            // which is answered as such); otherwise the search goes on at the
            // byte after it.
            LookAtHeaderAgain();
            m_rxPos = 0;
            m_rxFrameLength = 0;
            return false;
        }
        if (m_rxExpected < 5) {
            // Can never complete: resynchronise on the next start byte.
            m_rxPos = 0;
            m_rxFrameLength = 0;
            return false;
        }
        m_rxFrameLength = m_rxExpected;
        m_rxPos = 4;
        return false;
    default:
        if (m_rxExpected == m_rxPos + 1) {
            m_rxPos = 0;
            return true;
        }
        ++m_rxPos;
        return false;
    }
}

bool CFrameAssembler::PutRxBytes(const uint8_t* bytes, size_t count, size_t& used)
{
    used = 0;
    while (used < count) {
        // Past the header every byte before the last of the frame is simply
        // stored: they are copied together.
        if (m_rxPos >= 4) {
            const size_t body =
                std::min(count - used, static_cast<size_t>(m_rxExpected - 1 - m_rxPos));
            std::memcpy(m_rxFrame + m_rxPos, bytes + used, body);
            m_rxPos += static_cast<int>(body);
            used += body;
            if (used == count)
                return false;
        }
        if (PutRxByte(bytes[used++]))
            return true;
        if (HasBytesToFeedAgain())
            return false;
    }
    return false;
}

void CFrameAssembler::Reset()
{
    m_startedAgain = false;
    m_rxPos = 0;
    m_rxFrameLength = 0;
    m_againPos = 0;
    m_againEnd = 0;
}

void CFrameAssembler::RejectFrame()
{
    const int length = m_rxFrameLength;
    if (length < 2)
        return;
    // The frame's bytes after its start byte go before the bytes not yet fed
    // again; the frame itself was made of fed-again bytes (or none were
    // left), so they fit where those were.
    const int rest = m_againEnd - m_againPos;
    std::memmove(m_again + (length - 1), m_again + m_againPos, static_cast<size_t>(rest));
    std::memcpy(m_again, m_rxFrame + 1, static_cast<size_t>(length - 1));
    m_againPos = 0;
    m_againEnd = length - 1 + rest;
    m_rxPos = 0;
    m_rxFrameLength = 0;
}

bool CFrameAssembler::FeedAgain()
{
    m_feedingAgain = true;
    while (m_againPos < m_againEnd) {
        if (PutRxByte(m_again[m_againPos++])) {
            m_feedingAgain = false;
            return true;
        }
    }
    m_feedingAgain = false;
    m_againPos = 0;
    m_againEnd = 0;
    return false;
}

void CFrameAssembler::LookAtHeaderAgain()
{
    // Bytes 1 .. 3 of the header just refused. While feeding again they are
    // the three bytes just fed (the frame began among them); otherwise the
    // bytes fed again ran out inside the header and nothing else waits.
    if (m_feedingAgain) {
        m_againPos -= 3;
        return;
    }
    std::memcpy(m_again, m_rxFrame + 1, 3);
    m_againPos = 0;
    m_againEnd = 3;
}

bool CFrameAssembler::RejectIfIdle(int64_t idleMs, int64_t gapMs)
{
    if (m_rxPos == 0 || idleMs <= gapMs)
        return false;
    // Nothing is waiting to be fed again while a live frame is open.
    const int taken = m_rxPos;
    std::memcpy(m_again, m_rxFrame + 1, static_cast<size_t>(taken - 1));
    m_againPos = 0;
    m_againEnd = taken - 1;
    m_rxPos = 0;
    m_rxFrameLength = 0;
    return true;
}

int64_t CFrameAssembler::IdleGapMs(uint32_t baudRate)
{
    constexpr int64_t kMinimumMs = 500;
    constexpr int64_t kCharacters = 200;
    if (baudRate == 0)
        return kMinimumMs;
    return std::max(kMinimumMs, (kCharacters * 10 * 1000 + baudRate - 1) / baudRate);
}
