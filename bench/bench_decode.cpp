// Decoding and rendering a mixed capture as the traffic log and the list
// views do: every packet kind, built into a byte stream, cut into frames,
// typed by the factory, summarised and described.

#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"
#include "serial/FrameAssembler.h"
#include "bench/MixedCapture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void BM_DecodeAndRenderMixedCapture(benchmark::State& state)
{
    auto packets = bench::MixedCapture();
    std::vector<uint8_t> stream;
    for (const auto& p : packets)
        stream.insert(stream.end(), p.begin(), p.end());
    auto assembler = std::make_unique<CFrameAssembler>();
    size_t frames = 0;
    for (auto _ : state) {
        for (uint8_t b : stream) {
            if (!assembler->PutRxByte(b))
                continue;
            const uint8_t* f = assembler->GetFrame();
            uint32_t n = static_cast<uint32_t>(assembler->GetFrameLength());
            std::unique_ptr<CPkt> p = CreatePacket(n, f, f[1]);
            // What the traffic log writes and the list view shows.
            std::string entry = p->HexDump();
            entry += GetPacketTypeName(p->GetType());
            entry += p->Describe(true, false);
            uint8_t ref = 0;
            benchmark::DoNotOptimize(p->GetMhaRefNum(ref));
            std::string row = p->GetKindName() + p->GetAddressSummary() + p->GetSubjectSummary();
            benchmark::DoNotOptimize(entry.data());
            benchmark::DoNotOptimize(row.data());
            ++frames;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["packets_per_capture"] = static_cast<double>(packets.size());
}
BENCHMARK(BM_DecodeAndRenderMixedCapture);

} // namespace

BENCHMARK_MAIN();
