/*
 * Carries bytes both ways between the line and the simulator, and copies the simulator's control
 * lines after each input or clock step, as either may change them.
 */
#include "support/SimFarEnd.h"

#include "serial/MemoryLine.h"
#include "tools/scsim/SimulatedSc.h"

#include <cstdint>
#include <limits>

CSimFarEnd::CSimFarEnd(CSimulatedSc& sc, CMemoryLine& line) : m_sc(sc), m_line(line)
{
    m_sc.SetOutput([this](const uint8_t* bytes, size_t count) { m_line.FarEndWrite(bytes, count); });
    SyncLines();
}

CSimFarEnd::~CSimFarEnd()
{
    // The callback captures this object, so it must not stay behind in the simulator.
    m_sc.SetOutput(nullptr);
}

void CSimFarEnd::OnDteBytes(const uint8_t* bytes, size_t count)
{
    m_sc.Receive(bytes, count);
    SyncLines();
}

void CSimFarEnd::AdvanceTo(uint64_t nowMs)
{
    if (static_cast<int64_t>(nowMs) > m_sc.Now())
        m_sc.AdvanceTo(static_cast<int64_t>(nowMs));
    SyncLines();
}

std::optional<uint64_t> CSimFarEnd::NextDueMs() const
{
    const int64_t next = m_sc.NextDeadline();
    // The largest value means nothing is scheduled. A negative time becomes 0, as the cast would
    // make it huge.
    if (next == std::numeric_limits<int64_t>::max())
        return std::nullopt;
    return next < 0 ? 0 : static_cast<uint64_t>(next);
}

void CSimFarEnd::SyncLines()
{
    m_line.SetCts(m_sc.Cts());
    m_line.SetCd(m_sc.Cd());
}
