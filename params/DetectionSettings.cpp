/*
 * Turns three small settings into comma-separated text and back. Each FromText walks the cursor
 * from field to field with NextField and writes straight into its members, so a missing field
 * returns false with the earlier members already changed. The unit closes all three forms.
 */
#include "params/DetectionSettings.h"

#include "packets/Formatters.h"

// ---- CAreaSetting ----------------------------------------------------------

void CAreaSetting::Reset()
{
    m_unit = 0;
    m_radius = 1.0;
    m_longitude = 0.0;
    m_latitude = 0.0;
}

void CAreaSetting::CopyFrom(const CAreaSetting& other)
{
    if (this != &other)
        *this = other;
}

std::string CAreaSetting::ToText() const
{
    return StrPrintf("%.4f,%.4f,%.1f,%d", m_latitude, m_longitude, m_radius, m_unit);
}

bool CAreaSetting::FromText(CTextCursor& c)
{
    // The || order matters: the cursor moves on to the longitude only once the latitude has been
    // read.
    if (!ParseSignedReal(c, m_latitude) || !NextField(c))
        return false;
    if (!ParseSignedReal(c, m_longitude) || !NextField(c))
        return false;
    m_radius = RealAt(c);
    if (!NextField(c))
        return false;
    m_unit = IntegerAt(c);
    return true;
}

// ---- CDistanceSetting ------------------------------------------------------

void CDistanceSetting::Reset()
{
    m_unit = 0;
    m_distance = 1.0;
}

void CDistanceSetting::CopyFrom(const CDistanceSetting& other)
{
    if (this != &other)
        *this = other;
}

std::string CDistanceSetting::ToText() const
{
    // One decimal is kept, so 1.26 is written as 1.3 and no longer compares equal once read back.
    return StrPrintf("%.1f,%d", m_distance, m_unit);
}

bool CDistanceSetting::FromText(CTextCursor& c)
{
    m_distance = RealAt(c);
    if (!NextField(c))
        return false;
    m_unit = IntegerAt(c);
    return true;
}

// ---- CSpeedSetting ---------------------------------------------------------

void CSpeedSetting::Reset()
{
    m_unit = 0;
    m_speed = 10;
}

void CSpeedSetting::CopyFrom(const CSpeedSetting& other)
{
    if (this != &other)
        *this = other;
}

std::string CSpeedSetting::ToText() const
{
    return StrPrintf("%d,%d", m_speed, m_unit);
}

bool CSpeedSetting::FromText(CTextCursor& c)
{
    // The cast keeps the low 8 bits: 300 is stored as 44.
    m_speed = static_cast<uint8_t>(IntegerAt(c));
    if (!NextField(c))
        return false;
    m_unit = IntegerAt(c);
    return true;
}
