// Whole sessions against the simulated SC: connection set-up, a submission
// from acceptance to its delivery notifications, and the line's faults.

#include "document/VeltraxDoc.h"

#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"
#include "packets/ReportPackets.h"
#include "support/SimScRig.h"

#include <gtest/gtest.h>

namespace {

struct SimSession : SimScTest {
    // What the mail composer does for a report (service type 4: recipient
    // acknowledgment): a copy in the Send Log with its record, the packet
    // and a status request in the send queue.
    uint8_t SubmitReport()
    {
        const uint8_t ref = Doc().NextMhaRefNum();
        const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
        CIbReportPkt report(0x85, 0x08, 0, 0, 4, 1, ref, data);
        Doc().QueueAndRecord(CreatePacket(report.GetLength(), report.GetData(0), 0x08), ref, 4);
        return ref;
    }
    bool Connect()
    {
        return Doc().OpenPort() && Doc().GetPort().IsOpen() && Ui().Progresses().size() == 1 &&
               Ui().Progresses()[0].ok;
    }
};

TEST_F(SimSession, ConnectionSetUp)
{
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Ui().Progresses()[0].title, "Reading SC Status");
    EXPECT_EQ(Ui().Progresses()[0].total, 3);
    h.RunFor(1000);
    EXPECT_EQ(Doc().GetStatusPaneText(), "Sat 2     Gwy 130      Status Idle");
    EXPECT_EQ(Doc().GetLampState(), 1);
    EXPECT_TRUE(Ui().Messages().empty());
    EXPECT_TRUE(Doc().GetSendQueue().empty());
    EXPECT_EQ(sc.PendingTransmitCount(), 0u);

    // The poll keeps going, and a carrier loss shows in the lamp.
    h.RunFor(3 * kPollPeriodMs);
    EXPECT_TRUE(Ui().Messages().empty());
    sc.SetCarrierDetect(false);
    h.Pump();
    EXPECT_EQ(Doc().GetLampState(), 0);
    EXPECT_EQ(h.LineNotifications(), 1);
}

TEST_F(SimSession, SubmissionIsAcceptedThenNotified)
{
    ASSERT_TRUE(Connect());
    const uint8_t ref = SubmitReport();
    ASSERT_TRUE(h.RunUntil([&] { return Doc().GetLogs().SendRecords()[0].m_accepted; }, 10000));
    // Satellite, then Gwy, then Recipient: the Send Log shows the latest.
    ASSERT_TRUE(h.RunUntil([&] { return Doc().GetLogs().SendRecords()[0].GetReceiveAckText() == "Gwy Ack"; }, 60000));
    ASSERT_TRUE(h.RunUntil([&] { return Doc().GetLogs().SendRecords()[0].GetReceiveAckText() == "Recipient Ack"; },
                           60000));
    const CSendLog& r = Doc().GetLogs().SendRecords()[0];
    EXPECT_EQ(r.m_mhaRef, ref);
    EXPECT_NE(r.m_gwyRefNum, 0);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Ui().Messages().empty());
}

TEST_F(SimSession, UnacceptedSubmissionGoesOutAgainAtTheNextConnection)
{
    sc.IgnoreDtePackets(100); // the first connection reaches nothing
    ASSERT_TRUE(h.OpenPortOnly());
    SubmitReport();
    h.RunFor(35000);
    EXPECT_FALSE(Doc().GetLogs().SendRecords()[0].m_accepted);
    EXPECT_GE(Ui().CountMessages("Error!! Retry Failed"), 1);
    Doc().ClosePort();

    sc.IgnoreDtePackets(0);
    Ui().ClearMessages();
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Ui().Progresses()[0].total, 4);
    EXPECT_TRUE(Doc().GetLogs().SendRecords()[0].m_accepted);
    EXPECT_EQ(Doc().GetLogs().Count(kSendLog), 1u);
}

TEST_F(SimSession, BufferUnavailableDelaysTheSubmissionByThirtySeconds)
{
    ASSERT_TRUE(Connect());
    sc.AnswerBufferUnavailable(1);
    const uint64_t start = h.Now();
    SubmitReport();
    h.Pump();
    EXPECT_EQ(Doc().GetHoldList().size(), 1u);
    ASSERT_TRUE(h.RunUntil([&] { return Doc().GetLogs().SendRecords()[0].m_accepted; }, 60000));
    EXPECT_GE(h.Now(), start + kHoldPeriodMs);
    EXPECT_TRUE(Doc().GetHoldList().empty());
    EXPECT_TRUE(Ui().Messages().empty());
}

TEST_F(SimSession, LostAcknowledgmentsAreRepeatedWithoutADoubleSubmission)
{
    ASSERT_TRUE(Connect());
    sc.LoseAcks(2);
    SubmitReport();
    ASSERT_TRUE(h.RunUntil([&] { return Doc().GetLogs().SendRecords()[0].m_accepted; }, 20000));
    // Taken once: the repetitions were recognised by the SC.
    EXPECT_LE(sc.InboundQueueSize(), 1u);
    EXPECT_TRUE(Ui().Messages().empty());
}

TEST_F(SimSession, DeliveredTrafficWhoseFirstCopyWasDamagedIsNotLost)
{
    ASSERT_TRUE(Connect());
    h.RunFor(1000);
    // The User Command the DTE fetches with Communication Command 52 is
    // damaged on its first transmission; its repetition carries attempt 1,
    // right after a Status the DTE accepted with attempt 0.
    sc.SetLogListener([this](const ScLogEntry& e) {
        if (e.kind == ScLogEntry::Kind::Received && e.bytes.size() > 5 && e.bytes[1] == 0x03 && e.bytes[5] == 52)
            sc.CorruptNextPacket();
    });
    sc.DeliverUserCommand(130, {9, 8, 7, 6, 5});
    ASSERT_TRUE(h.RunUntil([&] { return !Doc().GetLogs().List(kReceiveLog).empty(); }, 30000));
    h.RunFor(20000);
    ASSERT_EQ(Doc().GetLogs().Count(kReceiveLog), 1u);
    EXPECT_EQ(Doc().GetLogs().List(kReceiveLog).back()->GetByte(6), 9);
    EXPECT_EQ(sc.HeldOutboundCount(), 0u);
}

TEST_F(SimSession, NumberedSCSwitchesTheLinkAndDuplicatesAreRecognised)
{
    CSimulatedSc::Config config;
    config.numbered = true;
    SimScRig numbered(config);
    ASSERT_TRUE(numbered.Doc().OpenPort());
    ASSERT_EQ(numbered.Ui().Progresses().size(), 1u);
    EXPECT_TRUE(numbered.Ui().Progresses()[0].ok);
    EXPECT_TRUE(numbered.Doc().GetLinkState().IsSequenced());

    numbered.sc.DeliverUserCommand(130, {1, 2, 3, 4, 5});
    numbered.sc.RepeatNextPacket();
    ASSERT_TRUE(numbered.h.RunUntil([&] { return numbered.Doc().GetLogs().Count(kReceiveLog) == 1; }, 30000));
    numbered.h.RunFor(20000);
    EXPECT_EQ(numbered.Doc().GetLogs().Count(kReceiveLog), 1u);
    EXPECT_TRUE(numbered.Ui().Messages().empty());
}

TEST_F(SimSession, ASilentSCIsGivenUpAfterSixTransmissions)
{
    ASSERT_TRUE(Connect());
    sc.SetSilent(true);
    SubmitReport();
    ASSERT_TRUE(h.RunUntil([&] { return Ui().CountMessages("Error!! Retry Failed") >= 1; }, 40000));
    EXPECT_FALSE(Doc().GetLogs().SendRecords()[0].m_accepted);
    sc.SetSilent(false);
    // The status request behind it goes out next and the link carries on.
    h.RunFor(kPollPeriodMs * 2);
    EXPECT_EQ(Ui().CountMessages("Error!! Retry Failed"), 1);
    EXPECT_TRUE(Doc().GetSendQueue().empty());
}

} // namespace
