// The link where a stray byte, a late or odd acknowledgment or a change of
// mode could lose a packet or send one twice.

#include "support/LinkFixture.h"

#include "serial/FrameAssembler.h"
#include "support/DocTestAccess.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct LinkFaults : LinkFixture {};

// Feeds bytes to an assembler the way the document does; the frames found.
std::vector<Bytes> Collect(CFrameAssembler& a, const Bytes& bytes)
{
    std::vector<Bytes> frames;
    auto handle = [&] {
        do {
            Bytes f(a.GetFrame(), a.GetFrame() + a.GetFrameLength());
            CPkt p(static_cast<uint32_t>(f.size()), f.data());
            if (p.IsChecksumValid())
                frames.push_back(f);
            else
                a.RejectFrame();
        } while (a.FeedAgain());
    };
    for (uint8_t b : bytes) {
        if (a.PutRxByte(b))
            handle();
        else if (a.HasBytesToFeedAgain())
            while (a.FeedAgain())
                handle();
    }
    return frames;
}

TEST(FrameResync, NoWholeFrameAfterAStrayStartByteOrALongLengthIsLost)
{
    struct Case {
        const char* name;
        Bytes noise;
    } cases[] = {
        {"stray 0x05", {0x05}},
        {"stray 0x06", {0x06}},
        // (A length beyond all that follows is the idle gap's case, below.)
        {"a header with length 300", {0x05, 0x0B, 0x2C, 0x01}},
        {"noise with start bytes in it", {0x00, 0x05, 0x85, 0x06, 0x06, 0x13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = std::make_unique<CFrameAssembler>();
        Bytes line = c.noise;
        std::vector<Bytes> sent;
        for (int i = 0; i < 300; ++i) {
            sent.push_back(UserCommandFrame(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 2)));
            line.insert(line.end(), sent.back().begin(), sent.back().end());
        }
        EXPECT_EQ(Collect(*a, line), sent);
    }

    // Whole frames alone, and a damaged one among them, come out as before.
    auto a = std::make_unique<CFrameAssembler>();
    const Bytes one = UserCommandFrame(1, 1), two = UserCommandFrame(2, 2);
    Bytes line = one;
    const Bytes bad = WithBadChecksum(UserCommandFrame(3, 3));
    line.insert(line.end(), bad.begin(), bad.end());
    line.insert(line.end(), two.begin(), two.end());
    EXPECT_EQ(Collect(*a, line), (std::vector<Bytes>{one, two}));
}

TEST(FrameResync, APartialFrameIsGivenUpAfterAnIdleGapChosenFromTheBaudRate)
{
    EXPECT_EQ(CFrameAssembler::IdleGapMs(9600), 500);
    EXPECT_EQ(CFrameAssembler::IdleGapMs(4800), 500);
    EXPECT_EQ(CFrameAssembler::IdleGapMs(1200), 1667);
    EXPECT_EQ(CFrameAssembler::IdleGapMs(300), 6667);

    auto a = std::make_unique<CFrameAssembler>();
    Collect(*a, {0x06, 0x0D, 0xFF, 0xFF, 0x01});
    ASSERT_TRUE(a->InFrame());
    EXPECT_FALSE(a->RejectIfIdle(400, 500));
    EXPECT_TRUE(a->InFrame());
    EXPECT_TRUE(a->RejectIfIdle(501, 500));
    EXPECT_FALSE(a->FeedAgain());
    EXPECT_FALSE(a->InFrame());
    const Bytes f = UserCommandFrame(4, 4);
    EXPECT_EQ(Collect(*a, f), std::vector<Bytes>{f});
}

TEST_F(LinkFaults, TheDocumentFindsTheFramesAfterAStrayByteAndAfterAnIdleLine)
{
    // The stray byte takes the frames after it as one long frame, which the
    // next bytes after a pause on the line give up: the frames inside it are
    // found again, in order, then the new one.
    FarSends({0x05});
    FarSends(UserCommandFrame(0, 1));
    FarSends(UserCommandFrame(1, 2));
    h.RunFor(600);
    FarSends(UserCommandFrame(2, 3));
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 3u);
    EXPECT_EQ(Far().AckCodes(), (std::vector<uint8_t>{0, 0, 0}));

    // A header whose length is never reached, then a pause.
    FarSends({0x06, 0x0D, 0xFF, 0xFF});
    FarSends(UserCommandFrame(3, 4));
    h.RunFor(600);
    FarSends(UserCommandFrame(4, 5));
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 5u);
}

TEST_F(LinkFaults, CodeTwoCountsTowardTheSixTransmissions)
{
    Queue(1);
    Queue(2);
    Doc().SendNextPacket(false);
    for (int i = 0; i < 6; ++i)
        FarSends(AckFrame(2));
    const std::vector<Bytes> sent = Far().Packets();
    ASSERT_GE(sent.size(), 7u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(TagOf(sent[i]), 1);
        EXPECT_EQ(FrameSeq(sent[i]), i);  // attempts 0 .. 5
    }
    EXPECT_EQ(Ui().CountMessages("Error!! Retry Failed"), 1);
    EXPECT_EQ(TagOf(sent[6]), 2);
}

TEST_F(LinkFaults, ALateAcknowledgmentRetiresNothingAndReleasesNothingHeldForAReply)
{
    QueueStatusRequest();
    Queue(1);
    Doc().SendNextPacket(false);
    FarSends(AckFrame(0));  // the status request is taken; its Status is awaited
    ASSERT_EQ(Far().Packets().size(), 1u);
    for (uint8_t code : {2, 0, 7}) {
        FarSends(AckFrame(code));
        EXPECT_EQ(Far().Packets().size(), 1u) << static_cast<int>(code);
    }
    // A refusal with nothing in flight is still shown.
    FarSends(AckFrame(5));
    EXPECT_EQ(Ui().CountMessages("Ill-formed"), 1);
    EXPECT_EQ(Far().Packets().size(), 1u);
    EXPECT_EQ(Doc().GetSendQueue().size(), 1u);
    // The Status lets the next one go.
    FarSends(StatusFrame(0, 0, 2, {130}, 0, 0));
    ASSERT_EQ(Far().Packets().size(), 2u);
    EXPECT_EQ(TagOf(Far().Packets()[1]), 1);
}

TEST_F(LinkFaults, TheSCsFirstNumberedPacketDoesNotSendTheHeadAgainAtOnce)
{
    Queue(1);
    Doc().SendNextPacket(false);
    h.Pump();
    ASSERT_EQ(Far().Packets().size(), 1u);
    // The SC switches to numbered mode with a packet of its own before it
    // acknowledges ours: ours may already be with it.
    FarSends(UserCommandFrame(1, 9, 0x06));
    EXPECT_TRUE(Doc().GetLinkState().IsSequenced());
    EXPECT_EQ(Far().Packets().size(), 1u);
    FarSends(AckFrame(0, 0x06));
    EXPECT_TRUE(Doc().GetSendQueue().empty());
    EXPECT_EQ(Far().Packets().size(), 1u);
    // The next new packet carries sequence number 1.
    Queue(2);
    Doc().SendNextPacket(false);
    h.Pump();
    ASSERT_EQ(Far().Packets().size(), 2u);
    EXPECT_EQ(FrameSeq(Far().Packets()[1]), 1);
}

TEST_F(LinkFaults, AConnectionStartsFromAnEmptySendQueueAndHoldList)
{
    Queue(7);
    CDocTestAccess::HoldList(Doc()).push_back(std::make_unique<CPkt>(0x85, 0x0C, 13));
    Doc().ClosePort();  // the port went away; the document stays
    CDocTestAccess::SendQueue(Doc()).push_back(std::make_unique<CPkt>(0x85, 0x0C, 13));
    CDocTestAccess::HoldList(Doc()).push_back(std::make_unique<CPkt>(0x85, 0x0C, 13));
    Far().Clear();
    ASSERT_TRUE(h.OpenPortOnly());
    Doc().StartConnection();
    EXPECT_TRUE(Doc().GetHoldList().empty());
    for (const Bytes& f : Far().Packets())
        EXPECT_NE(f[1], 0x0C);
}

} // namespace
