/*
 * Keeps a daily start and end time with a zone and an on flag, and converts them to and from seven
 * comma-separated fields. The zone takes two of these and is handled by the time-zone functions.
 */
#include "params/TimeWindow.h"

#include "packets/Formatters.h"
#include "params/TimeZone.h"

void CTimeWindow::Reset()
{
    m_endMinute = 0;
    m_endHour = 0;
    m_startMinute = 0;
    m_startHour = 0;
    m_on = 0;
    m_zone = 23;
}

void CTimeWindow::CopyFrom(const CTimeWindow& other)
{
    if (this != &other)
        *this = other;
}

std::string CTimeWindow::ToText() const
{
    return StrPrintf("%d,%s,%d,%d,%d,%d", BoolDigit(m_on), FormatTimeZone(m_zone).c_str(), m_startHour,
                     m_startMinute, m_endHour, m_endMinute);
}

bool CTimeWindow::FromText(CTextCursor& c)
{
    m_on = IntegerAt(c);
    if (!NextField(c))
        return false;
    uint8_t zone;
    if (!ParseTimeZone(c, zone))
        return false;
    m_zone = zone;
    int32_t h, m;
    // ParseTimeZone leaves the cursor on the zone's minutes, so NextField must come before the
    // start hour.
    if (!NextField(c) || !ParseIntPair(c, h, m))
        return false;
    m_startHour = static_cast<uint8_t>(h);
    m_startMinute = static_cast<uint8_t>(m);
    if (!NextField(c) || !ParseIntPair(c, h, m))
        return false;
    m_endHour = static_cast<uint8_t>(h);
    m_endMinute = static_cast<uint8_t>(m);
    return true;
}

bool CTimeWindow::IsValid() const
{
    // Equal times are refused only while on; a window past midnight, such as 22:00 to 6:00,
    // passes.
    return !(m_on != 0 && m_startHour == m_endHour && m_startMinute == m_endMinute);
}
