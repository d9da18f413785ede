// The receiving side of the link: frames out of the byte stream, the tests
// and acknowledgments of the SC's packets, and where accepted packets go.

#include "support/DocTestAccess.h"
#include "support/LinkFixture.h"

#include <gtest/gtest.h>

namespace {

using LinkReceive = LinkFixture;

// The length field, low byte first, is 0x0007 and counts the whole frame, its two closing bytes
// included.
const Bytes kAckNoError = {0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32};

TEST_F(LinkReceive, BytesBeforeAStartByteAndTheDteStartByteAreIgnored)
{
    // The frame builder is compared with bytes written out by hand first, since the other tests
    // take their acknowledgments from it.
    ASSERT_EQ(AckFrame(0), kAckNoError);
    Queue(1);
    Queue(2);
    Doc().SendNextPacket(false);
    h.Pump();
    ASSERT_EQ(Far().Packets().size(), 1u);

    // Neither byte may open a frame. If 0x85 did, the acknowledgment behind it would be taken for
    // the inside of that frame and packet 1 would stay at the head.
    Bytes stream = {0x00, 0x85};
    stream.insert(stream.end(), kAckNoError.begin(), kAckNoError.end());
    FarSends(stream);

    // The acknowledgment retired the head, stopped its timer and the next
    // packet went out.
    EXPECT_EQ(Doc().GetSendQueue().size(), 1u);
    ASSERT_EQ(Far().Packets().size(), 2u);
    EXPECT_EQ(TagOf(Far().Packets()[1]), 2);
    EXPECT_EQ(FrameSeq(Far().Packets()[1]), 0);
    // The retry timer is due a full period from now, so it belongs to packet 2 and not to the
    // retired packet 1.
    EXPECT_EQ(Ui().TimerDue(kRetryTimer), h.Now() + kRetryPeriodMs);
}

TEST_F(LinkReceive, FramesSplitOverChunksAndSeveralFramesInOneChunk)
{
    const Bytes a = UserCommandFrame(0, 0xA1);
    // The first cut falls inside the two-byte length field and the second leaves out just the last
    // byte, so the assembler has to keep both a partial header and a partial body between chunks.
    FarSends(Bytes(a.begin(), a.begin() + 3));
    FarSends(Bytes(a.begin() + 3, a.end() - 1));
    EXPECT_TRUE(Doc().GetLogs().List(kReceiveLog).empty());
    FarSends(Bytes(a.end() - 1, a.end()));
    ASSERT_EQ(Doc().GetLogs().Count(kReceiveLog), 1u);
    EXPECT_EQ(Far().AckCodes(), (std::vector<uint8_t>{0}));

    // Both frames carry attempt 0, which marks a new packet, so neither can be dropped as a
    // repetition of the one before.
    Bytes two = UserCommandFrame(0, 0xB2);
    const Bytes b = UserCommandFrame(0, 0xC3);
    two.insert(two.end(), b.begin(), b.end());
    FarSends(two);
    const PacketList& log = Doc().GetLogs().List(kReceiveLog);
    ASSERT_EQ(log.size(), 3u);
    // Entry 0 is the split packet from above. Byte 6 is the second content byte, after five header
    // bytes, and holds the tag given to UserCommandFrame.
    EXPECT_EQ(log[1]->GetByte(6), 0xB2);
    EXPECT_EQ(log[2]->GetByte(6), 0xC3);
    EXPECT_EQ(Doc().GetLogs().RcvRecords().size(), 3u);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Far().AckCodes(), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(LinkReceive, UnnumberedRepetitionIsAcknowledgedAndNotFiledTwice)
{
    // Attempt 0 files the packet. Attempt 1 with the same contents is then its repetition, while a
    // second attempt 0 is new although its bytes equal the first.
    FarSends(UserCommandFrame(0, 7));
    FarSends(UserCommandFrame(1, 7)); // our acknowledgment was lost
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 1u);
    FarSends(UserCommandFrame(0, 7)); // a new packet
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 2u);
    // Three acknowledgments for two filed packets: the repetition is answered with code 0 as well,
    // or the SC would go on repeating it.
    EXPECT_EQ(Far().AckCodes(), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(LinkReceive, NumberedDuplicatesAreAnsweredWithSeven)
{
    // Start byte 0x06 puts the link in numbered mode with this very packet, which is still
    // accepted with code 0. The second packet numbered 4 gets 7, and number 5 is new again.
    FarSends(UserCommandFrame(4, 7, 0x06));
    FarSends(UserCommandFrame(4, 7, 0x06));
    FarSends(UserCommandFrame(5, 8, 0x06));
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 2u);
    EXPECT_EQ(Far().AckCodes(), (std::vector<uint8_t>{0, 7, 0}));
    // Acknowledgments in numbered mode carry start byte 0x86.
    EXPECT_EQ(Far().Frames().back()[0], 0x86);
}

TEST_F(LinkReceive, DamagedPacketsAreDroppedSilentlyUnnumberedAndAnsweredNumbered)
{
    // In unnumbered mode a bad checksum and the unknown type 0x7F both go without an answer, and
    // the SC's own repetition has to bring the packet again.
    FarSends(WithBadChecksum(UserCommandFrame(0, 1)));
    FarSends(MakeFrame(0x05, 0x7F, 0, {1, 2}));
    EXPECT_TRUE(Far().Frames().empty());

    // A packet from the SC with start byte 0x06 switches to numbered mode.
    FarSends(UserCommandFrame(1, 1, 0x06));
    ASSERT_TRUE(Doc().GetLinkState().IsSequenced());
    FarSends(WithBadChecksum(UserCommandFrame(2, 2, 0x06)));
    FarSends(MakeFrame(0x06, 0x7F, 3, {1, 2}));
    // The 0 answers the packet that switched the mode, 2 the bad checksum and 6 the unknown type.
    // The two packets damaged before the switch add nothing to the list.
    EXPECT_EQ(Far().AckCodes(), (std::vector<uint8_t>{0, 2, 6}));
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 1u);
}

TEST_F(LinkReceive, AZeroCountAndAChunkAfterCloseAreHandledSafely)
{
    // A count of zero is reported to the user, and the port must not be left marked busy
    // afterwards.
    Doc().OnDataReceived(0);
    EXPECT_EQ(Ui().CountMessages("Error: Received Packet Length is abnormal"), 1);
    EXPECT_FALSE(Doc().GetPort().IsRxBusy());

    // A chunk read just before the port closed is dropped.
    Far().Send(UserCommandFrame(0, 1));
    // ReceiveStep takes the chunk off the line, and OnDataReceived is called by hand only after
    // ClosePort. This fixes the order read, close, deliver, which a pump of the harness would not.
    ASSERT_GT(Doc().GetPort().ReceiveStep(), 0u);
    Doc().ClosePort();
    Doc().OnDataReceived(13);
    EXPECT_TRUE(Doc().GetLogs().List(kReceiveLog).empty());
    EXPECT_FALSE(Doc().GetPort().IsRxBusy());
}

TEST_F(LinkReceive, QueueReferencesFillTheIbQueueAndSystemPacketsAreNotFiled)
{
    Ui().SetViewMode(kViewIbQueue);
    FarSends(IbReportRefFrame(0, 5));
    FarSends(SysAnnounceFrame(0, 0, 3));
    FarSends(SysResponseFrame(0, 0, 15, 9, 0, 0));
    // A count of one also shows that the announcement and the response did not enter the IB queue.
    // They are acknowledged all the same.
    EXPECT_EQ(Doc().GetLogs().Count(kIbQueue), 1u);
    EXPECT_TRUE(Doc().GetLogs().List(kReceiveLog).empty());
    EXPECT_EQ(Far().AckCodes(), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(LinkReceive, AnnouncementIsShownAsANotice)
{
    FarSends(SysAnnounceFrame(0, 5, 2));
    ASSERT_EQ(Ui().Notices().size(), 1u);
    EXPECT_EQ(Ui().Notices()[0], "Sysytem Announce\nSend one message or report\nto O/R indicator 2");
    // The announcement goes through Notices alone; a message box as well would show it twice.
    EXPECT_TRUE(Ui().Messages().empty());

    // Codes 0 and 6 have wording of their own. Code 2 has none, so the text gives the number and
    // leaves out the O/R indicator passed with it.
    EXPECT_EQ(CVeltraxDoc::ComposeAnnouncementText(0, 15), "Sysytem Announce\nSend Position Report\nto O/R indicator 15");
    EXPECT_EQ(CVeltraxDoc::ComposeAnnouncementText(2, 1), "Sysytem Announce\n announce_code 2");
    EXPECT_EQ(CVeltraxDoc::ComposeAnnouncementText(6, 0),
              "Sysytem Announce\nSend pre-defined O/R addresses\nto O/R indicator 0");
}

TEST_F(LinkReceive, ParameterResponseRetiresAParameterRequestAndSwitchesToNumberedMode)
{
    // A Get Parameter at the head (the program builds none; a saved or
    // simulated one may be queued).
    CDocTestAccess::SendQueue(Doc()).push_back(std::make_unique<CPkt>(0x85, 0x12, 8));
    Queue(3);
    Doc().SendNextPacket(false);
    h.Pump();
    // The response starts with 0x05, a byte that leaves the mode as it is, so the switch to
    // numbered mode comes from the response itself.
    FarSends(MakeFrame(0x05, 0x14, 0, {0, 5, 1, 0x22, 0}));
    ASSERT_TRUE(Doc().GetLinkState().IsSequenced());
    // No acknowledgment frame was sent for the request: the response alone retired it, and packet
    // 3 moved up to the head.
    ASSERT_EQ(Doc().GetSendQueue().size(), 1u);
    const Bytes last = Far().Packets().back();
    EXPECT_EQ(TagOf(last), 3);
    EXPECT_EQ(last[0], 0x86);
    // The first new packet after the switch carries number 1, not 0.
    EXPECT_EQ(FrameSeq(last), 1);
}

} // namespace
