#include "params/MonitorConditions.h"

#include "packets/Formatters.h"
#include "params/TimeZone.h"

namespace {

uint8_t Low8(int32_t v)
{
    return static_cast<uint8_t>(v);
}

// Zone, then hour and minute: the leading fields of both time conditions.
// The cursor is left on the minute.
bool ReadZoneAndTime(CTextCursor& c, uint8_t& zone, uint8_t& hour, uint8_t& minute)
{
    uint8_t z;
    if (!ParseTimeZone(c, z))
        return false;
    zone = z;
    int32_t h, m;
    if (!NextField(c) || !ParseIntPair(c, h, m))
        return false;
    hour = Low8(h);
    minute = Low8(m);
    return true;
}

// The O/R indicator and the data set, the last fields of every condition.
// The cursor is on the indicator.
bool ReadToAndData(CTextCursor& c, uint8_t& to, CTxDataSet& data)
{
    to = Low8(IntegerAt(c));
    if (!NextField(c))
        return false;
    return data.FromText(c);
}

// The condition code, then the indicator and the data set: the last fields
// of both time conditions. The cursor is on the condition code.
bool ReadConditionToAndData(CTextCursor& c, uint8_t& condition, uint8_t& to, CTxDataSet& data)
{
    condition = Low8(IntegerAt(c));
    if (!NextField(c))
        return false;
    return ReadToAndData(c, to, data);
}

} // namespace

// ---- CApptTimeCond ---------------------------------------------------------

void CApptTimeCond::Reset()
{
    m_data.Reset();
    m_to = 1;
    m_condition = 0;
    m_minute = 0;
    m_hour = 0;
    m_zone = 23;
}

void CApptTimeCond::CopyFrom(const CApptTimeCond& other)
{
    if (this != &other)
        *this = other;
}

std::string CApptTimeCond::ToText() const
{
    return FormatTimeZone(m_zone) + StrPrintf(",%d,%d,%d,%d,%s", m_hour, m_minute, m_condition, m_to,
                                              m_data.ToText().c_str());
}

bool CApptTimeCond::FromText(CTextCursor& c)
{
    if (!ReadZoneAndTime(c, m_zone, m_hour, m_minute))
        return false;
    if (!NextField(c))
        return false;
    return ReadConditionToAndData(c, m_condition, m_to, m_data);
}

int CApptTimeCond::TimeKey(bool editing) const
{
    if (editing || !IsActive())
        return -1;
    return (m_minute + 60 * m_hour + 30 * m_zone) % 1440;
}

// ---- CIntervalCond ---------------------------------------------------------

void CIntervalCond::Reset()
{
    m_data.Reset();
    m_to = 1;
    m_condition = 0;
    m_interval = 0;
    m_minute = 0;
    m_hour = 0;
    m_zone = 23;
}

void CIntervalCond::CopyFrom(const CIntervalCond& other)
{
    if (this != &other)
        *this = other;
}

std::string CIntervalCond::ToText() const
{
    return FormatTimeZone(m_zone) + StrPrintf(",%d,%d,%d,%d,%d,%s", m_hour, m_minute, m_interval,
                                              m_condition, m_to, m_data.ToText().c_str());
}

bool CIntervalCond::FromText(CTextCursor& c)
{
    if (!ReadZoneAndTime(c, m_zone, m_hour, m_minute))
        return false;
    if (!NextField(c))
        return false;
    m_interval = IntegerAt(c);
    if (!NextField(c))
        return false;
    return ReadConditionToAndData(c, m_condition, m_to, m_data);
}

// ---- CIoTriggerCond --------------------------------------------------------

void CIoTriggerCond::Reset()
{
    m_data.Reset();
    m_to = 1;
    m_trigger = 0;
}

void CIoTriggerCond::CopyFrom(const CIoTriggerCond& other)
{
    if (this != &other)
        *this = other;
}

std::string CIoTriggerCond::ToText() const
{
    return StrPrintf("%d,%d,%s", m_trigger, m_to, m_data.ToText().c_str());
}

bool CIoTriggerCond::FromText(CTextCursor& c)
{
    m_trigger = Low8(IntegerAt(c));
    if (!NextField(c))
        return false;
    return ReadToAndData(c, m_to, m_data);
}
