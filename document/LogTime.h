#pragma once
// Local-time texts of the log records and the traffic log.

#include <cstdint>
#include <ctime>
#include <string>

// "%b %d, %Y  %H:%M:%S" of t in local time, with the English month
// abbreviations whatever the process locale is ("Mar 07, 2024  09:05:03").
std::string FormatLogTime(std::time_t t);

// "[%M:%S]\r\n" of t in local time: the first line of a traffic-log entry.
std::string FormatTrafficTime(std::time_t t);

// A wall time as the 32-bit seconds the records keep. Times before 1970 are
// 0; times past 2106 cannot be kept in 32 bits and are held at the largest
// value.
uint32_t RecordTimeOf(std::time_t t);

// ISO 8601 in UTC: "2024-03-07T09:05:03Z"; with micros >= 0 the fraction of
// the second too: "2024-03-07T09:05:03.000250Z".
std::string FormatIsoUtcTime(std::time_t t, long micros = -1);
