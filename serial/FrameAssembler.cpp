#include "serial/FrameAssembler.h"

bool CFrameAssembler::PutRxByte(uint8_t b)
{
    m_rxFrame[m_rxPos] = b;
    switch (m_rxPos) {
    case 0:
        m_rxFrameLength = 0;
        if (b == 0x05 || b == 0x06)
            m_rxPos = 1;
        return false;
    case 1:
        m_rxPos = 2;
        return false;
    case 2:
        m_rxExpected = b;
        m_rxPos = 3;
        return false;
    case 3:
        m_rxExpected = static_cast<uint16_t>(m_rxExpected + 256 * b);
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

void CFrameAssembler::Reset()
{
    m_rxPos = 0;
    m_rxFrameLength = 0;
}
