// The sending side of the link: stop and wait, the SC's acknowledgment
// codes, repetition, the hold list and packets that await a reply.

#include "support/LinkFixture.h"

#include "packets/ControlPackets.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using LinkSend = LinkFixture;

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
    Doc().SendNextPacket(false);
    Doc().SendNextPacket(false);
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
    const auto realStart = std::chrono::steady_clock::now();
    Doc().SendNextPacket(false);
    ASSERT_TRUE(h.RunUntil([&] { return Ui().CountMessages("Error!! Retry Failed") == 1; }, 60000));
    h.Pump();

    // 0, 5, ..., 25 s; the message when timer 2 ends after the sixth.
    EXPECT_EQ(h.Now(), 30000u);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(2));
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
    Doc().m_link.EnableSequencing();
    Queue(1);
    Doc().SendNextPacket(false);
    h.RunFor(31000);
    const std::vector<Bytes> sent = Far().Packets();
    ASSERT_EQ(sent.size(), 6u);
    for (const Bytes& f : sent) {
        EXPECT_EQ(f[0], 0x86);
        EXPECT_EQ(FrameSeq(f), 1);
    }
    EXPECT_TRUE(Doc().m_sendQueue.empty());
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
        CDocHarness hc;
        ASSERT_TRUE(hc.OpenPortOnly());
        CVeltraxDoc& doc = hc.Doc();
        const uint8_t v1[4] = {1, 0, 0, 0}, v2[4] = {2, 0, 0, 0};
        doc.m_sendQueue.push_back(std::make_unique<CCommCmdPkt>(0x85, 18, 0, v1));
        doc.m_sendQueue.push_back(std::make_unique<CCommCmdPkt>(0x85, 18, 0, v2));
        doc.SendNextPacket(false);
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
        EXPECT_EQ(doc.m_sendQueue.size(), c.headStays ? 2u : 1u);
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
    Doc().SendNextPacket(false);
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
    Doc().SendNextPacket(false);
    h.Pump();
    FarSends(AckFrame(0));
    // The status request is retired; the DTE now waits for the Status.
    ASSERT_EQ(Doc().m_sendQueue.size(), 1u);
    EXPECT_NE(Doc().m_sendQueue.front().get(), status);
    // A second acknowledgment, for nothing that was sent, keeps packet 2.
    FarSends(AckFrame(0));
    EXPECT_EQ(Doc().m_sendQueue.size(), 1u);
}

TEST_F(LinkSend, AwaitedReplyHoldsTheNextPacketUntilTheSCsNextPacket)
{
    QueueStatusRequest();
    Queue(2);
    Doc().SendNextPacket(false);
    h.Pump();
    FarSends(AckFrame(0));
    h.RunFor(8000);
    EXPECT_EQ(Far().Packets().size(), 1u);

    FarSends(StatusFrame(0, 0, 1, {}, 0, 0));
    ASSERT_EQ(Far().Packets().size(), 2u);
    EXPECT_EQ(TagOf(Far().Packets()[1]), 2);
}

TEST_F(LinkSend, AStatusThatNeverComesHoldsTheQueueOnlyUntilThePoll)
{
    Ui().StartTimer(kPollTimer, kPollPeriodMs);
    QueueStatusRequest();
    Queue(2);
    QueueStatusRequest(); // a status request is already last: the poll adds none
    Doc().SendNextPacket(false);
    h.Pump();
    FarSends(AckFrame(0));
    h.RunFor(kPollPeriodMs);
    ASSERT_EQ(Far().Packets().size(), 2u);
    EXPECT_EQ(TagOf(Far().Packets()[1]), 2);
    EXPECT_EQ(Doc().m_sendQueue.size(), 2u);
}

TEST_F(LinkSend, BufferUnavailableHoldsThePacketForThirtySeconds)
{
    Queue(1);
    Queue(2);
    Doc().SendNextPacket(false);
    h.Pump();
    FarSends(AckFrame(1));
    ASSERT_EQ(Doc().m_holdList.size(), 1u);
    EXPECT_EQ(Ui().TimerDue(kHoldTimer), h.Now() + kHoldPeriodMs);
    const uint64_t held = h.Now();
    // The next packet went out and is taken.
    ASSERT_EQ(Tags(Far().Packets()), (std::vector<int>{1, 2}));
    FarSends(AckFrame(0));
    EXPECT_TRUE(Doc().m_sendQueue.empty());

    ASSERT_TRUE(h.RunUntil([&] { return Far().Packets().size() == 3; }, 60000));
    EXPECT_EQ(h.Now(), held + kHoldPeriodMs);
    const Bytes again = Far().Packets()[2];
    EXPECT_EQ(TagOf(again), 1);
    EXPECT_EQ(FrameSeq(again), 0); // a new transmission
    EXPECT_TRUE(Doc().m_holdList.empty());
    EXPECT_FALSE(Ui().IsTimerRunning(kHoldTimer));
}

TEST_F(LinkSend, BufferUnavailableWithoutTimerThreeRepeatsTheHead)
{
    Ui().FailTimer(kHoldTimer);
    Queue(1);
    Queue(2);
    Doc().SendNextPacket(false);
    h.Pump();
    FarSends(AckFrame(1));
    ASSERT_EQ(Ui().Messages().size(), 1u);
    EXPECT_EQ(Ui().Messages()[0].text, "Error: SetTimer Failed");
    EXPECT_EQ(Ui().Messages()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(Doc().m_holdList.empty());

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
    Doc().SendNextPacket(false);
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
    Doc().SendNextPacket(false);
    h.Pump();
    const std::vector<Bytes> sent = Far().Packets();
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(TagOf(sent[0]), 1);
    EXPECT_EQ(FrameSeq(sent[0]), 0);
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_NE(TagOf(sent[i]), 1) << "packet 1 went out twice";
}

TEST_F(LinkSend, AcknowledgmentsStepTheOpenProgressDialog)
{
    Far().SetAutoAck(0);
    Queue(1);
    Queue(2);
    Queue(3);
    Doc().SendNextPacket(false);
    EXPECT_TRUE(Doc().m_progressDlg.RunProgress("Sending", 3));
    ASSERT_EQ(Ui().Progresses().size(), 1u);
    EXPECT_EQ(Ui().Progresses()[0].steps, 3);
    EXPECT_TRUE(Doc().m_sendQueue.empty());
}

} // namespace
