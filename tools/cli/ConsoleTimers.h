#pragma once
// CConsoleTimers: the seam's timers and clock role for the console — the
// link's three window timers by id on the loop's clock.

#include "document/TimerTable.h"
#include "tools/cli/CliLoop.h"

class CConsoleTimers {
public:
    explicit CConsoleTimers(const CCliLoop& loop) : m_loop(loop) {}

    bool StartTimer(int id, unsigned milliseconds)
    {
        m_table.Start(id, milliseconds, m_loop.NowMs());
        return true;
    }
    void StopTimer(int id) { m_table.Stop(id); }
    CTimerTable& Table() { return m_table; }

private:
    const CCliLoop& m_loop;
    CTimerTable m_table;
};
