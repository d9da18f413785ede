// Killed while receiving: a child process runs a document on a real
// pseudo-terminal against the simulated SC, which this process plays on the
// other side, and is killed with SIGKILL at a random moment of the traffic.
// Every message the SC saw acknowledged (and so forgot) must be in the
// document opened afterwards and recovered from its journal, and none twice.
//
// CORVANE_KILL_RUNS sets the number of kills (300 by default; a longer run
// outside the test suite: CORVANE_KILL_RUNS=5000 test_document
// --gtest_filter=JournalKill.*).
//
// The second test kills the child while a message is on its way (sent by the
// SC, its acknowledgment not yet back), then connects again to the same SC,
// which sends what it still holds: every message must end up in the
// document exactly once. CORVANE_INFLIGHT_KILLS sets how many kills with a
// message in flight it makes (50 by default).

#include "document/DocumentFile.h"
#include "serial/FrameAssembler.h"
#include "document/VeltraxDoc.h"
#include "support/DocHarness.h"
#include "support/RealTimeHarness.h"
#include "support/TempDir.h"
#include "tools/scsim/PtyAdapter.h"
#include "tools/scsim/SimulatedSc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMessages = 12;

int Count(const char* variable, int otherwise)
{
    const char* value = std::getenv(variable);
    return value && std::atoi(value) > 0 ? std::atoi(value) : otherwise;
}

int Runs() { return Count("CORVANE_KILL_RUNS", 300); }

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

// An empty document saved at path and the SC's pseudo-terminal opened;
// false (the test failed) when there is no pseudo-terminal.
bool PrepareRun(const std::string& path, CPtyAdapter& pty)
{
    CDocumentFileData empty;
    std::string error;
    EXPECT_TRUE(SaveDocumentFile(path, empty, error)) << error;
    if (pty.Open(&error))
        return true;
    ADD_FAILURE() << "no pseudo-terminal: " << error;
    return false;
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
    CPtyAdapter pty;
    if (!PrepareRun(path, pty))
        return result;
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

// One kill aimed at a message in flight, and the next connection.
struct InFlightRun {
    bool inFlight = false;  // the kill came between a message and its acknowledgment
    size_t delivered = 0;
    bool lost = false, twice = false;
};

InFlightRun KillInFlightAndReconnect(std::mt19937& random)
{
    InFlightRun result;
    TempDir dir;
    const std::string path = dir / "field.crv";
    CPtyAdapter pty;
    if (!PrepareRun(path, pty))
        return result;
    CSimulatedSc::Config config;
    config.numbered = random() % 2 == 0;
    // The SC repeats what is not acknowledged soon, so that the next
    // connection does not wait long for it.
    config.retransmitMs = 60;
    CSimulatedSc sc(config);
    constexpr int kSent = 6;
    for (int i = 0; i < kSent; ++i) {
        ScObMessage m;
        m.body = "message " + std::to_string(i) + " of " + std::to_string(random());
        sc.DeliverMessage(m);
    }
    // The messages the SC has written, by payload, as they go out.
    CFrameAssembler written(FrameSender::Sc);
    std::vector<std::vector<uint8_t>> sent;
    sc.SetOutput([&](const uint8_t* bytes, size_t count) {
        pty.Write(bytes, count);
        for (size_t i = 0; i < count; ++i)
            if (written.PutRxByte(bytes[i]) && written.GetFrame()[1] == 0x0C) {
                const uint8_t* f = written.GetFrame();
                sent.emplace_back(f + 5, f + written.GetFrameLength() - 2);
            }
    });
    const auto start = std::chrono::steady_clock::now();
    auto elapsedMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    auto pump = [&](int waitMs) {
        uint8_t buffer[256];
        const long n = pty.Read(buffer, sizeof buffer, waitMs);
        if (n > 0)
            sc.Receive(buffer, static_cast<size_t>(n));
        sc.AdvanceTo(elapsedMs());
    };

    // Killed a moment after the SC wrote a message: before the child kept
    // it, between keeping it and acknowledging it, or just after.
    const size_t target = 1 + random() % (kSent - 1);
    const auto extra = std::chrono::microseconds(random() % 1500);
    const pid_t child = ::fork();
    if (child == 0)
        ReceiveUntilKilled(path, pty.GetSlavePath());
    std::chrono::steady_clock::time_point killAt{};
    bool killing = false;
    while (elapsedMs() < 15000) {
        pump(1);
        if (!killing && sent.size() >= target) {
            killing = true;
            killAt = std::chrono::steady_clock::now() + extra;
        }
        if (killing && std::chrono::steady_clock::now() >= killAt)
            break;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    for (uint8_t buffer[256]; pty.Read(buffer, sizeof buffer, 0) > 0;)
        ;
    // Acknowledgments the child wrote before it died count (they were read
    // above only when they came whole); what the SC holds is in flight.
    result.inFlight = !sent.empty() && std::find(sc.DeliveredPayloads().begin(), sc.DeliveredPayloads().end(),
                                                 sent.back()) == sc.DeliveredPayloads().end();

    // The next connection: recovery answered Yes, then everything the SC
    // still holds comes over. The SC runs on a thread of its own meanwhile,
    // since the document's modal waits run loops of their own.
    {
        std::atomic<bool> stop{false};
        std::atomic<size_t> held{sc.HeldOutboundCount()};
        std::thread scThread([&] {
            while (!stop) {
                pump(1);
                held = sc.HeldOutboundCount();
            }
        });
        CRealTimeHarness h;
        h.UseDevice(1, pty.GetSlavePath());
        const bool opened = h.Doc().OnOpenDocument(path) && h.Doc().OpenPort();
        EXPECT_TRUE(opened) << "the next connection did not open";
        const bool done =
            opened && h.RunUntil([&] { return held == 0 && h.Doc().GetSendQueue().empty(); }, 10000);
        EXPECT_TRUE(done) << "the SC still holds " << held << " messages";
        h.Doc().ClosePort();
        stop = true;
        scThread.join();
        EXPECT_TRUE(h.Doc().OnSaveDocument(path));
    }
    CDocumentFileData data;
    std::string error;
    EXPECT_TRUE(LoadDocumentFile(path, data, error)) << error;
    std::map<std::vector<uint8_t>, int> inDocument;
    for (const auto& p : data.receiveLog)
        ++inDocument[ReceivedPayload(*p)];
    for (const auto& [payload, count] : inDocument)
        result.twice |= count != 1;
    if (result.twice && std::getenv("CORVANE_KILL_VERBOSE")) {
        for (const ScLogEntry& e : sc.Log())
            std::printf("%6lld %d %s\n", static_cast<long long>(e.timeMs), static_cast<int>(e.kind), e.text.c_str());
    }
    for (const std::vector<uint8_t>& payload : sc.DeliveredPayloads())
        result.lost |= inDocument.count(payload) != 1;
    result.delivered = sc.DeliveredPayloads().size();
    EXPECT_EQ(result.delivered, static_cast<size_t>(kSent));
    return result;
}

TEST(JournalKill, AMessageInFlightAtAKillIsFiledOnceAfterTheNextConnection)
{
    std::mt19937 random(20270104);
    const int wanted = Count("CORVANE_INFLIGHT_KILLS", 50);
    int kills = 0, inFlight = 0, lost = 0, twice = 0;
    // Not every kill lands with a message in flight: enough are made for the
    // count, within a bound.
    while (inFlight < wanted && kills < 20 * wanted && !HasFailure()) {
        const InFlightRun r = KillInFlightAndReconnect(random);
        ++kills;
        inFlight += r.inFlight;
        lost += r.lost;
        twice += r.twice;
        EXPECT_FALSE(r.lost) << "an acknowledged message is lost (kill " << kills << ")";
        EXPECT_FALSE(r.twice) << "a message filed twice (kill " << kills << ", in flight " << r.inFlight << ")";
    }
    EXPECT_GE(inFlight, wanted);
    std::printf("%d kills, %d with a message in flight: %d runs lost a message, %d filed one twice\n", kills,
                inFlight, lost, twice);
}

} // namespace
