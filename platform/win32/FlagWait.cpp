#include "platform/FlagWait.h"

#include <condition_variable>
#include <mutex>

struct CFlagWait::State {
    std::mutex mutex;
    std::condition_variable changed;
};

CFlagWait::CFlagWait() : m_state(std::make_unique<State>()) {}
CFlagWait::~CFlagWait() = default;

void CFlagWait::WaitWhile(const std::atomic<bool>& flag, bool value, const std::atomic<bool>& keepWaiting)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->changed.wait(lock, [&] { return !keepWaiting.load() || flag.load() != value; });
}

void CFlagWait::Wake(std::atomic<bool>&)
{
    // Taking the lock orders the change before a waiter's next look at the
    // flag: a waiter between its look and its sleep holds the lock.
    { std::lock_guard<std::mutex> lock(m_state->mutex); }
    m_state->changed.notify_all();
}
