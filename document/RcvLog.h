#pragma once
// CRcvLog: the record kept with each Receive Log packet, in the same position
// of its own list: when the packet arrived.

#include <cstdint>
#include <string>

class CArchive;

class CRcvLog {
public:
    // Arrival at time; the loading default (its stored time replaces it) and
    // a placeholder are at 0.
    CRcvLog() : CRcvLog(0) {}
    explicit CRcvLog(uint32_t time) : m_time(time) {}

    // Seconds since 1970-01-01 00:00 UTC.
    uint32_t m_time;

    // The arrival time as the Receive Log's "Time" column shows it, in local
    // time: "%b %d, %Y  %H:%M:%S".
    std::string GetTimeText() const;

    // Four bytes: m_time, little-endian.
    void Serialize(CArchive& ar);

    static constexpr size_t kStoredSize = 4;
};
