/*
 * Keeps the four codes of a serial port and converts them to and from comma-separated text, Reset
 * giving 4,2,1,8.
 */
#include "params/SerialSetting.h"

#include "packets/Formatters.h"

void CSerialSetting::Reset()
{
    m_dataBits = 8;
    m_baud = 4;
    m_stopBits = 1;
    m_parity = 2;
}

void CSerialSetting::CopyFrom(const CSerialSetting& other)
{
    if (this != &other)
        *this = other;
}

std::string CSerialSetting::ToText() const
{
    return StrPrintf("%d,%d,%d,%d", m_baud, m_parity, m_stopBits, m_dataBits);
}

bool CSerialSetting::FromText(CTextCursor& c)
{
    // Fields are stored as they are read, so a false return leaves the earlier ones changed.
    m_baud = static_cast<uint8_t>(IntegerAt(c));
    if (!NextField(c))
        return false;
    m_parity = static_cast<uint8_t>(IntegerAt(c));
    if (!NextField(c))
        return false;
    m_stopBits = static_cast<uint8_t>(IntegerAt(c));
    if (!NextField(c))
        return false;
    m_dataBits = static_cast<uint8_t>(IntegerAt(c));
    return true;
}
