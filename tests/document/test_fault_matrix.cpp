// The fault matrix: one row per way the line, the SC or the disk can fail,
// played against the simulated SC on the virtual clock with messages coming
// in and a report going out, each row checked for the same things: every
// submission taken by the SC as expected and accepted in the end (requeued
// at the next connection when it was not), every message the SC handed over
// filed once and only once, nothing left in flight, the timers in step with
// the link, the lists bounded, and the user told what happened.

#include "document/VeltraxDoc.h"
#include "packets/PacketTypeTable.h"
#include "support/DeliveryRig.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

struct FaultRig : DeliveryRig {
    explicit FaultRig(const CSimulatedSc::Config& config) : DeliveryRig(config, kViewReceiveLog) {}

    // n messages the SC holds for the DTE, each with a body of its own.
    void Deliver(int n)
    {
        for (int i = 0; i < n; ++i) {
            ScObMessage m;
            m.body = "message " + std::to_string(m_nextMessage++);
            sc.DeliverMessage(m);
        }
    }
    void Settle() { h.RunFor(120000); }
    // How often the user was shown text (a box or a notice) containing part.
    int Told(const std::string& part)
    {
        int n = 0;
        for (const CTestUi::Message& m : h.Ui().Messages())
            n += m.text.find(part) != std::string::npos;
        for (const std::string& notice : h.Ui().Notices())
            n += notice.find(part) != std::string::npos;
        return n;
    }

    std::unique_ptr<TempDir> dir;  // for the rows that write files

private:
    int m_nextMessage = 0;
};

CSimulatedSc::Config Unnumbered() { return {}; }

// The link as it stands: nothing in flight without its timer, the hold
// timer running exactly while packets are held, the poll while connected,
// and the lists within bounds.
void ExpectLinkInStep(FaultRig& r, const char* when)
{
    SCOPED_TRACE(when);
    CVeltraxDoc& doc = r.Doc();
    const CTestUi& ui = r.Ui();
    if (!doc.GetPort().IsOpen()) {
        EXPECT_TRUE(doc.GetSendQueue().empty());
        EXPECT_TRUE(doc.GetHoldList().empty());
        EXPECT_FALSE(ui.IsTimerRunning(kRetryTimer));
        EXPECT_FALSE(ui.IsTimerRunning(kHoldTimer));
        EXPECT_FALSE(ui.IsTimerRunning(kPollTimer));
        return;
    }
    EXPECT_TRUE(ui.IsTimerRunning(kPollTimer));
    if (doc.GetLinkState().IsTransmitting()) {
        EXPECT_TRUE(ui.IsTimerRunning(kRetryTimer)) << "a packet in flight with nothing to repeat it";
    }
    EXPECT_EQ(ui.IsTimerRunning(kHoldTimer), !doc.GetHoldList().empty());
    EXPECT_LE(doc.GetSendQueue().size() + doc.GetHoldList().size(), 16u);
    EXPECT_LE(doc.GetLogs().List(kIbQueue).size(), 255u);
}

struct FaultRow {
    const char* name;
    CSimulatedSc::Config config;
    // The fault, with messages and a report on the way.
    std::function<void(FaultRig&)> play;
    // The fault is over (the line comes back, the disk has room again).
    std::function<void(FaultRig&)> heal;
    std::vector<uint8_t> taken;     // the report tags the SC took, in order
    int filed;                      // messages in the Receive Log in the end
    std::vector<std::string> told;  // what the user must have been shown
    int toldAtMost = 0;             // and at most this often each (0: any)
};

// Connects, with two messages waiting and the report tagged 1 submitted
// while fault() is switched on.
void Traffic(FaultRig& r, const std::function<void()>& fault)
{
    ASSERT_TRUE(r.Connect());
    r.Deliver(2);
    r.SubmitReport(1, fault);
    r.Settle();
}

std::vector<FaultRow> Rows()
{
    std::vector<FaultRow> rows = {
        {"silent SC during set-up", Unnumbered(),
         [](FaultRig& r) {
             r.sc.SetSilent(true);
             EXPECT_FALSE(r.Connect());
             r.sc.SetSilent(false);
             Traffic(r, {});
         },
         {}, {1}, 2, {"Fail to read SC Status\nTry again"}},
        {"silent SC mid-session", Unnumbered(),
         [](FaultRig& r) { Traffic(r, [&r] { r.sc.SetSilent(true); }); },
         [](FaultRig& r) { r.sc.SetSilent(false); }, {1}, 2, {"Error!! Retry Failed"}},
    };
    for (int lost = 1; lost <= 6; ++lost) {
        static std::vector<std::string> names;
        names.push_back(std::to_string(lost) + " acknowledgments lost");
        rows.push_back({names.back().c_str(), Unnumbered(),
                        [lost](FaultRig& r) { Traffic(r, [&r, lost] { r.sc.LoseAcks(lost); }); },
                        {},
                        {1}, 2,
                        lost < 6 ? std::vector<std::string>{} : std::vector<std::string>{"Error!! Retry Failed"}});
    }
    std::vector<FaultRow> more = {
        {"6 acknowledgments lost, numbered", NumberedSc(),
         [](FaultRig& r) { Traffic(r, [&r] { r.sc.LoseAcks(6); }); }, {}, {1}, 2, {"Error!! Retry Failed"}},
        {"Buffer unavailable once", Unnumbered(),
         [](FaultRig& r) { Traffic(r, [&r] { r.sc.AnswerBufferUnavailable(1); }); }, {}, {1}, 2, {}},
        {"Buffer unavailable 4 times", Unnumbered(),
         [](FaultRig& r) {
             Traffic(r, [&r] { r.sc.AnswerBufferUnavailable(4); });
             r.Settle();
         },
         {}, {1}, 2, {}},
        {"bad checksums from the SC, unnumbered", Unnumbered(),
         [](FaultRig& r) {
             Traffic(r, [&r] { r.sc.CorruptNextPacket(); });
             r.sc.CorruptNextPacket();
             r.Deliver(1);
             r.Settle();
         },
         {}, {1}, 3, {}},
        {"bad checksums from the SC, numbered", NumberedSc(),
         [](FaultRig& r) {
             Traffic(r, [&r] { r.sc.CorruptNextPacket(); });
             r.sc.CorruptNextPacket();
             r.Deliver(1);
             r.Settle();
         },
         {}, {1}, 3, {}},
        // Unnumbered, a repetition is the SC's next attempt at a packet whose
        // acknowledgment it missed (a byte-for-byte copy with attempt 0 is a
        // new packet there).
        {"repeated packets, unnumbered", Unnumbered(),
         [](FaultRig& r) {
             Traffic(r, [&r] { r.sc.LoseDteAcks(1); });
             r.sc.LoseDteAcks(2);
             r.Deliver(1);
             r.Settle();
         },
         {}, {1}, 3, {}},
        {"repeated packets, numbered", NumberedSc(),
         [](FaultRig& r) {
             Traffic(r, [&r] {
                 r.sc.RepeatNextPacket();
                 r.sc.LoseDteAcks(1);
             });
             r.sc.RepeatNextPacket();
             r.Deliver(1);
             r.Settle();
         },
         {}, {1}, 3, {}},
        {"an unknown packet type, unnumbered", Unnumbered(),
         [](FaultRig& r) { Traffic(r, [&r] { r.sc.SendUnknownPacket(); }); }, {}, {1}, 2, {}},
        {"an unknown packet type, numbered", NumberedSc(),
         [](FaultRig& r) { Traffic(r, [&r] { r.sc.SendUnknownPacket(); }); }, {}, {1}, 2, {}},
        {"clear-to-send low while sending", Unnumbered(),
         [](FaultRig& r) { Traffic(r, [&r] { r.sc.HoldCtsLow(true); }); },
         [](FaultRig& r) {
             r.sc.HoldCtsLow(false);
             r.h.RunFor(100);  // the line follows the SC
         },
         {1}, 2, {"SC isn't active\nConfirm power"}},
        {"the device lost mid-frame", Unnumbered(),
         [](FaultRig& r) {
             Traffic(r, {});
             // The first bytes of an OB Message, then the device is gone.
             r.sc.WriteRaw({0x05, 0x0C, 0x2E, 0x00, 0x01, 0x01, 0x00});
             r.h.Pump();
             r.h.Line().Unplug();
             r.h.RunFor(1000);
             EXPECT_FALSE(r.Doc().GetPort().IsOpen());
             r.Deliver(1);
         },
         [](FaultRig& r) { r.h.Line().Replug(); }, {1}, 3, {"was disconnected"}, 1},
        {"the device lost mid-dialog", Unnumbered(),
         [](FaultRig& r) {
             ASSERT_TRUE(r.Connect());
             r.Deliver(2);
             r.Settle();
             r.Ui().QueueReport([&r](ComposedReport& report, CTestUi&) {
                 report.userData = {1, 2, 3, 4, 5, 6};
                 r.h.Line().Unplug();
                 r.h.RunFor(1000);  // the dialog's own loop goes on meanwhile
                 return true;
             });
             r.Doc().OnMailReport();
         },
         [](FaultRig& r) { r.h.Line().Replug(); }, {}, 2, {"was disconnected", kConnectionEndedText}, 1},
        {"a length field of 65,535 followed by silence", Unnumbered(),
         [](FaultRig& r) {
             ASSERT_TRUE(r.Connect());
             r.sc.WriteRaw({0x05, 0x0C, 0xFF, 0xFF});
             r.sc.SetSilent(true);
             r.h.RunFor(20000);
             r.sc.SetSilent(false);
             r.Deliver(2);
             r.SubmitReport(1);
             r.Settle();
         },
         {}, {1}, 2, {}},
        {"a flood of random bytes", Unnumbered(),
         [](FaultRig& r) {
             ASSERT_TRUE(r.Connect());
             std::mt19937 random(13);
             std::vector<uint8_t> noise(64 * 1024);
             for (uint8_t& b : noise)
                 b = static_cast<uint8_t>(random());
             r.sc.WriteRaw(noise);
             r.h.RunFor(1000);
             r.Deliver(2);
             r.SubmitReport(1);
             r.Settle();
         },
         {}, {1}, 2, {}},
        {"the SC restarting mid-session", NumberedSc(),
         [](FaultRig& r) {
             ASSERT_TRUE(r.Connect());
             r.Deliver(1);
             r.Settle();
             ASSERT_EQ(r.Doc().GetLogs().List(kReceiveLog).size(), 1u);
             // Its numbering starts again, twice: its first packet after the
             // first restart is the Status telling of a message waiting
             // (number 1); then it restarts again, and the message goes out
             // with number 1 once more.
             r.sc.Restart();
             r.Deliver(1);
             const size_t before = r.sc.Log().size();
             ASSERT_TRUE(r.h.RunUntil(
                 [&] {
                     for (size_t i = before; i < r.sc.Log().size(); ++i)
                         if (r.sc.Log()[i].kind == ScLogEntry::Kind::Sent && r.sc.Log()[i].bytes.size() > 1 &&
                             r.sc.Log()[i].bytes[1] == 0x05)
                             return true;
                     return false;
                 },
                 30000));
             r.sc.Restart();
             r.Settle();
             EXPECT_EQ(r.Doc().GetLogs().List(kReceiveLog).size(), 2u);
             r.SubmitReport(1);
             r.Settle();
         },
         {}, {1}, 2, {}},
        {"the disk full while the traffic log and the journal are written", Unnumbered(),
         [](FaultRig& r) {
             r.dir = std::make_unique<TempDir>();
             ASSERT_TRUE(r.Doc().OnSaveDocument(*r.dir / "field.crv"));
             std::string error;
             ASSERT_TRUE(r.Doc().OpenLogFile(*r.dir / "traffic.log", &error)) << error;
             // No file of this process grows past 1 KB from now on.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{1024, RLIM_INFINITY};
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 1024;
             setrlimit(RLIMIT_FSIZE, &limit);
             ASSERT_TRUE(r.Connect());
             r.Deliver(30);
             r.SubmitReport(1);
             r.Settle();
             // What the journal could not take was not acknowledged: the SC
             // still holds it, and the status bar says why.
             EXPECT_LT(r.Doc().GetLogs().List(kReceiveLog).size(), 30u);
             EXPECT_GT(r.sc.HeldOutboundCount(), 0u);
             EXPECT_EQ(r.Doc().GetStatusPaneText(), "Not acknowledging: journal cannot be written");
         },
         [](FaultRig& r) {
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = limit.rlim_max;
             setrlimit(RLIMIT_FSIZE, &limit);
             std::signal(SIGXFSZ, SIG_DFL);
             EXPECT_EQ(r.Told("receive journal"), 1);
             // Told as notices: no box held the acknowledgments up.
             for (const CTestUi::Message& m : r.h.Ui().Messages())
                 EXPECT_EQ(m.text.find("receive journal"), std::string::npos) << m.text;
         },
         {1}, 30, {"receive journal", "traffic.log"}, 1},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

class FaultMatrix : public ::testing::TestWithParam<FaultRow> {};

TEST_P(FaultMatrix, NothingLostNothingTwiceNothingStuckAndTheUserTold)
{
    const FaultRow& row = GetParam();
    FaultRig r(row.config);
    row.play(r);
    ExpectLinkInStep(r, "during the fault");
    if (row.heal)
        row.heal(r);
    // The next connection, with the fault gone: what was not accepted goes
    // again, what the SC still holds comes over.
    if (r.Doc().GetPort().IsOpen())
        r.Doc().ClosePort();
    ASSERT_TRUE(r.Connect());
    r.Settle();
    ExpectLinkInStep(r, "after the next connection");

    // Every submission taken as expected, and accepted.
    EXPECT_EQ(r.TakenTags(), row.taken);
    for (const CSendLog& record : r.Doc().GetLogs().SendRecords())
        EXPECT_TRUE(record.m_accepted) << "a submission never accepted";
    // Nothing in flight, nothing held.
    EXPECT_TRUE(r.Doc().GetSendQueue().empty());
    EXPECT_TRUE(r.Doc().GetHoldList().empty());
    EXPECT_FALSE(r.Ui().IsTimerRunning(kRetryTimer));
    // Every message the SC handed over filed once, and nothing else.
    std::map<std::vector<uint8_t>, int> filed;
    for (const auto& p : r.Doc().GetLogs().List(kReceiveLog))
        ++filed[std::vector<uint8_t>(p->GetData(5), p->GetData(5) + p->GetLength() - 7)];
    for (const auto& [payload, count] : filed)
        EXPECT_EQ(count, 1) << "a message filed twice";
    for (const std::vector<uint8_t>& payload : r.sc.DeliveredPayloads())
        EXPECT_EQ(filed.count(payload), 1u) << "a message the SC handed over is not in the Receive Log";
    EXPECT_EQ(r.Doc().GetLogs().List(kReceiveLog).size(), static_cast<size_t>(row.filed));
    EXPECT_EQ(r.Doc().GetLogs().RcvRecords().size(), r.Doc().GetLogs().List(kReceiveLog).size());
    EXPECT_EQ(r.sc.HeldOutboundCount(), 0u);
    // The user told.
    for (const std::string& text : row.told) {
        EXPECT_GE(r.Told(text), 1) << "never told: " << text;
        if (row.toldAtMost) {
            EXPECT_LE(r.Told(text), row.toldAtMost) << "told more than once: " << text;
        }
    }
}

std::string RowName(const ::testing::TestParamInfo<FaultRow>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(Rows()), RowName);

} // namespace
