/*
 * Waits on the flag itself with the C++20 atomic wait and notify, so State is empty and m_state
 * stays null.
 */
#include "platform/FlagWait.h"

struct CFlagWait::State {};

CFlagWait::CFlagWait() = default;
CFlagWait::~CFlagWait() = default;

void CFlagWait::WaitWhile(const std::atomic<bool>& flag, bool value, const std::atomic<bool>& keepWaiting)
{
    while (keepWaiting.load() && flag.load() == value)
        flag.wait(value);
}

void CFlagWait::Wake(std::atomic<bool>& flag)
{
    flag.notify_all();
}
