#pragma once
// CWin32CliLoop: corvane-cli's main loop in real time on Windows, where
// there is no poll(2) over the console and pipes. The port's notify callback
// posts into it (from the receive thread), the console's Ctrl-C handler
// asks it to stop, and standard input is read by a thread of its own,
// started the first time an input handler is set; every wait is on one
// condition variable, woken by each of them.

#include "tools/cli/CliLoop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class CWin32CliLoop : public CCliLoop {
public:
    CWin32CliLoop();

    // The port's notify callback; any thread.
    void Post(uint32_t message, size_t count);
    // Ctrl-C, Ctrl-Break or the console closing; any thread.
    void RequestStop();

    uint64_t NowMs() const override;
    void Run(uint64_t deadlineMs, const std::function<bool()>& done) override;
    bool StopRequested() const override { return m_stop.load(); }

private:
    struct Posted {
        uint32_t message = 0;
        size_t count = 0;
    };

    void Dispatch(const Posted& p);
    void StartInputReader();

    std::mutex m_mutex;
    std::condition_variable m_woken;
    std::deque<Posted> m_posted;
    std::deque<std::string> m_inputChunks; // chunks of standard input; "" at its end
    bool m_readerStarted = false;
    bool m_inputEnded = false;
    std::atomic<bool> m_stop{false};
    std::chrono::steady_clock::time_point m_start;
};
