#pragma once
// Local time of a moment, thread-safe: localtime_r on Linux, localtime_s on
// Windows (platform/*/LocalTime.cpp).

#include <ctime>

// False when the moment cannot be shown in local time.
bool LocalTimeOf(std::time_t t, std::tm& out);
