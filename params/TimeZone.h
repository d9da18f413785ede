#pragma once
// The time-zone index of the SC's monitor settings: one byte 0 ... 47, the
// offset from UTC being (index - 23) x 30 minutes, so 0 is -11:30, 23 is
// UTC and 47 is +12:00.
//
// Its text form in settings and answers is sign, hours, "," minutes:
// index 41 is +9,0, 24 is +0,30, 22 is -0,30 and 23 is +0,0.

#include "params/TextPrimitives.h"

#include <cstdint>
#include <string>

constexpr uint8_t kUtcZoneIndex = 23;
constexpr uint8_t kLastZoneIndex = 47;

// minutes must be 0 or 30; the index (2 x hours + 1 for 30 minutes, negated
// when negative, plus 23) must lie in 0 ... 47. Otherwise false, out unchanged.
bool TimeZoneIndex(int32_t hours, int32_t minutes, bool negative, uint8_t& out);

// Hours (with their sign) at the cursor, NextField, minutes. The sign is taken
// from the text, so -0,30 gives 22 although its hours read as 0. False, with
// out unchanged, when the minutes field is missing or the zone is invalid.
bool ParseTimeZone(CTextCursor& c, uint8_t& out);

struct TimeZoneParts {
    int hours = 0;
    int minutes = 0;
    bool negative = false;
};
// The parts of an index 0 ... 47 (larger indexes continue the positive side).
TimeZoneParts SplitTimeZone(uint8_t index);

// "%c%d,%d": "-" or "+", hours, minutes.
std::string FormatTimeZone(uint8_t index);

// The display name: a sign ("-", "+", or a blank for UTC), the hours
// right-aligned in two characters, ":" and two-digit minutes, for example
// "-11:30", "- 9:30", "  0:00", "+ 0:30", "+12:00".
std::string TimeZoneName(uint8_t index);
