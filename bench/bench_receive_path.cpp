// The receive path end to end: a stream of mixed SC traffic read from the
// line in 80-byte chunks and handed to the document's OnDataReceived, which
// assembles the frames, types, logs, tests and acknowledges every packet and
// files or dispatches it (Receive Log, IB Queue, Status, System Response,
// SC answers), with the traffic log open or not. In the benchmarks named
// Journal... the receive journal is written to a folder on the disk (the
// packets of a chunk, or of a run of full chunks, written and synced
// together before their acknowledgments); in those named NoJournal the
// document keeps none (as a simulated run's untitled document).
//
// Each iteration is one continuous 256 KB stream, a run of full chunks as a
// busy line delivers them, so that the journal's syncs fall as they do in
// the steady state (once per 512 packets kept, and at the end of the run)
// rather than once per short burst. The times are wall times
// (UseRealTime): the syncs wait for the disk, not the processor, and
// bytes_per_second is of the wall clock.

#include "document/DocumentUi.h"
#include "JournalBenchFolder.h"
#include "tests/support/SilentUi.h"
#include "document/VeltraxDoc.h"
#include "serial/MemoryLine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What an SC sends in a busy session, one frame a line.
const char* const kScTraffic[] = {
    // acknowledgment, no error
    "05 01 07 00 00 C1 32",
    // answer to the port settings query
    "05 71 16 00 00 51 5A 53 34 33 3D 34 2C 32 2C 31 2C 38 0D 0A 25 43",
    // Status: 2 satellites, gateways 1 and 12, one outbound message held
    "05 05 1A 00 00 00 00 00 02 02 01 00 0C 00 01 00 E8 03 10 0E 00 18 14 00 1D 78",
    // OB Message with a subject
    ("05 0C 2E 00 00 01 01 00 02 03 05 42 75 6F 79 20 31 37 00 05 57 61 74 65 72 20 31 34 2E 32 20 "
     "43 2C 20 77 61 76 65 20 31 2E 33 20 6D FD 03"),
    "05 01 07 00 00 C1 32",
    // System Responses from the gateway and the recipient
    "05 0B 0F 00 00 01 01 0F 00 07 01 02 00 D0 F6",
    "05 0B 0F 00 00 02 00 0F 00 07 01 02 01 CD F8",
    // OB GGram
    "05 0E 17 00 00 01 09 00 53 74 6F 72 6D 20 77 61 72 6E 69 6E 67 28 79",
    // Position Status
    "05 10 12 00 00 01 03 02 0A 00 00 00 80 00 00 40 02 07",
    // (Q)IB Message Reference
    "05 31 17 00 00 00 00 02 01 00 08 01 00 02 05 51 75 65 75 65 64 37 00",
    // a damaged checksum, and line noise
    "05 01 07 00 00 C1 00",
    "00 FF 13",
};

std::vector<uint8_t> Stream(size_t atLeast)
{
    std::vector<uint8_t> one;
    for (const char* line : kScTraffic) {
        std::istringstream in(line);
        unsigned b;
        while (in >> std::hex >> b)
            one.push_back(static_cast<uint8_t>(b));
    }
    std::vector<uint8_t> out;
    while (out.size() < atLeast)
        out.insert(out.end(), one.begin(), one.end());
    return out;
}

void ReceivePath(benchmark::State& state, const char* logPath, bool journal = true)
{
    CJournalBenchFolder journalFolder;
    CSilentUi ui;
    CMemoryLine line;
    // What the document writes back (acknowledgments, requests) is dropped.
    line.SetDteWriteObserver([](const uint8_t*, size_t) { return false; });
    auto doc = std::make_unique<CVeltraxDoc>(ui);
    doc->SetUntitledJournal(journal);
    doc->GetPort().SetDeviceFactory(line.MakeFactory(1));
    if (!doc->GetPort().Open(1, 4800, 8, 0, 0, 0)) {
        state.SkipWithError("port did not open");
        return;
    }
    std::string error;
    if (logPath && !doc->OpenLogFile(logPath, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }

    const std::vector<uint8_t> stream = Stream(256 * 1024);
    CSerialPort& port = doc->GetPort();
    long rounds = 0;
    for (auto _ : state) {
        line.FarEndWrite(stream);
        while (const size_t n = port.ReceiveStep())
            doc->OnDataReceived(n);
        // The logs would grow without end; the user empties them now and then.
        doc->ClearList(kReceiveLog);
        doc->ClearList(kIbQueue);
        // A file log is started afresh so that the disk does not fill up;
        // closing puts the file on the disk, which is not the receive path.
        if (logPath && ++rounds % 4 == 0) {
            state.PauseTiming();
            doc->OpenLogFile(logPath, &error);
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    // Stays small: the acknowledgments in the stream retire what the Status
    // packets ask for.
    state.counters["send_queue"] = static_cast<double>(doc->GetSendQueue().size());
    doc->SetModifiedFlag(false);  // nothing to keep for a next start
}

void BM_ReceivePathJournalNoLog(benchmark::State& state)
{
    ReceivePath(state, nullptr);
}
BENCHMARK(BM_ReceivePathJournalNoLog)->UseRealTime();

std::string LogFilePath()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane_bench_receive.log";
}

// The whole receive path as a field deployment runs it: traffic log and
// journal both in files on the disk.
void BM_ReceivePathJournalLogToFile(benchmark::State& state)
{
    const std::string path = LogFilePath();
    ReceivePath(state, path.c_str());
    std::remove(path.c_str());
}
BENCHMARK(BM_ReceivePathJournalLogToFile)->UseRealTime();

// For comparison: no journal kept.
void BM_ReceivePathNoJournalNoLog(benchmark::State& state)
{
    ReceivePath(state, nullptr, false);
}
BENCHMARK(BM_ReceivePathNoJournalNoLog)->UseRealTime();

void BM_ReceivePathNoJournalLogToFile(benchmark::State& state)
{
    const std::string path = LogFilePath();
    ReceivePath(state, path.c_str(), false);
    std::remove(path.c_str());
}
BENCHMARK(BM_ReceivePathNoJournalLogToFile)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
