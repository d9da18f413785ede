/*
 * Converts between a time-zone index and its sign, hours and minutes. Parsing ends in
 * TimeZoneIndex, which checks the range, while both text forms start from SplitTimeZone.
 */
#include "params/TimeZone.h"

#include "packets/Formatters.h"

bool TimeZoneIndex(int32_t hours, int32_t minutes, bool negative, uint8_t& out)
{
    if (minutes != 0 && minutes != 30)
        return false;
    // Counts half hours, in 64 bits so that doubling large hours cannot overflow. For -9,30 this
    // is 19, negated and shifted by 23 to index 4.
    int64_t i = 2 * static_cast<int64_t>(hours) + (minutes == 30 ? 1 : 0);
    if (negative)
        i = -i;
    i += kUtcZoneIndex;
    if (i < 0 || i > kLastZoneIndex)
        return false;
    out = static_cast<uint8_t>(i);
    return true;
}

bool ParseTimeZone(CTextCursor& c, uint8_t& out)
{
    int64_t h = IntegerAt(c);
    // Must be read before NextField moves the cursor off the hours.
    bool negative = StartsNegative(c.Rest());
    if (!NextField(c))
        return false;
    int64_t magnitude = h < 0 ? -h : h;
    if (magnitude > INT32_MAX)
        return false;
    return TimeZoneIndex(static_cast<int32_t>(magnitude), IntegerAt(c), negative, out);
}

TimeZoneParts SplitTimeZone(uint8_t index)
{
    TimeZoneParts parts;
    parts.minutes = index % 2 == 0 ? 30 : 0;
    if (index < kUtcZoneIndex) {
        parts.negative = true;
        // UTC is the odd index 23, so even indexes carry the half hour: 4 gives 11 - 2 = 9 hours
        // and 30 minutes, 5 gives 9 hours and 0.
        parts.hours = 11 - index / 2;
    } else {
        parts.hours = (index - kUtcZoneIndex) / 2;
    }
    return parts;
}

std::string FormatTimeZone(uint8_t index)
{
    TimeZoneParts z = SplitTimeZone(index);
    return StrPrintf("%c%d,%d", z.negative ? '-' : '+', z.hours, z.minutes);
}

std::string TimeZoneName(uint8_t index)
{
    TimeZoneParts z = SplitTimeZone(index);
    char sign = index == kUtcZoneIndex ? ' ' : (z.negative ? '-' : '+');
    return StrPrintf("%c%2d:%02d", sign, z.hours, z.minutes);
}
