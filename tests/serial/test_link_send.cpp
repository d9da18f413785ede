// The sending side of the link (CLink on its own): stop and wait, the SC's
// acknowledgment codes, repetition, the hold list and packets that await a
// reply.

#include "support/LinkHarness.h"

#include "packets/ControlPackets.h"
#include "support/Frames.h"
#include "support/LinkFixture.h"

#include <gtest/gtest.h>


namespace {

class LinkSend : public ::testing::Test {
protected:
    LinkSend() { EXPECT_TRUE(h.OpenPort()); }

    CLink& Link() { return h.Link(); }
    CTestUi& Ui() { return h.Ui(); }
    CScriptedFarEnd& Far() { return h.Far(); }

    // A Communication Command 18 whose first value byte is tag (it awaits no
    // reply) at the end of the send queue.
    const CPkt* Queue(uint8_t tag) { return Queue(h, tag); }
    static const CPkt* Queue(CLinkHarness& on, uint8_t tag)
    {
        const uint8_t value[4] = {tag, 0, 0, 0};
        on.Link().SendQueue().push_back(
            std::make_unique<CCommCmdPkt>(0x85, CCommCmdPkt::kDeleteIbMessage, 0, value));
        return on.Link().SendQueue().back().get();
    }
    // A status request (it awaits the SC's Status).
    const CPkt* QueueStatusRequest()
    {
        Link().SendQueue().push_back(std::make_unique<CCommCmdPkt>(0x85, CCommCmdPkt::kStatusRequest, 0));
        return Link().SendQueue().back().get();
    }
    // The far end sends bytes; everything due now is handled.
    void FarSends(const Bytes& bytes)
    {
        Far().Send(bytes);
        h.Pump();
    }
    static int TagOf(const Bytes& frame) { return LinkFixture::TagOf(frame); }

    CLinkHarness h;
};

std::vector<int> Tags(const std::vector<Bytes>& frames)
{
    std::vector<int> out;
    for (const Bytes& f : frames)
        out.push_back(LinkFixture::TagOf(f));
    return out;
}

TEST_F(LinkSend, OnlyTheHeadIsInFlight)
{
    Queue(1);
    Queue(2);
    Link().SendNextPacket(false);
    Link().SendNextPacket(false);
    h.Pump();
    EXPECT_EQ(Tags(Far().Packets()), (std::vector<int>{1}));
    EXPECT_EQ(Far().Packets()[0][0], 0x85);
    EXPECT_TRUE(Ui().IsTimerRunning(kRetryTimer));
}

TEST_F(LinkSend, SixTransmissionsFiveSecondsApartThenRetryFailedAndTheNextGoesOut)
{
    Queue(1);
    Queue(2);
    Ui().StartTimer(kPollTimer, kPollPeriodMs);
    Link().SendNextPacket(false);
    ASSERT_TRUE(h.RunUntil([&] { return Ui().CountMessages("Error!! Retry Failed") == 1; }, 60000));
    h.Pump();

    // 0, 5, ..., 25 s; the message when timer 2 ends after the sixth.
    EXPECT_EQ(h.Now(), 30000u);
    const std::vector<Bytes> sent = Far().Packets();
    ASSERT_EQ(sent.size(), 7u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(TagOf(sent[i]), 1);
        EXPECT_EQ(FrameSeq(sent[i]), i);
    }
    EXPECT_EQ(TagOf(sent[6]), 2);
    EXPECT_EQ(FrameSeq(sent[6]), 0);
    // The poll (which queued a status request meanwhile) was restarted.
    EXPECT_EQ(Ui().TimerDue(kPollTimer), 30000u + kPollPeriodMs);
}

TEST_F(LinkSend, NumberedModeRepeatsWithTheSameSequenceNumber)
{
    Link().State().EnableSequencing();
    Queue(1);
    Link().SendNextPacket(false);
    h.RunFor(31000);
    const std::vector<Bytes> sent = Far().Packets();
    ASSERT_EQ(sent.size(), 6u);
    for (const Bytes& f : sent) {
        EXPECT_EQ(f[0], 0x86);
        EXPECT_EQ(FrameSeq(f), 1);
    }
    EXPECT_TRUE(Link().SendQueue().empty());
    EXPECT_EQ(Ui().CountMessages("Error!! Retry Failed"), 1);
}

TEST_F(LinkSend, AcknowledgmentCodes)
{
    struct Case {
        uint8_t code;
        bool headStays;     // still first in the queue afterwards
        const char* box;    // message shown, or nullptr
    };
    const Case cases[] = {
        {0, false, nullptr},
        {2, true, nullptr},
        {3, false, "Invalid parameter"},
        {4, false, "Size exceeds queue capacity"},
        {5, false, "Ill-formed"},
        {6, false, "Unrecognized packet type"},
        {7, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        CLinkHarness hc;
        ASSERT_TRUE(hc.OpenPort());
        CLink& link = hc.Link();
        Queue(hc, 1);
        Queue(hc, 2);
        link.SendNextPacket(false);
        hc.Pump();
        hc.RunFor(1000);
        hc.Far().Send(AckFrame(c.code));
        hc.Pump();

        const std::vector<Bytes> sent = hc.Far().Packets();
        ASSERT_EQ(sent.size(), 2u);
        // Code 2: the head again at once, as its second transmission
        // (attempt 1): it counts toward the six.
        EXPECT_EQ(TagOf(sent[1]), c.headStays ? 1 : 2);
        EXPECT_EQ(FrameSeq(sent[1]), c.headStays ? 1 : 0);
        EXPECT_EQ(link.SendQueue().size(), c.headStays ? 2u : 1u);
        if (c.box) {
            ASSERT_EQ(hc.Ui().Messages().size(), 1u);
            EXPECT_EQ(hc.Ui().Messages()[0].text, c.box);
            EXPECT_EQ(hc.Ui().Messages()[0].icon, MsgIcon::Exclamation);
        } else {
            EXPECT_TRUE(hc.Ui().Messages().empty());
        }
        // The new transmission has its own five seconds.
        EXPECT_EQ(hc.Ui().TimerDue(kRetryTimer), hc.Now() + kRetryPeriodMs);
    }
}

TEST_F(LinkSend, AnUnknownCodeCountsAsNoAnswerAndTheHeadIsRepeated)
{
    Queue(1);
    Link().SendNextPacket(false);
    h.RunFor(1000);
    FarSends(AckFrame(9));
    EXPECT_EQ(Ui().TimerDue(kRetryTimer), h.Now() + kRetryPeriodMs);
    h.RunFor(kRetryPeriodMs);
    const std::vector<Bytes> sent = Far().Packets();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(TagOf(sent[1]), 1);
    EXPECT_EQ(FrameSeq(sent[1]), 1);
}

TEST_F(LinkSend, AnAcknowledgmentWithNothingInFlightRetiresNothing)
{
    const CPkt* status = QueueStatusRequest();
    Queue(2);
    Link().SendNextPacket(false);
    h.Pump();
    FarSends(AckFrame(0));
    // The status request is retired; the DTE now waits for the Status.
    ASSERT_EQ(Link().SendQueue().size(), 1u);
    EXPECT_NE(Link().SendQueue().front().get(), status);
    // A second acknowledgment, for nothing that was sent, keeps packet 2.
    FarSends(AckFrame(0));
    EXPECT_EQ(Link().SendQueue().size(), 1u);
}

TEST_F(LinkSend, AwaitedReplyHoldsTheNextPacketUntilTheSCsNextPacket)
{
    QueueStatusRequest();
    Queue(2);
    Link().SendNextPacket(false);
    h.Pump();
    FarSends(AckFrame(0));
    h.RunFor(8000);
    EXPECT_EQ(Far().Packets().size(), 1u);

    FarSends(StatusFrame(0, 0, 1, {}, 0, 0));
    ASSERT_EQ(Far().Packets().size(), 2u);
    EXPECT_EQ(TagOf(Far().Packets()[1]), 2);
}

TEST_F(LinkSend, BufferUnavailableHoldsThePacketForThirtySeconds)
{
    Queue(1);
    Queue(2);
    Link().SendNextPacket(false);
    h.Pump();
    FarSends(AckFrame(1));
    ASSERT_EQ(Link().HoldList().size(), 1u);
    EXPECT_EQ(Ui().TimerDue(kHoldTimer), h.Now() + kHoldPeriodMs);
    const uint64_t held = h.Now();
    // The next packet went out and is taken.
    ASSERT_EQ(Tags(Far().Packets()), (std::vector<int>{1, 2}));
    FarSends(AckFrame(0));
    EXPECT_TRUE(Link().SendQueue().empty());

    ASSERT_TRUE(h.RunUntil([&] { return Far().Packets().size() == 3; }, 60000));
    EXPECT_EQ(h.Now(), held + kHoldPeriodMs);
    const Bytes again = Far().Packets()[2];
    EXPECT_EQ(TagOf(again), 1);
    EXPECT_EQ(FrameSeq(again), 0); // a new transmission
    EXPECT_TRUE(Link().HoldList().empty());
    EXPECT_FALSE(Ui().IsTimerRunning(kHoldTimer));
}

TEST_F(LinkSend, BufferUnavailableWithoutTimerThreeRepeatsTheHead)
{
    Ui().FailTimer(kHoldTimer);
    Queue(1);
    Queue(2);
    Link().SendNextPacket(false);
    h.Pump();
    FarSends(AckFrame(1));
    ASSERT_EQ(Ui().Messages().size(), 1u);
    EXPECT_EQ(Ui().Messages()[0].text, "Error: SetTimer Failed");
    EXPECT_EQ(Ui().Messages()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(Link().HoldList().empty());

    h.RunFor(kRetryPeriodMs);
    ASSERT_EQ(Far().Packets().size(), 2u);
    EXPECT_EQ(TagOf(Far().Packets()[1]), 1);
    FarSends(AckFrame(0));
    ASSERT_EQ(Far().Packets().size(), 3u);
    EXPECT_EQ(TagOf(Far().Packets()[2]), 2);
}

TEST_F(LinkSend, ClearToSendLowWarnsAndSendsAnyway)
{
    h.Line().SetCts(false);
    Queue(1);
    const uint64_t before = h.Now();
    Link().SendNextPacket(false);
    h.Pump();
    EXPECT_EQ(Ui().CountMessages("SC isn't active\nConfirm power"), 1);
    EXPECT_EQ(h.Now(), before + 500);
    ASSERT_EQ(Far().Packets().size(), 1u);
    EXPECT_EQ(FrameSeq(Far().Packets()[0]), 0);
}

TEST_F(LinkSend, TimersFiredWhileTheWarningIsOpenSendNothingTwice)
{
    h.Line().SetCts(false);
    Ui().StartTimer(kPollTimer, 100);
    Queue(1);
    // The user reads the warning for 12 s; the poll fires meanwhile.
    Ui().QueueAnswer(MsgAnswer::Ok, 12000);
    Link().SendNextPacket(false);
    h.Pump();
    const std::vector<Bytes> sent = Far().Packets();
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(TagOf(sent[0]), 1);
    EXPECT_EQ(FrameSeq(sent[0]), 0);
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_NE(TagOf(sent[i]), 1) << "packet 1 went out twice";
}

// What the link hands up, and when: whatever must be kept of a packet is
// staged and committed before its acknowledgment goes out, and the packet is
// filed after it.
TEST_F(LinkSend, APacketIsAcceptedThenAcknowledgedThenHandedOnOnce)
{
    const Bytes command = UserCommandFrame(0, 7);
    FarSends(command);
    const std::string type = std::to_string(FrameType(command));
    EXPECT_EQ(h.Events(), (std::vector<std::string>{"accepted " + type, "committed", "wrote 1", "received " + type}));
    ASSERT_EQ(Far().Frames().size(), 1u);
    EXPECT_EQ(FrameType(Far().Frames()[0]), CLinkAckPkt::kType);

    // Its repetition is acknowledged again and goes no further.
    FarSends(UserCommandFrame(1, 7));
    EXPECT_EQ(h.Received().size(), 1u);
    EXPECT_EQ(h.Events().back(), "wrote 1");
}

TEST_F(LinkSend, TheClientHearsWhichPacketsWereAnswered)
{
    QueueStatusRequest();
    Queue(2);
    Link().SendNextPacket(false);
    h.Pump();
    FarSends(AckFrame(0));
    FarSends(StatusFrame(0, 0, 1, {}, 0, 0));
    FarSends(AckFrame(3));
    std::vector<std::string> answers;
    for (const std::string& e : h.Events())
        if (e.rfind("answered", 0) == 0)
            answers.push_back(e);
    EXPECT_EQ(answers, (std::vector<std::string>{"answered, awaits reply", "answered"}));
    EXPECT_TRUE(Link().SendQueue().empty());
}

} // namespace
