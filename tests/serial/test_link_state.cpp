// CLinkState: attempt and sequence numbers, the transmission allowance and
// the tests applied to the SC's packets.

#include "serial/LinkState.h"

#include "packets/Pkt.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

namespace {

// The bytes are taken as they stand, so a test can hand over damaged frames or ones too short to
// be a packet.
CPkt Packet(const Bytes& b)
{
    return CPkt(static_cast<uint32_t>(b.size()), b.data());
}

// A packet whose own tests fail as the test chooses.
class CJudgedPkt : public CPkt {
public:
    // The bytes passed in can be a sound frame, so that the two flags alone decide the outcome.
    CJudgedPkt(const Bytes& b, bool fieldsValid, bool lengthValid)
        : CPkt(static_cast<uint32_t>(b.size()), b.data()), m_fields(fieldsValid), m_length(lengthValid)
    {
    }
    // Both tests are virtual in CPkt, so CheckContents meets these fixed answers when it asks the
    // packet.
    bool AreFieldsValid() const override { return m_fields; }
    bool IsLengthValid() const override { return m_length; }

private:
    bool m_fields, m_length;
};

TEST(LinkState, UnnumberedModeCountsAttemptsAndAllowsSixTransmissions)
{
    CLinkState link;
    EXPECT_EQ(link.GetTxStartByte(), 0x85);
    EXPECT_FALSE(link.IsTransmitting());
    // NextTxSeq both hands out the number and counts the transmission, so MayTransmit has to be
    // asked before it. The numbers run from 0 to 5.
    for (uint8_t attempt = 0; attempt < 6; ++attempt) {
        ASSERT_TRUE(link.MayTransmit());
        EXPECT_EQ(link.NextTxSeq(), attempt);
        EXPECT_TRUE(link.IsTransmitting());
    }
    // The seventh transmission is refused until EndTransmission clears the count, after which
    // numbering starts at 0 again.
    EXPECT_FALSE(link.MayTransmit());
    link.EndTransmission();
    EXPECT_FALSE(link.IsTransmitting());
    EXPECT_EQ(link.NextTxSeq(), 0);
}

TEST(LinkState, NumberedModeKeepsTheSequenceNumberOnRepetitionsAndWraps)
{
    CLinkState link;
    link.NextTxSeq(); // outstanding when the mode changes: stays outstanding
    link.NoteRxStartByte(0x05);
    EXPECT_FALSE(link.IsSequenced());
    link.NoteRxStartByte(0x06);
    ASSERT_TRUE(link.IsSequenced());
    EXPECT_EQ(link.GetTxStartByte(), 0x86);
    // The SC may hold it already: it is not sent again at once as a new
    // packet, and a repetition keeps the number it now has.
    EXPECT_TRUE(link.IsTransmitting());
    // The transmission made before the switch still counts toward the six allowed.
    EXPECT_EQ(link.GetTxCount(), 1);
    // The outstanding packet goes on as number 0, so its repetition does not look like a new
    // packet to the SC.
    EXPECT_EQ(link.NextTxSeq(), 0);
    link.EndTransmission();

    // A new packet takes the next number and a repetition keeps it: 1, 1, then 2 once
    // EndTransmission has closed the first.
    EXPECT_EQ(link.NextTxSeq(), 1);
    EXPECT_EQ(link.NextTxSeq(), 1);
    link.EndTransmission();
    EXPECT_EQ(link.NextTxSeq(), 2);

    // Entering numbered mode again changes nothing.
    link.EnableSequencing();
    EXPECT_TRUE(link.IsTransmitting());

    // Each round closes one packet and opens the next, numbered i. The loop ends with 255
    // outstanding, and the packet after it wraps to 0.
    for (int i = 3; i <= 255; ++i) {
        link.EndTransmission();
        link.NextTxSeq();
    }
    link.EndTransmission();
    EXPECT_EQ(link.NextTxSeq(), 0);

    link.Reset();
    EXPECT_FALSE(link.IsSequenced());
    // 256 lies outside the range of a one-byte sequence number, so the first numbered packet after
    // a reset can never pass for a duplicate.
    EXPECT_EQ(link.GetLastRxSeq(), 256);
}

TEST(LinkState, CheckReceivedAnswersOnlyInNumberedMode)
{
    struct Case {
        const char* name;
        Bytes frame;
        uint8_t code;
    };
    // The last case fails two tests and expects 2, which fixes the order: checksum before type.
    // The five-byte frame has no room for a checksum and counts as damaged too.
    const Case cases[] = {
        {"intact", MakeFrame(0x05, 0x0D, 0, {1, 2, 3, 4, 5, 6}), 0},
        {"bad checksum", WithBadChecksum(MakeFrame(0x05, 0x0D, 0, {1, 2, 3, 4, 5, 6})), 2},
        {"shorter than the envelope", Bytes{0x05, 0x0D, 0x05, 0x00, 0x00}, 2},
        {"unknown type", MakeFrame(0x05, 0x7F, 0), 6},
        {"bad checksum and unknown type", WithBadChecksum(MakeFrame(0x05, 0x7F, 0)), 2},
    };
    for (bool numbered : {false, true}) {
        CLinkState link;
        if (numbered)
            link.EnableSequencing();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Both outputs start with values that are wrong for an intact packet, so the test
            // notices if CheckReceived leaves either one unset.
            bool needAck = true;
            uint8_t code = 99;
            const bool ok = link.CheckReceived(Packet(c.frame), needAck, code);
            EXPECT_EQ(ok, c.code == 0);
            EXPECT_EQ(code, c.code);
            // The refusal code is reported in both modes, but an answer is asked for only in
            // numbered mode. An intact packet asks for none at this stage.
            EXPECT_EQ(needAck, c.code != 0 && numbered);
        }
    }
}

TEST(LinkState, CheckContentsTestsFieldsBeforeLength)
{
    const Bytes b = MakeFrame(0x05, 0x0D, 0, {1, 2, 3, 4, 5, 6});
    struct Case {
        bool fields, length;
        uint8_t code;
    };
    // When both tests fail the code is 3, not 5, because the fields are judged first.
    for (const Case& c : {Case{true, true, 0}, Case{false, true, 3}, Case{true, false, 5}, Case{false, false, 3}}) {
        CLinkState link;
        bool needAck = true;
        uint8_t code = 99;
        EXPECT_EQ(link.CheckContents(CJudgedPkt(b, c.fields, c.length), needAck, code), c.code == 0);
        EXPECT_EQ(code, c.code);
        EXPECT_FALSE(needAck);
        link.EnableSequencing();
        // The same packet is judged again after the switch: the code does not depend on the mode,
        // only needAck does.
        link.CheckContents(CJudgedPkt(b, c.fields, c.length), needAck, code);
        EXPECT_EQ(needAck, c.code != 0);
    }
}

TEST(LinkState, UnnumberedRepetitionIsRecognisedByAttemptNumberAndContents)
{
    CLinkState link;
    uint8_t code = 99;
    const Bytes a = MakeFrame(0x05, 0x0D, 0, {1, 1, 1, 1, 1, 1});
    ASSERT_TRUE(link.CheckDuplicate(Packet(a), code));

    // The SC did not get the acknowledgment and repeats the packet.
    EXPECT_FALSE(link.CheckDuplicate(Packet(MakeFrame(0x05, 0x0D, 1, {1, 1, 1, 1, 1, 1})), code));
    // Code 0 lets the repetition be acknowledged as if it had been accepted, though the result
    // false keeps it from being filed again.
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(link.CheckDuplicate(Packet(MakeFrame(0x05, 0x0D, 2, {1, 1, 1, 1, 1, 1})), code));

    // A packet whose first copy was lost arrives as attempt 1: it is new.
    const Bytes b1 = MakeFrame(0x05, 0x0D, 1, {2, 2, 2, 2, 2, 2});
    // Attempt 1 alone does not make a repetition: the contents differ from the last accepted
    // packet. This one then becomes the packet that attempt 2 is compared with.
    EXPECT_TRUE(link.CheckDuplicate(Packet(b1), code));
    EXPECT_FALSE(link.CheckDuplicate(Packet(MakeFrame(0x05, 0x0D, 2, {2, 2, 2, 2, 2, 2})), code));

    // A new packet with attempt 0 is always accepted, even with equal bytes.
    EXPECT_TRUE(link.CheckDuplicate(Packet(MakeFrame(0x05, 0x0D, 0, {2, 2, 2, 2, 2, 2})), code));
    EXPECT_TRUE(link.CheckDuplicate(Packet(MakeFrame(0x05, 0x0D, 0, {2, 2, 2, 2, 2, 2})), code));
}

TEST(LinkState, NumberedRepetitionIsTheSameSequenceNumber)
{
    CLinkState link;
    link.EnableSequencing();
    uint8_t code = 99;
    ASSERT_TRUE(link.CheckDuplicate(Packet(MakeFrame(0x06, 0x0D, 9, {1, 1, 1, 1, 1, 1})), code));
    // In numbered mode the contents are not compared: number 9 with other bytes is still a
    // duplicate, and number 10 with the bytes of the first packet is new.
    EXPECT_FALSE(link.CheckDuplicate(Packet(MakeFrame(0x06, 0x0D, 9, {3, 3, 3, 3, 3, 3})), code));
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(link.CheckDuplicate(Packet(MakeFrame(0x06, 0x0D, 10, {1, 1, 1, 1, 1, 1})), code));
    // The accepted packet's number becomes the one that the next packet is tested against.
    EXPECT_EQ(link.GetLastRxSeq(), 10);
}

} // namespace
