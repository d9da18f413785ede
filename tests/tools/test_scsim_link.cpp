// The simulated SC's link: acknowledgment codes, repeated packets, its own
// numbering and repetitions, framing, and robustness against garbage.

#include "tools/ScSimHarness.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<uint8_t> WithLength(std::vector<uint8_t> bytes, uint32_t length)
{
    // Rebuild with another total length and a valid checksum.
    std::vector<uint8_t> payload(bytes.begin() + 5, bytes.end() - 2);
    // Seven bytes are framing: five before the payload (start, type, two of length, number) and
    // two of checksum. Length 12 thus leaves 5 payload bytes; a longer one pads with zeros. The
    // length must be at least 7, or the unsigned subtraction wraps around.
    payload.resize(length - 7, 0);
    return DtePacket(bytes[1], payload, bytes[0], bytes[4]);
}

struct AckCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int expected;  // -1: no answer at all
};

TEST(ScSimLink, AnswersEachDtePacketWithTheCodeOfItsFault)
{
    std::vector<uint8_t> corrupt = CommCmd(16);
    // Flips one bit after the packet was built, so its checksum no longer fits.
    corrupt[7] ^= 0x01;
    std::vector<uint8_t> corruptSeven = DteAck(0);
    // Seven bytes is the size of an acknowledgment. Such a frame gets no answer even when damaged,
    // unlike the longer corrupt packet, which gets code 2.
    corruptSeven[1] = 0x03;  // a damaged seven-byte frame
    std::vector<uint8_t> badAckLevel = IbMessage(1, 5);
    // The pin code is sent low byte first: 0x10 + 0x27 * 256 = 16 + 9984 = 10000.
    std::vector<uint8_t> badPin = DtePacket(0x02, {0x10, 0x27, 0, 0, 130, 0, 1, 1, 1, 1, 14, 2, 0});  // 10000
    // The codes told apart here are 0 for accepted, 2 for the checksum, 3 for a field out of
    // range, 5 for the length and 6 for the type. The short packets are rebuilt with a valid
    // checksum, as otherwise they would show code 2 and not 5.
    const std::vector<AckCase> cases = {
        {"status request", CommCmd(16), 0},
        {"bad checksum", corrupt, 2},
        {"damaged seven-byte frame", corruptSeven, -1},
        {"unknown type", DtePacket(0x42, {1, 2, 3}), 6},
        {"short communication command", WithLength(CommCmd(16), 12), 5},
        {"IB Report one byte short", WithLength(DtePacket(0x08, std::vector<uint8_t>(11, 0)), 17), 5},
        {"IB Message without its header", DtePacket(0x06, {130, 0, 1}), 5},
        {"ack_level 5", badAckLevel, 3},
        {"pin code 10000", badPin, 3},
        {"IB GGram or_ind 16", DtePacket(0x0A, {0, 1, 16, 'x'}), 3},
        {"a query", TextCmd("$QZS37\r\n"), 0},
    };
    for (bool numbered : {false, true}) {
        for (const AckCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (numbered ? " (numbered)" : ""));
            CSimulatedSc::Config config;
            config.numbered = numbered;
            ScSimHarness h(config);
            h.Send(c.bytes);
            std::vector<ScFrame> out = h.Take();
            if (c.expected < 0) {
                EXPECT_TRUE(out.empty());
                continue;
            }
            ASSERT_GE(out.size(), 1u);
            const ScFrame& ack = out[0];
            EXPECT_EQ(ack.bytes.size(), 7u);
            // The start byte follows the SC's own configuration and not the packet it answers:
            // both rounds send the same bytes.
            EXPECT_EQ(ack.Start(), numbered ? 0x06 : 0x05);
            EXPECT_EQ(ack.Type(), 0x01);
            EXPECT_EQ(ack.Seq(), c.expected);
            EXPECT_TRUE(ack.Intact());
            if (!numbered && c.expected == 0) {
                // Spelled out down to the checksum, so that a wrong calculation shared by the SC
                // and Intact() would still be noticed.
                EXPECT_EQ(ack.bytes, (std::vector<uint8_t>{0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32}));
            }
            // Only an accepted packet is acted on.
            EXPECT_EQ(out.size() > 1, c.expected == 0);
        }
    }
}

// Without sequence numbers, a repetition is known by two signs together: an attempt number above 0
// and the same content as the packet before. The steps below take away one sign at a time, and the
// packet is then handled as new.
TEST(ScSimLink, UnnumberedRepetitionIsAcknowledgedButHandledOnce)
{
    ScSimHarness h({}, true);
    h.Send(CommCmd(16, 0, 0x85, 0));
    EXPECT_EQ(h.TakePackets().size(), 1u);  // the Status
    h.Send(CommCmd(16, 0, 0x85, 1));        // our acknowledgment was lost: the DTE repeats
    std::vector<ScFrame> out = h.Take();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Seq(), 0);
    // A new packet with attempt 0 is taken, even though it looks the same.
    h.Send(CommCmd(16, 0, 0x85, 0));
    EXPECT_EQ(h.TakePackets().size(), 1u);
    // A different packet with attempt 1 is new too (its attempt 0 was lost).
    h.Send(TextCmd("$QZS01\r\n", 0x85, 1));
    EXPECT_EQ(h.TakePackets().size(), 1u);
}

TEST(ScSimLink, NumberedRepetitionIsAnsweredSevenAndIgnored)
{
    ScSimHarness h({}, true);
    h.Send(CommCmd(16, 0, 0x86, 1));
    EXPECT_EQ(h.TakePackets().size(), 1u);
    h.Send(CommCmd(16, 0, 0x86, 1));
    std::vector<ScFrame> out = h.Take();
    ASSERT_EQ(out.size(), 1u);
    // Code 7 tells the DTE that this sequence number was already taken. No Status follows, since
    // the command is not carried out again.
    EXPECT_EQ(out[0].Seq(), 7);
    h.Send(CommCmd(16, 0, 0x86, 2));
    EXPECT_EQ(h.TakePackets().size(), 1u);
    // An unnumbered packet in between: the DTE started a new connection, so
    // its sequence numbers start again.
    h.Send(CommCmd(16, 0, 0x85, 0));
    h.Send(CommCmd(16, 0, 0x86, 2));
    // One Status for the unnumbered command and one for number 2. Had the SC still remembered 2 as
    // the last number, the second command would have drawn code 7 and no Status.
    EXPECT_EQ(h.TakePackets().size(), 2u);
}

TEST(ScSimLink, OwnPacketsCarryAttemptOrSequenceNumbers)
{
    for (bool numbered : {false, true}) {
        SCOPED_TRACE(numbered);
        CSimulatedSc::Config config;
        config.numbered = numbered;
        ScSimHarness h(config, true);
        for (int i = 0; i < 3; ++i)
            h.Send(CommCmd(16, 0, 0x85, 0));
        std::vector<ScFrame> packets = h.TakePackets();
        ASSERT_EQ(packets.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(packets[i].Start(), numbered ? 0x06 : 0x05);
            // Three different packets count 1, 2, 3 on a numbered link. On an unnumbered one each
            // is a first attempt and carries 0.
            EXPECT_EQ(packets[i].Seq(), numbered ? i + 1 : 0);
            EXPECT_TRUE(packets[i].Intact());
        }
    }
}

TEST(ScSimLink, RepeatsAnUnacknowledgedPacketSixTimesThenMovesOn)
{
    for (bool numbered : {false, true}) {
        SCOPED_TRACE(numbered);
        CSimulatedSc::Config config;
        config.numbered = numbered;
        ScSimHarness h(config);
        h.Send(CommCmd(16));
        h.Send(TextCmd("$QZS37\r\n"));  // its answer waits behind the Status
        // Steps of one second let each period run out in its turn. The loop ends at 31000, so the
        // answer due after the guard is seen only if the default guard is at most 1000 ms.
        for (int64_t t = 0; t <= 31000; t += 1000)
            h.AdvanceTo(t);
        std::vector<ScFrame> packets = h.TakePackets();
        ASSERT_EQ(packets.size(), 7u);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(packets[i].Type(), 0x05);
            EXPECT_EQ(packets[i].timeMs, 5000 * i);
            // A repetition by the timer keeps its sequence number, so all six carry 1, while the
            // attempt number runs from 0 to 5. They leave at 0, 5, 10, 15, 20 and 25 seconds.
            EXPECT_EQ(packets[i].Seq(), numbered ? 1 : i);
        }
        // Given up at 30 s; the answer goes out after the guard for late
        // acknowledgments of the repeated Status.
        EXPECT_EQ(packets[6].Type(), 0x71);
        EXPECT_EQ(packets[6].Seq(), numbered ? 2 : 0);
        EXPECT_EQ(packets[6].timeMs, 30000 + config.extraAckGuardMs);
    }
}

TEST(ScSimLink, DteStatusCodesDecideTheFateOfThePacketOnTheLine)
{
    CSimulatedSc::Config config;
    config.numbered = true;
    ScSimHarness h(config);
    h.Send(CommCmd(16));
    h.Send(TextCmd("$QZS37\r\n"));
    // Just the Status: one packet at a time is on the line, and the answer to the query waits
    // until its fate is decided.
    ASSERT_EQ(h.TakePackets().size(), 1u);
    // "Invalid checksum": out again at once, as a new transmission.
    h.Send(DteAck(2, 0x86));
    std::vector<ScFrame> again = h.TakePackets();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].Type(), 0x05);
    EXPECT_EQ(again[0].Seq(), 2);
    // "Unrecognized packet type": dropped; the next one follows.
    h.Send(DteAck(6, 0x86));
    std::vector<ScFrame> next = h.TakePackets();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].Type(), 0x71);
    // A code above 7 changes nothing: the timer still repeats the packet.
    h.Send(DteAck(9, 0x86));
    EXPECT_TRUE(h.TakePackets().empty());
    // The clock has stood at 0 until now, so the answer's period of 5 seconds ends exactly here.
    h.AdvanceTo(5000);
    EXPECT_EQ(h.TakePackets().size(), 1u);
    // An acknowledgment with nothing on the line is ignored.
    h.Send(DteAck(0, 0x86));
    h.Send(DteAck(0, 0x86));
    // The first acknowledgment settles the answer and the second finds nothing to settle. Take
    // would also show acknowledgments, so this proves that the SC does not acknowledge either of
    // them.
    EXPECT_TRUE(h.Take().empty());
    EXPECT_EQ(h.sc.PendingTransmitCount(), 0u);
}

TEST(ScSimLink, FramesSurviveGarbageChunkingAndImpossibleLengths)
{
    ScSimHarness h({}, true);
    // The first four bytes include no start byte of the DTE; 0x05 is the SC's own. Then comes a
    // header whose length is below the seven bytes of framing. Dropping it must not swallow the
    // request that follows directly.
    std::vector<uint8_t> stream = {0x00, 0x05, 0x11, 0x79, 0x85, 0x03, 0x02, 0x00};  // length 2: dropped
    std::vector<uint8_t> request = CommCmd(16);
    stream.insert(stream.end(), request.begin(), request.end());
    std::vector<uint8_t> query = TextCmd("$QZS01\r\n");
    stream.insert(stream.end(), query.begin(), query.end());
    // Three bytes at a time, so packets are split across calls and one chunk may hold the end of
    // one and the start of the next.
    for (size_t i = 0; i < stream.size(); i += 3)
        h.sc.Receive(stream.data() + i, std::min<size_t>(3, stream.size() - i));
    std::vector<ScFrame> packets = h.TakePackets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].Type(), 0x05);
    EXPECT_EQ(packets[1].Text(), "QZS01=130\r\n");
}

TEST(ScSimLink, RandomGarbageNeverCrashesOrHangs)
{
    // A fixed seed gives the same numbers in each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 20; ++round) {
        CSimulatedSc::Config config;
        config.numbered = round % 2 == 1;
        config.logCapacity = 200;
        ScSimHarness h(config, true);
        int64_t now = 0;
        std::vector<uint8_t> chunk;
        for (int i = 0; i < 400; ++i) {
            chunk.clear();
            const size_t n = rng() % 80;
            for (size_t k = 0; k < n; ++k) {
                uint8_t b = static_cast<uint8_t>(rng());
                // One byte in 16 or so becomes a start byte, far more than chance would give, so
                // that the framing is often led into false packets.
                if (rng() % 16 == 0)
                    b = rng() % 2 ? 0x85 : 0x86;
                chunk.push_back(b);
            }
            // About one chunk in eight ends with a well-formed packet, so that the code behind the
            // framing is exercised too. The levels 0 to 4 keep clear of the refused 5.
            if (rng() % 8 == 0) {
                std::vector<uint8_t> valid = rng() % 2 ? CommCmd(static_cast<uint8_t>(rng() % 64))
                                                       : IbMessage(static_cast<uint8_t>(rng()), rng() % 5);
                chunk.insert(chunk.end(), valid.begin(), valid.end());
            }
            h.sc.Receive(chunk.data(), chunk.size());
            // Up to 2999 ms pass per step, so repetition periods run out in the midst of the
            // garbage.
            now += rng() % 3000;
            h.AdvanceTo(now);
            h.frames.clear();
        }
        h.AdvanceTo(now + 3600 * 1000);
        EXPECT_LE(h.sc.Log().size(), 200u);
        // After an hour of quiet the next deadline must lie in the future. One at or before the
        // present would keep a caller that waits for it spinning.
        EXPECT_GT(h.sc.NextDeadline(), h.sc.Now());
    }
}

} // namespace
