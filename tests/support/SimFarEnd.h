#pragma once
// CSimFarEnd: the simulated SC at the far end of the in-memory line. What
// the DTE writes goes to the simulator, what it sends goes to the line, its
// clock follows the harness's virtual clock, and its clear-to-send and
// carrier-detect lines become the line's.

#include "support/FarEnd.h"

class CMemoryLine;
class CSimulatedSc;

class CSimFarEnd : public CFarEnd {
public:
    // The simulator's output is taken over; both must outlive this.
    CSimFarEnd(CSimulatedSc& sc, CMemoryLine& line);
    ~CSimFarEnd() override;

    void OnDteBytes(const uint8_t* bytes, size_t count) override;
    void AdvanceTo(uint64_t nowMs) override;
    std::optional<uint64_t> NextDueMs() const override;

private:
    void SyncLines();

    CSimulatedSc& m_sc;
    CMemoryLine& m_line;
};
