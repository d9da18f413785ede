#include "document/LogTime.h"

#include "packets/Formatters.h"

#include <limits>

namespace {

// The C locale's month names: strftime's %b follows LC_TIME, which a desktop
// program sets from the user's environment.
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool ToLocal(std::time_t t, std::tm& out)
{
    return localtime_r(&t, &out) != nullptr && out.tm_mon >= 0 && out.tm_mon < 12;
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
    std::tm tm{};
    if (!ToLocal(t, tm))
        return "[00:00]\r\n";
    return StrPrintf("[%02d:%02d]\r\n", tm.tm_min, tm.tm_sec);
}

uint32_t CurrentRecordTime()
{
    std::time_t now = std::time(nullptr);
    if (now < 0)
        return 0;
    if (static_cast<unsigned long long>(now) > std::numeric_limits<uint32_t>::max())
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(now);
}
