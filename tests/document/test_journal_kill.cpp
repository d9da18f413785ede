// Killed while receiving: a child process runs a document on a real
// pseudo-terminal against the simulated SC, which this process plays on the
// other side, and is killed with SIGKILL at a random moment of the traffic.
// Every message the SC saw acknowledged (and so forgot) must be in the
// document opened afterwards and recovered from its journal, and none twice.
//
// CORVANE_KILL_RUNS sets the number of kills (300 by default; a longer run
// outside the test suite: CORVANE_KILL_RUNS=5000 test_document
// --gtest_filter=JournalKill.*).

#include "document/DocumentFile.h"
#include "document/VeltraxDoc.h"
#include "support/DocHarness.h"
#include "support/RealTimeHarness.h"
#include "support/TempDir.h"
#include "tools/scsim/PtyAdapter.h"
#include "tools/scsim/SimulatedSc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMessages = 12;

int Runs()
{
    const char* runs = std::getenv("CORVANE_KILL_RUNS");
    return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 300;
}

// The child: open the document, connect, receive until killed.
[[noreturn]] void ReceiveUntilKilled(const std::string& path, const std::string& device)
{
    {
        CRealTimeHarness h;
        h.UseDevice(1, device);
        if (!h.Doc().OnOpenDocument(path) || !h.Doc().OpenPort())
            ::_exit(2);
        h.RunFor(20000);
    }
    ::_exit(3);  // never killed: the parent gave up waiting
}

// The payload of a received frame: between the 5-byte header and the
// checksum.
std::vector<uint8_t> ReceivedPayload(const CPkt& p)
{
    const uint8_t* b = p.GetData(0);
    return std::vector<uint8_t>(b + 5, b + p.GetLength() - 2);
}

struct KillRun {
    size_t acknowledged = 0;  // what the SC saw acknowledged
    size_t recovered = 0;     // in the document afterwards
};

KillRun KillOnce(std::mt19937& random)
{
    KillRun result;
    TempDir dir;
    const std::string path = dir / "field.crv";
    CDocumentFileData empty;
    std::string error;
    EXPECT_TRUE(SaveDocumentFile(path, empty, error)) << error;

    CPtyAdapter pty;
    if (!pty.Open(&error)) {
        ADD_FAILURE() << "no pseudo-terminal: " << error;
        return result;
    }
    CSimulatedSc::Config config;
    config.numbered = random() % 2 == 0;
    CSimulatedSc sc(config);
    for (int i = 0; i < kMessages; ++i) {
        ScObMessage m;
        m.body = "message " + std::to_string(i);
        sc.DeliverMessage(m);
    }
    sc.SetOutput([&pty](const uint8_t* bytes, size_t count) { pty.Write(bytes, count); });

    // Killed after this many acknowledgments, then a little later still.
    const size_t killAfter = random() % kMessages;
    const auto extra = std::chrono::microseconds(random() % 4000);

    const pid_t child = ::fork();
    if (child == 0)
        ReceiveUntilKilled(path, pty.GetSlavePath());
    const auto start = std::chrono::steady_clock::now();
    auto elapsedMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    std::chrono::steady_clock::time_point killAt{};
    bool killing = false;
    uint8_t buffer[256];
    while (true) {
        const long n = pty.Read(buffer, sizeof buffer, 2);
        if (n > 0)
            sc.Receive(buffer, static_cast<size_t>(n));
        sc.AdvanceTo(elapsedMs());
        if (!killing && sc.DeliveredPayloads().size() >= killAfter) {
            killing = true;
            killAt = std::chrono::steady_clock::now() + extra;
        }
        if (killing && std::chrono::steady_clock::now() >= killAt)
            break;
        if (elapsedMs() > 15000) {
            ADD_FAILURE() << "the child received only " << sc.DeliveredPayloads().size() << " messages";
            break;
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    // What reaches the SC after the kill can still be acknowledgments the
    // child wrote before it: they count too.
    for (long n; (n = pty.Read(buffer, sizeof buffer, 0)) > 0;)
        sc.Receive(buffer, static_cast<size_t>(n));

    CDocHarness h;
    EXPECT_TRUE(h.Doc().OnOpenDocument(path));
    std::map<std::vector<uint8_t>, int> inDocument;
    for (const auto& p : h.Doc().GetLogs().List(kReceiveLog))
        ++inDocument[ReceivedPayload(*p)];
    for (const auto& [payload, count] : inDocument)
        EXPECT_EQ(count, 1) << "a message filed twice";
    for (const std::vector<uint8_t>& payload : sc.DeliveredPayloads())
        EXPECT_EQ(inDocument.count(payload), 1u) << "an acknowledged message is lost";
    result.acknowledged = sc.DeliveredPayloads().size();
    result.recovered = h.Doc().GetLogs().List(kReceiveLog).size();
    return result;
}

TEST(JournalKill, EveryMessageTheSCSawAcknowledgedSurvivesAKill)
{
    std::mt19937 random(20241218);
    const int runs = Runs();
    size_t acknowledged = 0, recovered = 0, unacknowledgedKept = 0;
    for (int i = 0; i < runs && !HasFailure(); ++i) {
        const KillRun r = KillOnce(random);
        acknowledged += r.acknowledged;
        recovered += r.recovered;
        if (r.recovered > r.acknowledged)
            unacknowledgedKept += r.recovered - r.acknowledged;
    }
    RecordProperty("runs", runs);
    std::printf("%d kills: %zu messages acknowledged, %zu recovered (%zu on the disk before their "
                "acknowledgment reached the SC)\n",
                runs, acknowledged, recovered, unacknowledgedKept);
}

} // namespace
