// The whole corvane-decode process, as a user waits for it: a mixed capture of
// more than 50 MB of packet bytes (every packet kind, over and over) decoded
// and rendered in the default mode, the output going to /dev/null. Each
// iteration starts the program and waits for it to end (wall time), once with
// the capture as hex lines and once as a pcap file; the rate is in packet
// bytes per second (Google Benchmark's M is 2^20 bytes).

#include "bench/ChildProcess.h"
#include "bench/MixedCapture.h"
#include "capture/CaptureFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr size_t kCaptureBytes = 52u * 1000 * 1000;

std::string g_captureDir;  // removed at the end

struct Capture {
    std::string dir;
    std::string hexPath;
    std::string pcapPath;
    size_t packetBytes = 0;
};

const Capture& TheCapture()
{
    static Capture c = [] {
        Capture c;
        char dir[] = "/tmp/corvane-bench-XXXXXX";
        if (!::mkdtemp(dir))
            std::abort();
        c.dir = dir;
        g_captureDir = c.dir;
        c.hexPath = c.dir + "/capture.hex";
        c.pcapPath = c.dir + "/capture.pcap";
        auto packets = bench::MixedCapture();
        std::vector<CaptureRecord> records;
        std::string hex;
        static const char digits[] = "0123456789ABCDEF";
        while (c.packetBytes < kCaptureBytes) {
            for (const auto& p : packets) {
                CaptureRecord r;
                r.seconds = 1700000000 + static_cast<int64_t>(records.size() / 100);
                r.direction = records.size() % 3 == 0 ? kToSc : kFromSc;
                r.packet = p;
                records.push_back(std::move(r));
                for (uint8_t b : p) {
                    hex += digits[b >> 4];
                    hex += digits[b & 15];
                    hex += ' ';
                }
                hex += '\n';
                c.packetBytes += p.size();
            }
        }
        FILE* f = std::fopen(c.hexPath.c_str(), "wb");
        if (!f || std::fwrite(hex.data(), 1, hex.size(), f) != hex.size() || std::fclose(f) != 0)
            std::abort();
        std::string error;
        if (!WriteCaptureFile(c.pcapPath, records, error))
            std::abort();
        return c;
    }();
    return c;
}

void RunDecoder(benchmark::State& state, bool pcap)
{
    const Capture& c = TheCapture();
    std::string program = BenchBinDir() + "/corvane-decode";
    std::vector<std::string> args = {program};
    if (pcap)
        args.push_back("--pcap");
    args.push_back(pcap ? c.pcapPath : c.hexPath);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start corvane-decode");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("corvane-decode failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.packetBytes));
    state.counters["capture_MB"] = static_cast<double>(c.packetBytes) / 1e6;
}

void BM_DecodeProcessHexLines(benchmark::State& state) { RunDecoder(state, false); }
void BM_DecodeProcessPcap(benchmark::State& state) { RunDecoder(state, true); }

BENCHMARK(BM_DecodeProcessHexLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DecodeProcessPcap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_captureDir.empty()) {
        std::string cleanup = "rm -rf '" + g_captureDir + "'";
        return std::system(cleanup.c_str()) == 0 ? 0 : 1;
    }
    return 0;
}
