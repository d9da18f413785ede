#pragma once
// CTimerTable: the link's window timers by id on any millisecond clock, for
// a front end without a window system. A timer repeats until stopped;
// starting a running timer restarts its period. The owner asks which timer
// is due and forwards it to the document's OnTimer.

#include <cstdint>
#include <map>
#include <optional>

class CTimerTable {
public:
    void Start(int id, unsigned periodMs, uint64_t nowMs) { m_timers[id] = Timer{periodMs, nowMs + periodMs}; }
    void Stop(int id) { m_timers.erase(id); }
    bool IsRunning(int id) const { return m_timers.count(id) != 0; }
    // When the running timer fires next.
    std::optional<uint64_t> Due(int id) const
    {
        auto it = m_timers.find(id);
        return it == m_timers.end() ? std::nullopt : std::optional<uint64_t>(it->second.due);
    }
    // When the first running timer is due; nothing when none runs.
    std::optional<uint64_t> NextDue() const;
    // The timer due first at nowMs, restarted for its next period (a late
    // timer fires once); 0 when none is due.
    int TakeDue(uint64_t nowMs);

private:
    struct Timer {
        unsigned period;
        uint64_t due;
    };
    std::map<int, Timer> m_timers;
};
