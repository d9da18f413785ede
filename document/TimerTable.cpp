/*
 * Finds due timers by scanning the whole map, which is ordered by id, not by due time.
 */
#include "document/TimerTable.h"

std::optional<uint64_t> CTimerTable::NextDue() const
{
    std::optional<uint64_t> next;
    for (const auto& [id, t] : m_timers)
        if (!next || t.due < *next)
            next = t.due;
    return next;
}

int CTimerTable::TakeDue(uint64_t nowMs)
{
    int best = 0;
    uint64_t bestDue = 0;
    for (const auto& [id, t] : m_timers)
        if (t.due <= nowMs && (best == 0 || t.due < bestDue)) {
            best = id;
            bestDue = t.due;
        }
    // Counted from nowMs, not the old due time: period 1000, due 5000, taken at 7300 gives 8300.
    if (best)
        m_timers[best].due = nowMs + m_timers[best].period;
    return best;
}
