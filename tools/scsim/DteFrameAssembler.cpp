/*
 * A state machine fed byte by byte, in which m_pos is both the state and the index the next byte
 * is stored at.
 */
#include "tools/scsim/DteFrameAssembler.h"

CDteFrameAssembler::CDteFrameAssembler() : m_frame(65536, 0) {}

bool CDteFrameAssembler::PutRxByte(uint8_t b)
{
    m_frame[m_pos] = b;
    switch (m_pos) {
    case 0:
        // Cleared here and not on completion, so a finished frame keeps its length until the next
        // byte.
        m_frameLength = 0;
        if (b == 0x85 || b == 0x86)
            m_pos = 1;
        return false;
    case 1:
        m_pos = 2;
        return false;
    case 2:
        m_expected = b;
        m_pos = 3;
        return false;
    case 3:
        m_expected = static_cast<uint16_t>(m_expected | (b << 8));
        if (m_expected < 5) {
            // Can never complete: wait for the next start byte.
            m_pos = 0;
            return false;
        }
        m_frameLength = m_expected;
        m_pos = 4;
        return false;
    default:
        // m_pos is the index just written: a length of 5 completes at index 4.
        if (m_expected == m_pos + 1) {
            m_pos = 0;
            return true;
        }
        ++m_pos;
        return false;
    }
}

void CDteFrameAssembler::Reset()
{
    m_pos = 0;
    m_frameLength = 0;
}
