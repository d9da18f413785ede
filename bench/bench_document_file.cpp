// Saving and loading a document with full Receive and Send Logs (65,535
// entries each, packets of 20 to 400 bytes). Besides the time, each run
// reports the most heap the operation held at once beyond what was in use
// before it, as a multiple of the bytes the document holds (packet bytes plus
// record bytes); the load also what the loaded lists keep afterwards.

#include "document/DocumentFile.h"
#include "packets/PacketTypeTable.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <random>
#include <string>
#include <unistd.h>

namespace {

std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void Track(void* p)
{
    if (!p)
        return;
    long long now = g_live += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void* Allocate(size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    Track(p);
    return p;
}

void Release(void* p)
{
    if (!p)
        return;
    g_live -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

} // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

std::unique_ptr<CPkt> RandomPacket(std::mt19937& rng, uint8_t start, uint8_t type)
{
    uint32_t length = 20 + rng() % 381;
    std::vector<uint8_t> bytes(length);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(rng());
    bytes[0] = start;
    bytes[1] = type;
    bytes[2] = static_cast<uint8_t>(length);
    bytes[3] = static_cast<uint8_t>(length >> 8);
    std::unique_ptr<CPkt> packet = CreatePacket(length, bytes.data(), type);
    packet->SetChecksum();  // the loader refuses a stored packet whose checksum fails
    return packet;
}

// The document and the bytes it holds.
CDocumentFileData FullDocument(size_t& held)
{
    std::mt19937 rng(42);
    CDocumentFileData d;
    held = 0;
    for (size_t i = 0; i < kMaxStoredEntries; ++i) {
        d.receiveLog.push_back(RandomPacket(rng, kScStart, 0x0C));
        d.rcvLogRecords.emplace_back(1700000000u + static_cast<uint32_t>(i));
        held += d.receiveLog.back()->GetLength() + CRcvLog::kStoredSize;
        d.sendLog.push_back(RandomPacket(rng, kDteStart, 0x06));
        d.sendLogRecords.emplace_back(static_cast<uint8_t>(i % 255), 2);
        held += d.sendLog.back()->GetLength() + CSendLog::kStoredSize;
    }
    return d;
}

std::string BenchPath()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-bench-" +
           std::to_string(static_cast<long>(getpid())) + ".crv";
}

void BM_SaveFullDocument(benchmark::State& state)
{
    size_t held = 0;
    CDocumentFileData d = FullDocument(held);
    std::string path = BenchPath();
    long long worst = 0;
    for (auto _ : state) {
        std::string error;
        long long before = g_live.load();
        g_peak = before;
        if (!SaveDocumentFile(path, d, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        worst = std::max(worst, g_peak.load() - before);
    }
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
    state.counters["peak_extra_heap_x_held"] = static_cast<double>(worst) / static_cast<double>(held);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(held));
    unlink(path.c_str());
}

void BM_LoadFullDocument(benchmark::State& state)
{
    size_t held = 0;
    std::string path = BenchPath();
    {
        CDocumentFileData d = FullDocument(held);
        std::string error;
        if (!SaveDocumentFile(path, d, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    long long worst = 0;
    long long kept = 0;
    for (auto _ : state) {
        CDocumentFileData out;
        std::string error;
        long long before = g_live.load();
        g_peak = before;
        if (!LoadDocumentFile(path, out, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        worst = std::max(worst, g_peak.load() - before);
        kept = g_live.load() - before;
        state.PauseTiming();
        out = CDocumentFileData();  // freeing is not part of the load
        state.ResumeTiming();
    }
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
    state.counters["peak_extra_heap_x_held"] = static_cast<double>(worst) / static_cast<double>(held);
    // What the loaded lists keep once the load is over, and the load's peak
    // beside it: what loading costs beyond the lists it leaves.
    state.counters["kept_heap_x_held"] = static_cast<double>(kept) / static_cast<double>(held);
    state.counters["peak_x_kept"] = kept > 0 ? static_cast<double>(worst) / static_cast<double>(kept) : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(held));
    unlink(path.c_str());
}

} // namespace

BENCHMARK(BM_SaveFullDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFullDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
