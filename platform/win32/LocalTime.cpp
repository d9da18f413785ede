/*
 * Microsoft's localtime_s takes the result first and returns zero on success.
 */
#include "platform/LocalTime.h"

bool LocalTimeOf(std::time_t t, std::tm& out) { return localtime_s(&out, &t) == 0; }
