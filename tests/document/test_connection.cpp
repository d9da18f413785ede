// Connection set-up and status polling against a scripted SC.

#include "document/VeltraxDoc.h"

#include "packets/ControlPackets.h"
#include "support/DocHarness.h"
#include "support/PacketFromBytes.h"
#include "support/ScriptedSc.h"

#include <gtest/gtest.h>

namespace {

// Opens the document's port against a scripted SC and checks the set-up, the status poll and what
// each status sets off, through the frames sent, the logs and the recorded user interface. Tests
// arrange the SC, the line and the user's answers before OpenPort, because the set-up and its
// dialogs run inside that call. Pump then lets outstanding traffic finish, and RunFor moves the
// clock on to the next poll. The SC is built on the harness's far end, so h must stay declared
// before sc.
struct Connection : ::testing::Test {
    CDocHarness h;
    CScriptedSc sc{h.Far()};

    CVeltraxDoc& Doc() { return h.Doc(); }
    CTestUi& Ui() { return h.Ui(); }

    int CountCommands(uint8_t typeCode)
    {
        int n = 0;
        for (const Bytes& f : h.Far().Packets())
            n += CommTypeCode(f) == typeCode;
        return n;
    }
    // Looks at packets still waiting in the document, where CountCommands looks at frames that
    // reached the SC. Byte 5 is compared only in packets of type 0x03.
    int QueuedCommands(uint8_t typeCode)
    {
        int n = 0;
        for (const auto& p : Doc().GetSendQueue())
            n += p->GetType() == 0x03 && p->GetByte(5) == typeCode;
        return n;
    }
    // A Send Log entry: an IB Report with this reference number.
    void AddSubmission(uint8_t mhaRef, bool accepted)
    {
        // The reference number is data byte 4; with five bytes ahead of the data it is f[9] of the
        // finished frame, which the resend test reads back.
        const Bytes f = MakeFrame(0x85, 0x08, 0, {0, 0, 0, 0, mhaRef, 1, 2, 3, 4, 5, 6});
        CSendLog record(mhaRef, 2);
        record.m_accepted = accepted;
        Doc().SeedSendLog(Packet(f), record);
    }
};

TEST_F(Connection, SetUpReadsTheSCAndStartsThePoll)
{
    EXPECT_EQ(Doc().GetStatusPaneText(), "Disconnect");
    ASSERT_TRUE(Doc().OpenPort());
    ASSERT_EQ(Ui().Progresses().size(), 1u);
    const CTestUi::Progress& p = Ui().Progresses()[0];
    EXPECT_EQ(p.title, "Reading SC Status");
    // Three steps: the two queries and one status request.
    EXPECT_EQ(p.total, 3);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(sc.queries, (std::vector<std::string>{"$QZS43\r\n", "$QZCHK\r\n"}));
    EXPECT_EQ(sc.statusRequests, 1);
    EXPECT_TRUE(Ui().Messages().empty());
    EXPECT_EQ(Ui().TimerDue(kPollTimer), kPollPeriodMs);

    h.Pump();
    EXPECT_EQ(Doc().GetStatusPaneText(), "Sat 2     Gwy   1  12      Status Idle");
    EXPECT_TRUE(Doc().GetSendQueue().empty());

    // Each poll asks once.
    h.RunFor(kPollPeriodMs);
    EXPECT_EQ(sc.statusRequests, 2);
}

TEST_F(Connection, UnacceptedSubmissionsAreSentAgainAndAcceptedBySC)
{
    AddSubmission(4, false);
    AddSubmission(5, true);
    AddSubmission(6, false);
    ASSERT_TRUE(Doc().OpenPort());
    ASSERT_EQ(Ui().Progresses().size(), 1u);
    // The three usual steps plus one for each unaccepted submission, 4 and 6; number 5 is already
    // accepted and adds none.
    EXPECT_EQ(Ui().Progresses()[0].total, 5);
    EXPECT_TRUE(Ui().Progresses()[0].ok);

    std::vector<int> reports;
    for (const Bytes& f : h.Far().Packets())
        if (FrameType(f) == 0x08)
            reports.push_back(f[9]);
    EXPECT_EQ(reports, (std::vector<int>{4, 6}));
    // The Send Log keeps its own copies; the SC's "No error" accepted them.
    EXPECT_EQ(Doc().GetLogs().Count(kSendLog), 3u);
    for (const CSendLog& r : Doc().GetLogs().SendRecords())
        EXPECT_TRUE(r.m_accepted);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(Connection, SubmissionAcceptedThenNotified)
{
    AddSubmission(7, false);
    ASSERT_TRUE(Doc().OpenPort());
    ASSERT_TRUE(Doc().GetLogs().SendRecords()[0].m_accepted);
    // Reference 7 finds the record, which then keeps 0x1234 as the gateway's number.
    h.Far().Send(SysResponseFrame(0, 1, 15, 7, 0x1234, 0));
    h.Pump();
    const CSendLog& r = Doc().GetLogs().SendRecords()[0];
    EXPECT_EQ(r.GetReceiveAckText(), "Gwy Ack");
    EXPECT_EQ(r.m_gwyRefNum, 0x1234);
    // A recipient's acknowledgment follows by the gateway's number.
    Doc().SetModifiedFlag(false);
    // The reference is 0 this time, so only 0x1234 can lead to the record. The modified flag was
    // cleared just before, so the check below sees this acknowledgment's change alone.
    h.Far().Send(SysResponseFrame(0, 2, 15, 0, 0x1234, 1));
    h.Pump();
    EXPECT_EQ(Doc().GetLogs().SendRecords()[0].GetReceiveAckText(), "Recipient Ack");
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Ui().ViewUpdates().back(), kHintListContents);
}

TEST_F(Connection, GivingUpOnASilentSCClosesThePort)
{
    h.Far().SetResponder(nullptr); // the SC says nothing at all
    // Long enough for two packets to run out of retries, at 30 s each, before the dialog is given
    // up.
    Ui().SetProgressPatience(60000);
    Doc().OpenPort();
    EXPECT_EQ(Ui().CountMessages("Fail to read SC Status\nTry again"), 1);
    EXPECT_FALSE(Doc().GetPort().IsOpen());
    EXPECT_FALSE(Ui().IsTimerRunning(kPollTimer));
    EXPECT_FALSE(Ui().IsTimerRunning(kRetryTimer));
    EXPECT_TRUE(Doc().GetSendQueue().empty());
    // Meanwhile each head was repeated six times, 30 s apiece, and dropped.
    EXPECT_EQ(Ui().CountMessages("Error!! Retry Failed"), 2);
}

TEST_F(Connection, ClearToSendLowAsksUntilTheUserGivesUp)
{
    h.Line().SetCts(false);
    Ui().QueueAnswer(MsgAnswer::Ok);
    Ui().QueueAnswer(MsgAnswer::Ok);
    // Two Ok answers each bring the question back and Cancel ends it, hence three messages. No
    // set-up dialog opens and no frame is sent.
    Ui().QueueAnswer(MsgAnswer::Cancel);
    Doc().OpenPort();
    EXPECT_EQ(Ui().CountMessages("SC isn't active\nConfirm power"), 3);
    EXPECT_EQ(Ui().Messages()[0].buttons, MsgButtons::OkCancel);
    EXPECT_FALSE(Doc().GetPort().IsOpen());
    EXPECT_TRUE(Ui().Progresses().empty());
    EXPECT_TRUE(h.Far().Packets().empty());
}

TEST_F(Connection, ClearToSendQuestionEndsWhenThePortGoesMeanwhile)
{
    h.Line().SetCts(false);
    // While the first question is open the port closes (a device unplugged).
    Ui().SetModalLoop([this](uint64_t, const std::function<bool()>&) { Doc().ClosePort(); });
    Ui().QueueAnswer(MsgAnswer::Ok, 1);
    // Stays unused when the code is right: after the first Ok the port is gone, so asking again
    // would raise the count to 2.
    Ui().QueueAnswer(MsgAnswer::Cancel);
    Doc().OpenPort();
    EXPECT_EQ(Ui().CountMessages("SC isn't active\nConfirm power"), 1);
    EXPECT_FALSE(Doc().GetPort().IsOpen());
    EXPECT_TRUE(Ui().Progresses().empty());
}

TEST_F(Connection, InboundQueueFollowsTheSCsCount)
{
    sc.inboundQueue = {11, 12, 13};
    Ui().SetViewMode(kViewIbQueue);
    ASSERT_TRUE(Doc().OpenPort());
    h.Pump();
    EXPECT_EQ(sc.queueListings, 1);
    EXPECT_EQ(Doc().GetLogs().Count(kIbQueue), 3u);
    EXPECT_EQ(Doc().GetMessageCountText(), "  3 msgs");

    // The same count again: no reload.
    h.RunFor(kPollPeriodMs);
    EXPECT_EQ(sc.statusRequests, 2);
    EXPECT_EQ(sc.queueListings, 1);

    // 3 -> 2: emptied at once and listed again.
    sc.inboundQueue = {12, 13};
    // Asks for a status at once instead of waiting for the next poll.
    Doc().QueueStatusRequest();
    Doc().SendNextPacket(false);
    h.Pump();
    EXPECT_EQ(sc.queueListings, 2);
    EXPECT_EQ(Doc().GetLogs().Count(kIbQueue), 2u);
}

TEST_F(Connection, AStatusReportingOutboundTrafficFetchesIt)
{
    sc.queuedOb = 1;
    ASSERT_TRUE(Doc().OpenPort());
    h.Pump();
    EXPECT_EQ(sc.obRequests, 1);
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 1u);
    h.RunFor(kPollPeriodMs);
    // The test leaves queuedOb at 1, so the second status reports traffic again and brings a
    // second fetch and a second filed message.
    EXPECT_EQ(sc.obRequests, 2);
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 2u);
}

TEST_F(Connection, StatusPane)
{
    sc.satInView = 0;
    // Opens the port without the set-up: no status has been read yet, so the pane is empty rather
    // than "Disconnect".
    ASSERT_TRUE(h.OpenPortOnly());
    EXPECT_EQ(Doc().GetStatusPaneText(), "");
    ASSERT_TRUE(Doc().StartConnection());
    h.Pump();
    EXPECT_EQ(Doc().GetStatusPaneText(), "No Satellite in view");
    Doc().ClosePort();
    EXPECT_EQ(Doc().GetStatusPaneText(), "Disconnect");
}

TEST_F(Connection, TwoPollsWithAStatusRequestStillLastAddOne)
{
    ASSERT_TRUE(h.OpenPortOnly());
    h.Far().SetResponder(nullptr);
    Doc().OnPollTimer();
    Doc().OnPollTimer();
    // The second poll finds the first one's request still last in the queue and adds none;
    // otherwise requests would pile up behind a slow SC.
    EXPECT_EQ(QueuedCommands(CCommCmdPkt::kStatusRequest), 1);
    h.Pump();
    EXPECT_EQ(CountCommands(CCommCmdPkt::kStatusRequest), 1);
}

} // namespace
