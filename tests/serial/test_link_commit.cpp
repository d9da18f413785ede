// Group commit on the receiving side of the link: the packets of a chunk are
// staged, committed once and only then acknowledged, in order; nothing the
// client could not keep is acknowledged, and its next copy is taken anew.

#include "support/LinkHarness.h"

#include "packets/ControlPackets.h"
#include "serial/SerialPort.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LinkCommit : public ::testing::Test {
protected:
    LinkCommit() { EXPECT_TRUE(h.OpenPort()); }

    void FarSends(const Bytes& bytes)
    {
        h.Far().Send(bytes);
        h.Pump();
    }
    int Count(const std::string& event) const
    {
        return static_cast<int>(std::count(h.Events().begin(), h.Events().end(), event));
    }
    size_t AcksWritten() { return h.Far().Frames().size(); }

    CLinkHarness h;
};

Bytes Concat(const std::vector<Bytes>& frames)
{
    Bytes out;
    for (const Bytes& f : frames)
        out.insert(out.end(), f.begin(), f.end());
    return out;
}

// count User Commands after as many bytes of line noise as make the whole
// size bytes long.
Bytes CommandsFilling(size_t size, uint8_t count)
{
    std::vector<Bytes> frames;
    for (uint8_t i = 0; i < count; ++i)
        frames.push_back(UserCommandFrame(0, i));
    Bytes commands = Concat(frames);
    Bytes out(size - commands.size(), 0x00);
    out.insert(out.end(), commands.begin(), commands.end());
    return out;
}

TEST_F(LinkCommit, ThePacketsOfAChunkAreCommittedOnceThenAcknowledgedInOrder)
{
    FarSends(Concat({UserCommandFrame(0, 1), UserCommandFrame(0, 2), UserCommandFrame(0, 3)}));
    const std::string t = "13";
    EXPECT_EQ(h.Events(), (std::vector<std::string>{"accepted " + t, "accepted " + t, "accepted " + t, "committed",
                                                    "wrote 1", "received " + t, "wrote 1", "received " + t,
                                                    "wrote 1", "received " + t}));
    ASSERT_EQ(h.Received().size(), 3u);
    for (uint8_t i = 0; i < 3; ++i)
        EXPECT_EQ(*h.Received()[i]->GetData(6), i + 1);
}

TEST_F(LinkCommit, FullChunksShareOneCommitWithTheChunkAfterThem)
{
    // Three full chunks, then a short one.
    FarSends(CommandsFilling(3 * CSerialPort::kRxBufferSize + 13, 18));
    EXPECT_EQ(Count("committed"), 1);
    EXPECT_EQ(h.Received().size(), 18u);
    EXPECT_EQ(AcksWritten(), 18u);
}

TEST_F(LinkCommit, AFullChunkWithNothingAfterItIsCommittedWhenTheCommitTimerEnds)
{
    h.Far().Send(CommandsFilling(CSerialPort::kRxBufferSize, 6));
    h.RunFor(0);
    EXPECT_EQ(Count("committed"), 0);
    EXPECT_EQ(AcksWritten(), 0u);
    EXPECT_TRUE(h.Ui().IsTimerRunning(kCommitTimer));
    h.RunFor(kCommitDelayMs);
    EXPECT_EQ(Count("committed"), 1);
    EXPECT_EQ(AcksWritten(), 6u);
    EXPECT_FALSE(h.Ui().IsTimerRunning(kCommitTimer));
}

struct Mode {
    const char* name;
    uint8_t start;  // the SC's start byte
    uint8_t seq[3];  // byte 4 of the first copy and of two repetitions
};

class LinkCommitModes : public LinkCommit, public ::testing::WithParamInterface<Mode> {};

// While nothing can be kept, nothing is acknowledged, and a repetition is no
// repetition: each copy is a new try, and the first that is kept is
// acknowledged and handed up once.
TEST_P(LinkCommitModes, WhatCannotBeKeptIsNotAcknowledgedAndItsNextCopyIsTakenAnew)
{
    const Mode& m = GetParam();
    h.SetCommitsFail(true);
    FarSends(UserCommandFrame(m.seq[0], 7, m.start));
    FarSends(UserCommandFrame(m.seq[1], 7, m.start));
    EXPECT_EQ(Count("commit failed"), 2);
    EXPECT_EQ(AcksWritten(), 0u);
    EXPECT_TRUE(h.Received().empty());

    h.SetCommitsFail(false);
    FarSends(UserCommandFrame(m.seq[2], 7, m.start));
    EXPECT_EQ(Count("committed"), 1);
    ASSERT_EQ(AcksWritten(), 1u);
    EXPECT_EQ(FrameSeq(h.Far().Frames()[0]), CLinkAckPkt::kNoError);
    EXPECT_EQ(h.Received().size(), 1u);
    // And the copy after it is a repetition again.
    FarSends(UserCommandFrame(m.seq[2] + (m.start == 0x05 ? 1 : 0), 7, m.start));
    EXPECT_EQ(h.Received().size(), 1u);
    EXPECT_EQ(AcksWritten(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Modes, LinkCommitModes,
                         ::testing::Values(Mode{"unnumbered", 0x05, {0, 1, 2}}, Mode{"numbered", 0x06, {1, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkCommit, AnAcknowledgmentThatCannotBeWrittenIsToldWithThePacket)
{
    h.Line().SetWriteFails(true);
    FarSends(UserCommandFrame(0, 7));
    EXPECT_EQ(h.Events().back(), "received 13, unacknowledged");
}

} // namespace
