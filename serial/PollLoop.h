#pragma once
// CPollLoop: the main loop of a program without a window system, on poll(2).
//
// It carries the serial port's notifications from the receive thread to the
// loop's own thread: Post (callable from any thread) queues the message and
// wakes the loop through an eventfd. Beside it the loop watches descriptors
// of its owner (standard input, a signal self-pipe) and waits at most until
// the owner's next deadline. Posted messages come first, as on the desktop.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

class CPollLoop {
public:
    struct Posted {
        uint32_t message = 0;
        size_t count = 0;
    };

    CPollLoop();
    ~CPollLoop();
    CPollLoop(const CPollLoop&) = delete;
    CPollLoop& operator=(const CPollLoop&) = delete;

    // False when the system gave no eventfd.
    bool IsValid() const { return m_wakeFd >= 0; }

    // Any thread: queues the message and wakes the loop.
    void Post(uint32_t message, size_t count);
    // The loop's thread: the oldest posted message, without waiting.
    std::optional<Posted> TakePosted();

    // Waits up to timeoutMs (negative: no limit) for a posted message or an
    // event on one of the descriptors (their revents are filled in). False
    // when poll failed for another reason than a signal.
    bool Wait(int timeoutMs, std::vector<struct pollfd>& fds);

private:
    int m_wakeFd = -1;
    std::mutex m_mutex;
    std::deque<Posted> m_posted;
};
