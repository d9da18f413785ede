// One note of the receive journal as the receive path makes it before an
// acknowledgment: a 46-byte OB Message appended with one write and one
// fdatasync to a journal on the disk ($TMPDIR or /tmp). Wall time per note.

#include "document/ReceiveJournal.h"
#include "packets/Pkt.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void BM_JournalNoteReceived(benchmark::State& state)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-bench-journal-XXXXXX";
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no folder for the journal");
        return;
    }
    const std::string doc = dir + "/bench.crv";
    std::vector<uint8_t> payload(39, 0x41);
    CPkt message(kScStart, 0x0C, 46, payload.data());
    CReceiveJournal journal([] { return std::time_t{1700000000}; });
    journal.SetDocument(doc);
    long notes = 0;
    for (auto _ : state) {
        if (!journal.NoteReceived(message, 1700000000)) {
            state.SkipWithError(journal.TakeFailure().c_str());
            break;
        }
        // Started afresh now and then, so that the file stays small.
        if (++notes % 4096 == 0) {
            state.PauseTiming();
            journal.End();
            state.ResumeTiming();
        }
    }
    journal.End();
    ::rmdir(dir.c_str());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_JournalNoteReceived)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
