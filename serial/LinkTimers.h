#pragma once
// CLinkTimers: the window timers the link and the connection run on.
//
// Three timers by id: the status poll, the retransmission of the packet in
// flight and the release of the hold list. The desktop program gives them Qt
// timers on its main window; the tests a virtual clock.
//
// The same role tells the time: the wall clock that stamps the records, the
// traffic log and the journal, and a steady millisecond clock for durations.
// Both read the system's clocks unless a front end has a clock of its own
// (the tests' virtual clock drives them too).

#include <cstdint>
#include <ctime>

// The link's three window timers.
constexpr int kPollTimer = 1;   // 10000 ms status poll, repeating
constexpr int kRetryTimer = 2;  // 5000 ms retransmission of the head packet
constexpr int kHoldTimer = 3;   // 30000 ms release of the hold list
// After a chunk that filled the receive buffer (more bytes are on their way)
// the acknowledgments of its packets wait for the next chunk, at most this
// long, so that one sync puts them all on the disk.
constexpr int kCommitTimer = 5;
constexpr unsigned kCommitDelayMs = 20;

constexpr unsigned kPollPeriodMs = 10000;
constexpr unsigned kRetryPeriodMs = 5000;
constexpr unsigned kHoldPeriodMs = 30000;

class CLinkTimers {
public:
    virtual ~CLinkTimers() = default;

    // A timer repeats until it is stopped; starting a running timer restarts
    // its period. StartTimer is false when the platform has no timer to give.
    virtual bool StartTimer(int id, unsigned milliseconds) = 0;
    virtual void StopTimer(int id) = 0;

    // Seconds since 1970-01-01 00:00 UTC: std::time unless overridden.
    virtual std::time_t WallTime() const;
    // Milliseconds of a clock that never goes back (its start means
    // nothing): the steady clock unless overridden.
    virtual uint64_t MonotonicMs() const;
};
