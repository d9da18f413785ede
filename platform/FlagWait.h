#pragma once
// CFlagWait: one thread waits, without spinning, while an atomic flag holds
// a value; the thread that changes the flag wakes it.
//
// Linux: the flag's own atomic wait and notify. Windows: a mutex and a
// condition variable, because the standard library's atomic wait loses
// wake-ups there (platform/*/FlagWait.cpp).

#include <atomic>
#include <memory>

class CFlagWait {
public:
    CFlagWait();
    ~CFlagWait();

    CFlagWait(const CFlagWait&) = delete;
    CFlagWait& operator=(const CFlagWait&) = delete;

    // Returns once flag no longer holds value, or keepWaiting is cleared.
    void WaitWhile(const std::atomic<bool>& flag, bool value, const std::atomic<bool>& keepWaiting);
    // Wakes the waiter; call after changing flag (or keepWaiting).
    void Wake(std::atomic<bool>& flag);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
