// Link acknowledgment turnaround of the whole desktop program, as the SC
// sees it on a real line: the program `corvane` runs as a process of its own
// (off screen) on a pseudo-terminal whose far end is this benchmark. The
// time is wall time from writing a whole User Command to having read the
// program's Link Level Acknowledgment; in between is everything the program
// does with it: the receive thread, the hand-over to the user-interface
// thread, the document's receive path, the receive journal's note (written
// and synced to the disk, as the program always runs), filing into the
// Receive Log, the list pane's update, and the write of the acknowledgment.
//
// Two programs run side by side and the samples are taken in turn, one from
// each, so that the machine's load falls on both alike: one with an empty
// document open, one with a document of 65,535 Receive Log entries (the most
// a document file holds). The lists have no limit in memory, so each User
// Command received is filed after them: the full document's list grows from
// 65,535 to 65,535 + the number of samples during the run and stays above
// the file's limit throughout, which is the case measured. Before the samples
// the simulated SC (CSimulatedSc, in this process) answers each program's
// connection set-up (port query, version query, Status); the status polls
// that come every 10 s are answered too, and a sample they fall into is
// taken again.
//
// Counters: the median and the 99th percentile (microseconds) of each, and
// the ratio of the 99th percentiles (full / empty); the aim is at most 1.5.
// The benchmark's own time per iteration is the full document's sample.
//
// BM_AckTurnaroundWholeProgramJournalOnDiskVsTmpfs runs two programs with
// empty documents the same way, one whose document (and so its journal)
// is in a folder on the disk ($TMPDIR or /tmp) and one in a folder on tmpfs
// (/dev/shm): what the journal's sync costs the SC's wait. The aim: the
// disk's 99th percentile at most 1.5 times the tmpfs one's.

#include "AckTurnaround.h"
#include "BenchPackets.h"
#include "ChildProcess.h"
#include "ProgramHome.h"
#include "ScOnPty.h"
#include "document/DocumentFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <linux/magic.h>
#include <memory>
#include <sys/vfs.h>
#include <string>
#include <vector>

namespace {

constexpr int kReceiveLogEntries = 65535;
constexpr int kStartTimeoutMs = 30000;
constexpr int kSampleTimeoutMs = 5000;

// One desktop program with its document, its home and its SC.
struct DesktopOnPty {
    const char* name;
    CProgramHome home;
    CScOnPty sc;
    CChildProcess program;
    std::vector<double> samples;
    uint32_t next = 0;  // the next User Command's number

    explicit DesktopOnPty(const char* n, const std::string& base = {})
        : name(n), home(base)
    {
    }

    // Writes the document, starts the program on the pseudo-terminal and
    // waits for its connection. False with the reason in error.
    bool Start(int entries, std::string& error)
    {
        if (!home.IsValid()) {
            error = "no temporary folder";
            return false;
        }
        const std::string document = home.Path("document.crv");
        CDocumentFileData data;
        for (int i = 0; i < entries; ++i) {
            data.receiveLog.push_back(DeliveredMessage(i));
            data.rcvLogRecords.emplace_back(static_cast<uint32_t>(1'700'000'000 + i));
        }
        if (!SaveDocumentFile(document, data, error))
            return false;
        if (!sc.Open(error)) {
            error = "no pseudo-terminal: " + error;
            return false;
        }
        if (!program.Start({BenchBinDir() + "/corvane", "--port-device", "1=" + sc.DevicePath(), document},
                           home.Environment(), false, home.Path("stderr.txt"), error))
            return false;
        if (!sc.WaitConnected(300, kStartTimeoutMs)) {
            error = std::string(name) + ": no connection set-up within " + std::to_string(kStartTimeoutMs / 1000) +
                    " s: " + program.ErrorTail();
            return false;
        }
        return true;
    }

    // One sample, taken again while the program's own poll spoils it.
    bool Take(double& micros, std::string& error)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            switch (sc.Measure(next++, kSampleTimeoutMs, micros, error)) {
            case CScOnPty::Sample::Taken:
                samples.push_back(micros);
                return true;
            case CScOnPty::Sample::Spoiled:
                if (!sc.Settle(100, kSampleTimeoutMs)) {
                    error = "the status poll did not end";
                    break;
                }
                continue;
            case CScOnPty::Sample::Failed:
                break;
            }
            error = std::string(name) + ": " + error;
            if (!program.IsRunning())
                error += "; the program ended: " + program.ErrorTail();
            return false;
        }
        error = std::string(name) + ": every sample spoiled by the program's own packets";
        return false;
    }

    ~DesktopOnPty()
    {
        // Ends as File > Exit does (the document saved); killed if it hangs.
        program.Stop(20000);
    }
};

// Samples the two programs in turn, so that the machine's load falls on both
// alike; the iteration's time is the measured one's sample. Counters:
// "<key>_median_us" and "<key>_p99_us" of each, and ratioKey, the measured
// one's 99th percentile over the base one's.
void SampleInTurn(benchmark::State& state, DesktopOnPty& base, const char* baseKey, DesktopOnPty& measured,
                  const char* measuredKey, const char* ratioKey)
{
    std::string error;
    for (auto _ : state) {
        double baseMicros = 0, measuredMicros = 0;
        if (!base.Take(baseMicros, error) || !measured.Take(measuredMicros, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(measuredMicros / 1e6);
    }
    const double baseP99 = Percentile(base.samples, 0.99);
    const double measuredP99 = Percentile(measured.samples, 0.99);
    state.counters[std::string(baseKey) + "_median_us"] = Percentile(base.samples, 0.5);
    state.counters[std::string(baseKey) + "_p99_us"] = baseP99;
    state.counters[std::string(measuredKey) + "_median_us"] = Percentile(measured.samples, 0.5);
    state.counters[std::string(measuredKey) + "_p99_us"] = measuredP99;
    state.counters[ratioKey] = baseP99 > 0 ? measuredP99 / baseP99 : 0;
}

void BM_AckTurnaroundWholeProgram(benchmark::State& state)
{
    auto empty = std::make_unique<DesktopOnPty>("empty document");
    auto full = std::make_unique<DesktopOnPty>("full document");
    std::string error;
    if (!empty->Start(0, error) || !full->Start(kReceiveLogEntries, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SampleInTurn(state, *empty, "empty", *full, "full", "p99_full_x_empty");
}
BENCHMARK(BM_AckTurnaroundWholeProgram)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

bool IsTmpfs(const char* path)
{
    struct statfs fs {};
    return ::statfs(path, &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

void BM_AckTurnaroundWholeProgramJournalOnDiskVsTmpfs(benchmark::State& state)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string diskBase = tmp && *tmp ? tmp : "/tmp";
    if (!IsTmpfs("/dev/shm") || IsTmpfs(diskBase.c_str())) {
        state.SkipWithError("needs /dev/shm on tmpfs and $TMPDIR (or /tmp) on a disk");
        return;
    }
    auto disk = std::make_unique<DesktopOnPty>("journal on the disk", diskBase);
    auto ram = std::make_unique<DesktopOnPty>("journal on tmpfs", "/dev/shm");
    std::string error;
    if (!disk->Start(0, error) || !ram->Start(0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SampleInTurn(state, *ram, "tmpfs", *disk, "disk", "p99_disk_x_tmpfs");
}
BENCHMARK(BM_AckTurnaroundWholeProgramJournalOnDiskVsTmpfs)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

} // namespace

BENCHMARK_MAIN();
