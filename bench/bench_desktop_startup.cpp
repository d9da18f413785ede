// Start-up of the whole desktop program, as a user waits for it: wall time
// from posix_spawn of `corvane --quit-after-first-paint DOC.crv` (off screen)
// until the program says that its main window's list pane has been painted
// for the first time (the line --quit-after-first-paint prints once that
// paint is done; the program then ends without opening its port). In between:
// the process's start, the toolkit's, the settings, the main window, reading
// the document and filling the list pane, and the first paint.
//
// Full: the document holds 65,535 delivered messages in its Receive Log and
// 65,535 submitted messages in its Send Log, each with its record (the most a
// document file holds); Empty: a document with nothing in it, for
// comparison. The aim for the full document is at most 300 ms.
//
// Memory: peak_MB is the child's peak resident memory (ru_maxrss from
// wait4). For the full document the benchmark also starts the empty one (not
// timed) and reports what loading took: load_peak_MB, the full start's peak
// less the empty start's, beside held_MB, the bytes the loaded document
// holds: every packet's bytes and every record's stored bytes (what the
// document's content is, the same measure as bench_document_file's).
// load_peak_x_held is their ratio; the aim is at most 1.5. kept_MB is what
// the loaded document keeps resident once shown (the child's VmRSS, read
// while it is held stopped just after its first paint, less the empty
// start's), and load_peak_x_kept the load's peak beside it: what loading
// costs beyond the memory the loaded lists go on holding.

#include "BenchPackets.h"
#include "ChildProcess.h"
#include "ProgramHome.h"
#include "document/DocumentFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kEntries = 65535;
constexpr int kPaintTimeoutMs = 30000;

// The document file with entries in each log; held gets its bytes.
bool WriteDocument(const std::string& path, int entries, size_t& held, std::string& error)
{
    CDocumentFileData data;
    held = 0;
    for (int i = 0; i < entries; ++i) {
        data.receiveLog.push_back(DeliveredMessage(i));
        data.rcvLogRecords.emplace_back(static_cast<uint32_t>(1'700'000'000 + i));
        held += data.receiveLog.back()->GetLength() + CRcvLog::kStoredSize;
        const auto ref = static_cast<uint8_t>(i % 255);
        data.sendLog.push_back(SubmittedMessage(i, ref));
        data.sendLogRecords.emplace_back(ref, 4);
        data.sendLogRecords.back().MarkAccepted(ref);
        held += data.sendLog.back()->GetLength() + CSendLog::kStoredSize;
    }
    return SaveDocumentFile(path, data, error);
}

struct StartResult {
    double seconds = 0;
    double peakMB = 0;
    // Resident memory once the first paint is done (the document loaded).
    double residentMB = 0;
};

// One start up to the first paint, and the end that follows it.
bool StartOnce(const CProgramHome& home, const std::string& document, StartResult& result, std::string& error)
{
    CChildProcess program;
    if (!program.Start({BenchBinDir() + "/corvane", "--quit-after-first-paint", document}, home.Environment(),
                       true, home.Path("stderr.txt"), error))
        return false;
    std::string line;
    if (!program.ReadLine(line, kPaintTimeoutMs)) {
        program.Stop(0);
        error = "no first paint within " + std::to_string(kPaintTimeoutMs / 1000) + " s: " + program.ErrorTail();
        return false;
    }
    result.seconds = std::chrono::duration<double>(CChildProcess::Clock::now() - program.Started()).count();
    result.residentMB = static_cast<double>(program.ResidentKiB()) / 1024.0;
    if (!program.Wait(kPaintTimeoutMs)) {
        program.Stop(0);
        error = "the program did not end after its first paint";
        return false;
    }
    if (!program.ExitedWith(0)) {
        error = "the program ended with an error: " + program.ErrorTail();
        return false;
    }
    result.peakMB = static_cast<double>(program.Usage().ru_maxrss) / 1024.0;
    return true;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void StartUp(benchmark::State& state, int entries)
{
    CProgramHome home;
    if (!home.IsValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string document = home.Path("document.crv");
    const std::string emptyDocument = home.Path("empty.crv");
    size_t held = 0, none = 0;
    std::string error;
    if (!WriteDocument(document, entries, held, error) || !WriteDocument(emptyDocument, 0, none, error)) {
        state.SkipWithError(("the document could not be written: " + error).c_str());
        return;
    }
    std::vector<double> times, peaks, residents;
    for (auto _ : state) {
        StartResult r;
        if (!StartOnce(home, document, r, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(r.seconds);
        times.push_back(r.seconds * 1e3);
        peaks.push_back(r.peakMB);
        residents.push_back(r.residentMB);
    }
    state.counters["median_ms"] = Median(times);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["peak_MB"] = Median(peaks);
    if (entries == 0)
        return;

    // The same start with the empty document: what the program takes
    // without the document's content.
    std::vector<double> emptyPeaks, emptyResidents;
    for (int i = 0; i < 3; ++i) {
        StartResult r;
        if (!StartOnce(home, emptyDocument, r, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        emptyPeaks.push_back(r.peakMB);
        emptyResidents.push_back(r.residentMB);
    }
    struct stat file {};
    ::stat(document.c_str(), &file);
    const double heldMB = static_cast<double>(held) / (1024.0 * 1024.0);
    const double loadPeakMB = Median(peaks) - Median(emptyPeaks);
    state.counters["file_MB"] = static_cast<double>(file.st_size) / (1024.0 * 1024.0);
    state.counters["held_MB"] = heldMB;
    state.counters["load_peak_MB"] = loadPeakMB;
    state.counters["load_peak_x_held"] = loadPeakMB / heldMB;
    // What the loaded document keeps resident once it is shown, and the
    // load's peak beside it: what loading costs beyond what it leaves.
    const double keptMB = Median(residents) - Median(emptyResidents);
    state.counters["kept_MB"] = keptMB;
    state.counters["load_peak_x_kept"] = keptMB > 0 ? loadPeakMB / keptMB : 0;
}

void BM_StartUpWholeProgramEmpty(benchmark::State& state) { StartUp(state, 0); }
void BM_StartUpWholeProgramFull(benchmark::State& state) { StartUp(state, kEntries); }

BENCHMARK(BM_StartUpWholeProgramEmpty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUpWholeProgramFull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
