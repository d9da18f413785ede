// Faults injected into the simulated SC, and what the DTE then sees on the
// line.

#include "tools/ScSimHarness.h"

#include <gtest/gtest.h>

namespace {

TEST(ScSimFaults, IgnoredPacketsDrawNothingUntilTheDteRepeatsThem)
{
    ScSimHarness h({}, true);
    h.sc.IgnoreDtePackets(2);
    h.Send(CommCmd(16, 0, 0x85, 0));
    h.Send(CommCmd(16, 0, 0x85, 1));
    EXPECT_TRUE(h.Take().empty());
    // The third transmission is taken: the first two never arrived.
    h.Send(CommCmd(16, 0, 0x85, 2));
    std::vector<ScFrame> out = h.Take();
    // Attempt 2 counts as a new packet because the SC took neither attempt 0 nor 1, so it draws
    // both the acknowledgment and the Status.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].Seq(), 0);
    EXPECT_EQ(out[1].Type(), 0x05);
}

TEST(ScSimFaults, LostAcknowledgmentMakesTheDteRepeatAndTheRepetitionIsNotHandledTwice)
{
    ScSimHarness h({}, true);
    h.sc.LoseAcks(1);
    h.Send(IbMessage(4, 0, 1));
    EXPECT_TRUE(h.Take().empty());
    EXPECT_EQ(h.sc.InboundQueueSize(), 1u);  // taken all the same
    // The same message with attempt number 1 as the last argument. The SC acknowledges it with
    // code 0 again, so that the DTE stops repeating, but the queue stays at one entry.
    h.Send(IbMessage(4, 0, 1, "hello", 1));
    std::vector<ScFrame> out = h.Take();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Seq(), 0);
    EXPECT_EQ(h.sc.InboundQueueSize(), 1u);
}

TEST(ScSimFaults, BufferUnavailableRefusesTheSubmissionUntilItComesAgain)
{
    ScSimHarness h({}, true);
    h.sc.AnswerBufferUnavailable(1);
    h.Send(IbMessage(4, 0, 1));
    std::vector<ScFrame> out = h.Take();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Seq(), 1);
    EXPECT_EQ(h.sc.InboundQueueSize(), 0u);
    h.AdvanceTo(30000);  // the DTE's hold list releases it as a new transmission
    // A refused packet must not be remembered as taken: the same call now gets code 0 instead of
    // 1, and the queue grows from 0 to 1.
    h.Send(IbMessage(4, 0, 1));
    out = h.Take();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Seq(), 0);
    EXPECT_EQ(h.sc.InboundQueueSize(), 1u);
}

TEST(ScSimFaults, CorruptedPacketIsRepeatedIntact)
{
    for (bool numbered : {false, true}) {
        SCOPED_TRACE(numbered);
        CSimulatedSc::Config config;
        config.numbered = numbered;
        ScSimHarness h(config);
        h.ackStart = numbered ? 0x86 : 0x85;
        h.sc.CorruptNextPacket();
        h.Send(CommCmd(16));
        // TakePackets leaves out the SC's acknowledgments, so the one frame expected here is the
        // damaged Status.
        std::vector<ScFrame> out = h.TakePackets();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FALSE(out[0].Intact());
        if (numbered) {
            // The DTE reports the checksum: a new transmission at once.
            h.Send(DteAck(2, 0x86));
        } else {
            // The DTE drops it silently: repeated after the period.
            h.AdvanceTo(5000);
        }
        out = h.TakePackets();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_TRUE(out[0].Intact());
        // On a numbered link a new transmission takes the next sequence number, so 1 is followed
        // by 2. On an unnumbered link the field counts attempts, so 0 is followed by 1.
        EXPECT_EQ(out[0].Seq(), numbered ? 2 : 1);
    }
}

TEST(ScSimFaults, CorruptedAcknowledgment)
{
    ScSimHarness h;
    h.sc.CorruptNextAck();
    h.Send(CommCmd(16));
    h.Send(CommCmd(18, 1));
    std::vector<ScFrame> out = h.Take();
    // Acknowledgments do not wait in line behind packets: the Status is still unacknowledged here,
    // yet the second command is answered at once. The fault is used up by the first
    // acknowledgment.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[0].IsAck());
    EXPECT_FALSE(out[0].Intact());
    EXPECT_TRUE(out[1].Intact());  // the Status
    EXPECT_TRUE(out[2].IsAck());
    EXPECT_TRUE(out[2].Intact());
}

TEST(ScSimFaults, RepeatedPacketsSecondAcknowledgmentIsNotTakenForTheNextPacket)
{
    ScSimHarness h;
    h.sc.DeliverMessage(ScObMessage());
    h.sc.DeliverUserCommand(130, {1, 2, 3, 4, 5});
    h.sc.RepeatNextPacket();
    // This command draws what the SC holds for the DTE, one packet at a time: the message first,
    // then the user command once the message is settled.
    h.Send(CommCmd(52));
    std::vector<ScFrame> out = h.TakePackets();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].bytes, out[1].bytes);  // same attempt number, written twice
    h.Send(DteAck(0));
    EXPECT_TRUE(h.TakePackets().empty());   // waits for the second acknowledgment
    // Still within the guard, which runs from the first acknowledgment. Were it over by now, the
    // user command would already be on the line and the late acknowledgment would be counted as
    // its own.
    h.AdvanceTo(100);
    h.Send(DteAck(0));                      // the DTE's answer to the repetition
    std::vector<ScFrame> next = h.TakePackets();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].Type(), 0x0D);
    EXPECT_EQ(h.sc.HeldOutboundCount(), 1u);  // not taken as delivered
    h.Send(DteAck(0));
    EXPECT_EQ(h.sc.HeldOutboundCount(), 0u);

    // When the second acknowledgment never comes, the next packet goes after
    // the guard.
    h.sc.DeliverUserCommand(130, {1});
    h.sc.DeliverUserCommand(130, {2});
    h.sc.RepeatNextPacket();
    h.Send(CommCmd(52));
    h.Send(DteAck(0));
    // Discards both copies of the first command, so that next holds just what the end of the guard
    // releases. The clock still stands at 100, hence the sum below.
    h.Take();
    h.AdvanceTo(100 + h.sc.GetConfig().extraAckGuardMs);
    next = h.TakePackets();
    ASSERT_EQ(next.size(), 1u);
    // The two commands differ in their data, {1} and {2}, so the 2 proves that this is the second
    // command and not another copy of the first.
    EXPECT_EQ(next[0].At(6), 2);
}

TEST(ScSimFaults, UnknownPacketTypeIsRepeatedUntilTheDteRejectsIt)
{
    ScSimHarness h;
    h.sc.SendUnknownPacket(0x42);
    std::vector<ScFrame> out = h.TakePackets();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Type(), 0x42);
    EXPECT_TRUE(out[0].Intact());
    h.AdvanceTo(5000);
    EXPECT_EQ(h.TakePackets().size(), 1u);
    h.Send(DteAck(6));
    // Without the rejection, repetitions would be due at 10, 15, 20 and 25 seconds, before the SC
    // gives up at 30. Finding none shows that code 6 ended them.
    h.AdvanceTo(60000);
    EXPECT_TRUE(h.TakePackets().empty());
    EXPECT_EQ(h.sc.PendingTransmitCount(), 0u);
}

TEST(ScSimFaults, SilentScAnswersNothingAndResumesWhenItSpeaksAgain)
{
    ScSimHarness h;
    h.Send(CommCmd(16));
    ASSERT_EQ(h.Take().size(), 2u);
    h.sc.SetSilent(true);
    h.Send(CommCmd(16, 0, 0x85, 0));
    h.AdvanceTo(20000);
    EXPECT_TRUE(h.Take().empty());  // no answer and no repetition
    h.sc.SetSilent(false);
    std::vector<ScFrame> out = h.Take();
    // Periods that pass in silence are not made up for: those at 5, 10, 15 and 20 seconds leave
    // one repetition, with attempt number 1. The command sent meanwhile is lost and gets no late
    // answer.
    ASSERT_EQ(out.size(), 1u);  // the overdue repetition of the Status
    EXPECT_EQ(out[0].Type(), 0x05);
    EXPECT_EQ(out[0].Seq(), 1);
}

TEST(ScSimFaults, ModemLinesFollowTheScenario)
{
    CSimulatedSc sc;
    EXPECT_TRUE(sc.Cts());
    EXPECT_TRUE(sc.Cd());
    sc.HoldCtsLow(true);
    sc.SetCarrierDetect(false);
    EXPECT_FALSE(sc.Cts());
    EXPECT_FALSE(sc.Cd());
    sc.HoldCtsLow(false);
    EXPECT_TRUE(sc.Cts());
}

TEST(ScSimFaults, LogShowsWhatWentOverTheLine)
{
    ScSimHarness h;
    std::vector<ScLogEntry> seen;
    h.sc.SetLogListener([&seen](const ScLogEntry& e) { seen.push_back(e); });
    h.sc.LoseAcks(1);
    const std::vector<uint8_t> request = CommCmd(16);
    h.Send(request);
    ASSERT_EQ(h.sc.Log().size(), seen.size());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, ScLogEntry::Kind::Received);
    EXPECT_EQ(seen[0].bytes, request);
    EXPECT_EQ(seen[1].kind, ScLogEntry::Kind::Event);
    EXPECT_NE(seen[1].text.find("lost"), std::string::npos);
    EXPECT_EQ(seen[2].kind, ScLogEntry::Kind::Sent);
    // The lost acknowledgment is logged as an event but never reaches the line, so the first frame
    // taken is already the Status.
    EXPECT_EQ(seen[2].bytes, h.Take().at(0).bytes);
    EXPECT_EQ(seen[2].text.rfind("Status", 0), 0u);
}

} // namespace
