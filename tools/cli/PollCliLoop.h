#pragma once
// CPollCliLoop: corvane-cli's main loop in real time, on the steady clock.
// The port's notify callback posts into the CPollLoop (from the receive
// thread); a signal handler writes a byte into the stop pipe, which ends
// every wait; standard input is watched while an input handler is set.

#include "serial/PollLoop.h"
#include "tools/cli/CliLoop.h"

#include <chrono>

class CPollCliLoop : public CCliLoop {
public:
    // stopFd: the read end of the signal self-pipe, or -1.
    explicit CPollCliLoop(int stopFd = -1);

    // The port's notify callback.
    void Post(uint32_t message, size_t count) { m_poll.Post(message, count); }

    uint64_t NowMs() const override;
    void Run(uint64_t deadlineMs, const std::function<bool()>& done) override;
    bool StopRequested() const override { return m_stop; }

    // Time spent inside poll waits so far (the rest of the run is the
    // program's own work).
    std::chrono::nanoseconds WaitTime() const { return m_waited; }

private:
    void Dispatch(const CPollLoop::Posted& p);

    CPollLoop m_poll;
    int m_stopFd;
    bool m_stop = false;
    bool m_inputEnded = false;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::nanoseconds m_waited{0};
};
