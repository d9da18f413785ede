/*
 * Supplies default clocks, so a subclass must implement only the timer calls.
 */
#include "serial/LinkTimers.h"

#include <chrono>

std::time_t CLinkTimers::WallTime() const { return std::time(nullptr); }

uint64_t CLinkTimers::MonotonicMs() const
{
    using namespace std::chrono;
    // Fractions of a millisecond are truncated.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
