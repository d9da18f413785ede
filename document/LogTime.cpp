#include "document/LogTime.h"

#include "packets/Formatters.h"
#include "platform/LocalTime.h"

#include <limits>

namespace {

// The C locale's month names: strftime's %b follows LC_TIME, which a desktop
// program sets from the user's environment.
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool ToLocal(std::time_t t, std::tm& out)
{
    return LocalTimeOf(t, out) && out.tm_mon >= 0 && out.tm_mon < 12;
}

} // namespace

std::string FormatLogTime(std::time_t t)
{
    std::tm tm{};
    if (!ToLocal(t, tm))
        return {};
    return StrPrintf("%s %02d, %d  %02d:%02d:%02d", kMonths[tm.tm_mon], tm.tm_mday,
                     tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string FormatTrafficTime(std::time_t t)
{
    // Many entries share a second: the local time is worked out once for it.
    thread_local std::time_t cachedTime = -1;
    thread_local std::string cachedText;
    if (t == cachedTime)
        return cachedText;
    std::tm tm{};
    std::string text = ToLocal(t, tm) ? StrPrintf("[%02d:%02d]\r\n", tm.tm_min, tm.tm_sec)
                                      : std::string("[00:00]\r\n");
    cachedTime = t;
    cachedText = text;
    return text;
}

uint32_t RecordTimeOf(std::time_t t)
{
    if (t < 0)
        return 0;
    if (static_cast<unsigned long long>(t) > std::numeric_limits<uint32_t>::max())
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(t);
}

std::string FormatIsoUtcTime(std::time_t t, long micros)
{
    // A capture holds many packets a second: the date is worked out once for it.
    thread_local std::time_t cachedTime = -1;
    thread_local std::string cachedText;
    if (t != cachedTime) {
        std::tm tm{};
        if (gmtime_r(&t, &tm) == nullptr)
            return {};
        cachedText = StrPrintf("%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                               tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        cachedTime = t;
    }
    std::string text = cachedText;
    if (micros >= 0)
        AppendPrintf(text, ".%06ld", micros % 1000000);
    text += 'Z';
    return text;
}
