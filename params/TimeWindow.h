#pragma once
// CTimeWindow: "Time Window Mode" (S63), the daily work time of the SC.
//
// Text form: on (0/1), zone (two fields), start hour, start minute, end hour,
// end minute: 1,+9,0,8,0,17,30.

#include "params/TextPrimitives.h"

#include <cstdint>
#include <string>

class CTimeWindow {
public:
    CTimeWindow() { Reset(); }
    virtual ~CTimeWindow() = default;
    CTimeWindow(const CTimeWindow&) = default;
    CTimeWindow& operator=(const CTimeWindow&) = default;
    bool operator==(const CTimeWindow&) const = default;

    void Reset();
    void CopyFrom(const CTimeWindow& other);
    std::string ToText() const;
    bool FromText(CTextCursor& c);

    // A window that is on must not start when it ends.
    bool IsValid() const;

    uint8_t m_endMinute = 0;
    uint8_t m_endHour = 0;
    uint8_t m_startMinute = 0;
    uint8_t m_startHour = 0;
    int32_t m_on = 0;      // "Time Window Mode"
    uint8_t m_zone = 23;   // time-zone index of the work time
};
