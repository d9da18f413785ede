#pragma once
// CVirtualCliLoop: corvane-cli's main loop on a virtual clock, with the
// simulated SC at the far end of an in-memory line. The port is serviced
// by the loop itself (the in-memory device has no receive thread); virtual
// time jumps to the next timer or SC event when nothing is left to do now,
// so that a minute of retransmissions takes no real time. Unplug makes the
// device report that it went away, as a pulled USB adapter does.

#include "serial/MemoryLine.h"
#include "serial/SerialPort.h"
#include "support/SimFarEnd.h"
#include "tools/cli/CliLoop.h"
#include "tools/scsim/SimulatedSc.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>

class CVirtualCliLoop : public CCliLoop {
public:
    // The clock starts at startMs: a later run on the same SC goes on from
    // where the last one ended, as the SC's own clock does.
    CVirtualCliLoop(CSimulatedSc& sc, uint64_t startMs);
    ~CVirtualCliLoop() override;

    // The factory for the session's port (COM1 on the in-memory line).
    SerialDeviceFactory Factory();
    // Installs the notify callback and the clear-to-send sleep on the port.
    void Connect(CSerialPort& port);

    uint64_t NowMs() const override { return m_now; }
    void Run(uint64_t deadlineMs, const std::function<bool()>& done) override;
    bool StopRequested() const override { return m_stop; }

    // ms after the loop's start (or as soon after as the loop runs), action
    // runs.
    void At(uint64_t ms, std::function<void()> action) { m_actions.emplace(m_start + ms, std::move(action)); }
    // What SIGTERM does to the program.
    void RequestStop() { m_stop = true; }
    void Unplug() { m_unplugged = true; }
    CMemoryLine& Line() { return m_line; }

private:
    class UnpluggableDevice;
    bool Step();

    uint64_t m_now = 0;
    uint64_t m_start = 0;
    CMemoryLine m_line;
    CSimFarEnd m_far;
    CSerialPort* m_port = nullptr;
    std::deque<std::pair<uint32_t, size_t>> m_posted;
    std::multimap<uint64_t, std::function<void()>> m_actions;
    bool m_stop = false;
    bool m_unplugged = false;
};
