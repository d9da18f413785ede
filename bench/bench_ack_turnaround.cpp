// Link acknowledgment turnaround on a real line: the far end (the simulated
// SC's side of a pseudo-terminal) writes a whole User Command; the time runs
// until it has read the DTE's Link Level Acknowledgment. In between: the
// port's receive thread, the hand-over to the user-interface thread, the
// document's receive path (frame assembly, packet tests, filing into the
// Receive Log) and the write of the acknowledgment.
//
// Reports the median and the 99th percentile of the samples as counters.
// Argument 1: the receive journal on the disk (one write and fdatasync per
// filed packet before its acknowledgment), as the program runs; 0: no
// journal written, for the cost of it.

#include "AckTurnaround.h"
#include "JournalBenchFolder.h"
#include "tests/support/SilentUi.h"
#include "document/VeltraxDoc.h"
#include "serial/PortDeviceMap.h"
#include "tests/support/PostedQueue.h"
#include "tools/scsim/PtyAdapter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void BM_AckTurnaround(benchmark::State& state)
{
    CJournalBenchFolder journalFolder;
    CPtyAdapter far;
    std::string error;
    if (!far.Open(&error)) {
        state.SkipWithError(("no pseudo-terminal: " + error).c_str());
        return;
    }

    // The user-interface thread: opens the port, dispatches the receive
    // thread's notifications, closes the port.
    CPostedQueue posted;
    std::atomic<int> phase{0}; // 0 starting, 1 open, 2 failed, 3 stop
    std::thread ui([&] {
        CSilentUi windows;
        CVeltraxDoc doc(windows);
        // Argument 0: no journal kept, as a simulated run keeps none.
        doc.SetUntitledJournal(state.range(0) != 0);
        CPortDeviceMap devices;
        devices.SetDevicePath(1, far.GetSlavePath());
        doc.GetPort().SetDeviceFactory(devices.MakeFactory());
        doc.GetPort().SetNotify([&](uint32_t m, size_t n) { posted.Post(m, n); });
        doc.ResetReceiver();
        if (!doc.GetPort().Open(1, 9600, 8, 0, 0, 0)) {
            phase = 2;
            return;
        }
        phase = 1;
        while (phase.load() != 3) {
            std::optional<CPostedQueue::Posted> p = posted.Take(50);
            if (!p || p->message != WM_SERIAL_DATA)
                continue;
            doc.OnDataReceived(p->count);
            if (doc.GetLogs().Count(kReceiveLog) >= 4096) {
                doc.ClearList(kReceiveLog);
            }
        }
        doc.GetPort().Close();
        doc.SetModifiedFlag(false);  // nothing to keep for a next start
    });
    while (phase.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (phase.load() == 2) {
        ui.join();
        state.SkipWithError("the port did not open");
        return;
    }

    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(state.max_iterations));
    uint32_t n = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> frame = UserCommand(n++);
        uint8_t ack[16];
        size_t got = 0;
        const Clock::time_point start = Clock::now();
        if (!far.Write(frame.data(), frame.size())) {
            state.SkipWithError("the far end could not write");
            break;
        }
        while (got < kLinkAckLength) {
            const long r = far.Read(ack + got, sizeof ack - got, 1000);
            if (r <= 0)
                break;
            got += static_cast<size_t>(r);
        }
        const Clock::time_point end = Clock::now();
        if (got != kLinkAckLength || !IsLinkAck(ack, got) || LinkAckCode(ack) != 0) {
            state.SkipWithError("no acknowledgment \"No error\" from the DTE");
            break;
        }
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    phase = 3;
    ui.join();

    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
}

BENCHMARK(BM_AckTurnaround)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

} // namespace

BENCHMARK_MAIN();
