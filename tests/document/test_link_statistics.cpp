// The link statistics: the counting itself on a clock of the test's own, then
// as the link and the document feed it on the virtual clock, against a
// scripted far end and against the simulated SC.

#include "document/LinkStatistics.h"

#include "document/VeltraxDoc.h"
#include "packets/ControlPackets.h"
#include "support/Frames.h"
#include "support/LinkFixture.h"
#include "support/MailSteps.h"
#include "support/SimScRig.h"

#include <gtest/gtest.h>

namespace {

using Sample = CLinkStatistics::Sample;

TEST(LinkStatistics, MedianAndWorst)
{
    struct Case {
        std::vector<uint64_t> durations;
        uint64_t median;
        uint64_t worst;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{700}, 700, 700},
        {{900, 100}, 100, 900},
        {{300, 100, 200}, 200, 300},
        {{5, 40, 10, 20}, 10, 40},
    };
    for (const Case& c : cases) {
        std::vector<Sample> samples;
        for (uint64_t d : c.durations)
            samples.push_back({0, d});
        const CLinkStatistics::Timing t = CLinkStatistics::Summarize(samples);
        EXPECT_EQ(t.count, c.durations.size());
        EXPECT_EQ(t.medianMs, c.median);
        EXPECT_EQ(t.worstMs, c.worst);
    }
}

struct OwnClock : ::testing::Test {
    OwnClock() { stats.SetClock([this] { return now; }); }
    uint64_t now = 1000;
    CLinkStatistics stats;
};

TEST_F(OwnClock, SubmissionTimesFollowTheirOwnSubmission)
{
    stats.OnSubmitted(7);
    now += 400;
    stats.OnSubmitted(8);
    now += 100;
    stats.OnAccepted(7);  // 500 after its submission
    stats.OnAccepted(8);  // 100
    stats.OnAccepted(8);  // again: nothing more
    stats.OnAccepted(9);  // never submitted in this session: no time
    now += 2000;
    stats.OnNotification(8, 1, 15);  // Gwy Ack: 2100
    now += 1000;
    stats.OnNotification(8, 2, 15);  // Recipient Ack: 3100
    stats.OnNotification(7, 1, 1);   // a refusal counts, but is no acknowledgment
    stats.OnNotification(7, 0, 15);  // the satellite's: counted, not timed

    EXPECT_EQ(stats.Submissions(), 2u);
    ASSERT_EQ(stats.AcceptanceSamples().size(), 2u);
    EXPECT_EQ(stats.AcceptanceSamples()[0].submittedMs, 0u);
    EXPECT_EQ(stats.AcceptanceSamples()[0].durationMs, 500u);
    EXPECT_EQ(stats.AcceptanceSamples()[1].submittedMs, 400u);
    EXPECT_EQ(stats.AcceptanceSamples()[1].durationMs, 100u);
    EXPECT_EQ(stats.Acceptance().worstMs, 500u);
    EXPECT_EQ(stats.GatewayAck().count, 1u);
    EXPECT_EQ(stats.GatewayAck().medianMs, 2100u);
    EXPECT_EQ(stats.Delivery().count, 1u);
    EXPECT_EQ(stats.Delivery().worstMs, 3100u);
    EXPECT_EQ(stats.NotificationAcks(), (std::array<uint64_t, 4>{1, 1, 1, 0}));
    EXPECT_EQ(stats.NotificationNacks(), (std::array<uint64_t, 4>{0, 1, 0, 0}));

    // A repeated acknowledgment of a submission already timed adds nothing.
    stats.OnNotification(8, 2, 15);
    EXPECT_EQ(stats.Delivery().count, 1u);
}

TEST_F(OwnClock, WaitingSubmissionsAreBounded)
{
    for (uint64_t id = 1; id <= CLinkStatistics::kMaxPending + 5; ++id)
        stats.OnSubmitted(id);
    now += 10;
    for (uint64_t id = 1; id <= CLinkStatistics::kMaxPending + 5; ++id)
        stats.OnAccepted(id);
    // The five oldest were forgotten; the rest are timed.
    EXPECT_EQ(stats.Acceptance().count, CLinkStatistics::kMaxPending);
    EXPECT_EQ(stats.Acceptance().worstMs, 10u);
}

TEST_F(OwnClock, ResetStartsANewSession)
{
    stats.OnPacketReceived(0x0B);
    stats.OnAckSent(0);
    stats.OnHeld();
    stats.OnSubmitted(1);
    const uint64_t generation = stats.Generation();
    now += 5000;
    EXPECT_EQ(stats.SessionMs(), 5000u);
    stats.Reset();
    EXPECT_NE(stats.Generation(), generation);
    EXPECT_EQ(stats.SessionMs(), 0u);
    EXPECT_EQ(stats.PacketsIn() + stats.PacketsOut() + stats.Holds() + stats.Submissions(), 0u);
    // The submission from before is forgotten with the rest.
    stats.OnAccepted(1);
    EXPECT_EQ(stats.Acceptance().count, 0u);
}

// ---------------------------------------------------------------------------
// Fed by the link.

// The document's statistics run on the seam's steady clock: the harness's
// virtual time.
struct LinkStatisticsFeed : LinkFixture {
    const CLinkStatistics& Stats() { return Doc().GetLinkStats(); }
};

TEST_F(LinkStatisticsFeed, SixTransmissionsAreOneOutFiveRepeatsAndADrop)
{
    Queue(1);
    Doc().SendNextPacket(false);
    ASSERT_TRUE(h.RunUntil([&] { return Ui().CountMessages("Error!! Retry Failed") == 1; }, 60000));
    const CLinkStatistics::TypeCounts& comm = Stats().ByType()[CCommCmdPkt::kType];
    EXPECT_EQ(comm.out, 1u);
    EXPECT_EQ(comm.retransmitted, 5u);
    EXPECT_EQ(Stats().Retransmissions(), 5u);
    EXPECT_EQ(Stats().DropsAfterRetries(), 1u);
    EXPECT_EQ(Stats().PacketsIn(), 0u);
}

TEST_F(LinkStatisticsFeed, AcknowledgmentsBothWaysHoldsAndPacketsIn)
{
    Far().SetAutoAck(-1);
    Queue(1);
    Doc().SendNextPacket(false);
    h.Pump();
    // Invalid checksum: sent again at once, which is a repetition.
    FarSends(AckFrame(CLinkAckPkt::kInvalidChecksum));
    // Buffer unavailable: held, then sent again from the hold list.
    FarSends(AckFrame(CLinkAckPkt::kBufferUnavailable));
    h.RunFor(kHoldPeriodMs + 100);
    FarSends(AckFrame(CLinkAckPkt::kNoError));
    // A code the link does not know, and a late acknowledgment.
    FarSends(AckFrame(9));
    FarSends(AckFrame(CLinkAckPkt::kNoError));
    // From the SC: a delivery (acknowledged "No error"), its repetition
    // (acknowledged again) and a frame with a bad checksum (not answered in
    // unnumbered mode).
    FarSends(UserCommandFrame(0, 1));
    FarSends(UserCommandFrame(0, 1));
    FarSends(WithBadChecksum(UserCommandFrame(0, 2)));

    // Released from the hold list it is put on the line anew.
    const CLinkStatistics::TypeCounts& comm = Stats().ByType()[CCommCmdPkt::kType];
    EXPECT_EQ(comm.out, 2u);
    EXPECT_EQ(comm.retransmitted, 1u);
    EXPECT_EQ(Stats().Holds(), 1u);
    CLinkStatistics::CodeCounts received{};
    received[0] = 2;
    received[1] = 1;
    received[2] = 1;
    received[CLinkStatistics::kOtherCode] = 1;
    EXPECT_EQ(Stats().AcksReceived(), received);
    CLinkStatistics::CodeCounts sent{};
    sent[0] = 2;  // the delivery and its repetition (0 in unnumbered mode)
    EXPECT_EQ(Stats().AcksSent(), sent);
    EXPECT_EQ(Stats().ByType()[CLinkAckPkt::kType].in, 5u);
    EXPECT_EQ(Stats().ByType()[CLinkAckPkt::kType].out, 2u);
    EXPECT_EQ(Stats().ByType()[0x0D].in, 3u);  // User Command, whole or not
    EXPECT_EQ(Stats().PacketsIn(), 8u);
    EXPECT_EQ(Stats().DropsAfterRetries(), 0u);
}

// ---------------------------------------------------------------------------
// A session with the simulated SC: submissions through the Mail command.

struct SimStatistics : SimScTest {
    SimStatistics() : SimScTest(kViewSendLog) {}
    const CLinkStatistics& Stats() { return Doc().GetLinkStats(); }
};

TEST_F(SimStatistics, AcceptanceAndDeliveryTimesOfASubmission)
{
    sc.Params().Set("S06", "4");  // the recipient's acknowledgment
    ASSERT_TRUE(Doc().OpenPort());
    h.RunFor(1000);
    uint64_t submitted = 0;
    const auto write = WriteGlobalGram("stats");
    Ui().QueueGlobalGram([&](ComposedGlobalGram& g, CTestUi& ui) {
        submitted = h.Now();
        return write(g, ui);
    });
    Doc().OnMailGlobalGram();
    ASSERT_EQ(Doc().GetLogs().SendRecords().size(), 1u);
    const CSendLog& record = Doc().GetLogs().SendRecords()[0];
    ASSERT_TRUE(h.RunUntil([&] { return record.m_accepted; }, 10000));
    const uint64_t accepted = h.Now();
    ASSERT_TRUE(h.RunUntil([&] { return record.GetReceiveAckText() == "Gwy Ack"; }, 60000));
    const uint64_t gateway = h.Now();
    ASSERT_TRUE(h.RunUntil([&] { return record.GetReceiveAckText() == "Recipient Ack"; }, 60000));
    const uint64_t delivered = h.Now();

    EXPECT_EQ(Stats().Submissions(), 1u);
    // The session started with the document, at virtual time 0.
    EXPECT_EQ(Stats().SessionMs(), h.Now());
    EXPECT_EQ(Stats().AcceptanceSamples().at(0).submittedMs, submitted);
    EXPECT_EQ(Stats().Acceptance().medianMs, accepted - submitted);
    EXPECT_EQ(Stats().GatewayAck().medianMs, gateway - submitted);
    EXPECT_EQ(Stats().Delivery().medianMs, delivered - submitted);
    EXPECT_EQ(Stats().Delivery().worstMs, delivered - submitted);
    EXPECT_GE(delivered - gateway, static_cast<uint64_t>(sc.GetConfig().recipientDelayMs));
    EXPECT_EQ(Stats().ByType()[0x0B].in, 3u);  // satellite, gateway, recipient
    EXPECT_EQ(Stats().Retransmissions(), 0u);
    EXPECT_EQ(Stats().ByType()[Doc().GetLogs().List(kSendLog)[0]->GetType()].out, 1u);
}

} // namespace
