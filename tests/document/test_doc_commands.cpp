// The document's counters, list commands, port commands and Terminal mode.

#include "document/VeltraxDoc.h"

#include "packets/ControlPackets.h"
#include "support/DocHarness.h"
#include "support/PacketFromBytes.h"
#include "support/DocTestAccess.h"

#include <gtest/gtest.h>

namespace {

// These tests call the document's commands directly and read back its lists, send queue, port and
// the messages recorded by the test user interface. Answers and dialog values are queued before
// the command that asks for them; with none queued, a question is taken as accepted and the port
// settings dialog as cancelled. Deletions in the two logs act at once, while those in the IB Queue
// become requests to the SC and leave the list alone. Tests that look at sent bytes pump the
// harness first, so that the line and the document can exchange them.
struct DocCommands : ::testing::Test {
    CDocHarness h;
    CVeltraxDoc& Doc() { return h.Doc(); }
    CTestUi& Ui() { return h.Ui(); }

    // Takes kIbQueue or kReceiveLog: whatever is not the IB Queue is filed in the Receive Log,
    // while the pointer returned is read from the list that was named.
    const CPkt* AddTo(int list, const Bytes& f)
    {
        if (list == kIbQueue)
            CDocTestAccess::Logs(Doc()).AppendIbRef(Packet(f));
        else
            Doc().SeedReceiveLog(Packet(f));
        return Doc().GetLogs().List(list).back().get();
    }
    // The tag ends up in the packet and the time in its record, so a test can tell whether the two
    // still belong together.
    const CPkt* AddReceived(uint8_t tag, uint32_t time)
    {
        Doc().SeedReceiveLog(Packet(UserCommandFrame(0, tag)), CRcvLog(time));
        return Doc().GetLogs().List(kReceiveLog).back().get();
    }
    std::vector<Bytes> Queued()
    {
        std::vector<Bytes> out;
        for (const auto& p : Doc().GetSendQueue())
            out.emplace_back(p->GetData(0), p->GetData(0) + p->GetLength());
        return out;
    }
};

// The value 255 is skipped because it stands for no reference. Over 256 calls the results are 0 to
// 254 and then 0 again, after which a peek shows 1 without using it up.
TEST_F(DocCommands, MhaReferenceNumbersRunFrom0To254)
{
    EXPECT_FALSE(Doc().IsModified());
    std::vector<int> got;
    for (int i = 0; i < 256; ++i)
        got.push_back(Doc().NextMhaRefNum());
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(got[i], i);
    EXPECT_EQ(got[255], 0);
    EXPECT_EQ(Doc().PeekMhaRefNum(), 1);
    EXPECT_TRUE(Doc().IsModified());

    Doc().SetModifiedFlag(false);
    // The counter already stands at 1, so setting it to 1 is no change and must not mark the
    // document; 9 is.
    Doc().SetMhaRefNum(1);
    EXPECT_FALSE(Doc().IsModified());
    Doc().SetMhaRefNum(9);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().PeekMhaRefNum(), 9);
}

TEST_F(DocCommands, MessageCountPane)
{
    // The number is padded to three places and the singular keeps a trailing space, so 1, 2 and
    // 999 all give eight characters. 1000 is not cut off, it makes the text longer.
    const std::pair<size_t, const char*> counts[] = {
        {0, "No msg "}, {1, "  1 msg "}, {2, "  2 msgs"}, {999, "999 msgs"}, {1000, "1000 msgs"}};
    for (auto [n, text] : counts)
        EXPECT_EQ(CVeltraxDoc::FormatMessageCount(n), text);

    AddReceived(1, 0);
    EXPECT_EQ(Doc().GetMessageCountText(), "  1 msg ");
    Ui().SetViewMode(kViewSendLog);
    EXPECT_EQ(Doc().GetMessageCountText(), "No msg ");
    // Terminal mode shows no list, hence an empty text and a null list rather than a count of
    // zero.
    Ui().SetViewMode(kViewTerminal);
    EXPECT_EQ(Doc().GetMessageCountText(), "");
    EXPECT_EQ(Doc().GetCurrentList(), nullptr);
}

TEST_F(DocCommands, DeleteInReceiveLogRemovesThePacketWithItsRecord)
{
    AddReceived(1, 100);
    // Deleting the middle one of three shows that both the packet and its record go: tags 1 and 3
    // must remain with times 100 and 300, in that order.
    const CPkt* middle = AddReceived(2, 200);
    AddReceived(3, 300);
    Doc().SetSelection(middle);
    ASSERT_TRUE(Doc().CanDeleteSelection());
    Doc().OnDelete();

    const PacketList& log = Doc().GetLogs().List(kReceiveLog);
    ASSERT_EQ(log.size(), 2u);
    ASSERT_EQ(Doc().GetLogs().RcvRecords().size(), 2u);
    EXPECT_EQ(log[0]->GetByte(6), 1);
    EXPECT_EQ(log[1]->GetByte(6), 3);
    EXPECT_EQ(Doc().GetLogs().RcvRecords()[0].m_time, 100u);
    EXPECT_EQ(Doc().GetLogs().RcvRecords()[1].m_time, 300u);
    EXPECT_EQ(Doc().GetSelection(), nullptr);
    EXPECT_TRUE(Doc().IsModified());
    // One deletion gives one view update, and nothing is queued for the SC because the log is
    // local.
    EXPECT_EQ(Ui().ViewUpdates(), (std::vector<int>{kHintListContents}));
    EXPECT_TRUE(Doc().GetSendQueue().empty());
}

TEST_F(DocCommands, DeleteInIbQueueAsksTheSC)
{
    ASSERT_TRUE(h.OpenPortOnly());
    Ui().SetViewMode(kViewIbQueue);
    const CPkt* entry = AddTo(kIbQueue, IbReportRefFrame(0, 42));
    // 255 means the entry carries no reference, so there is nothing by which the SC could be told
    // what to delete.
    const CPkt* noRef = AddTo(kIbQueue, IbReportRefFrame(0, 255));

    EXPECT_FALSE(Doc().CanDeleteSelection()); // nothing selected
    Doc().SetSelection(noRef);
    EXPECT_FALSE(Doc().CanDeleteSelection());
    Doc().SetSelection(entry);
    ASSERT_TRUE(Doc().CanDeleteSelection());
    Doc().OnDelete();

    // Both entries are still listed: deleting here only queues a request.
    EXPECT_EQ(Doc().GetLogs().Count(kIbQueue), 2u);
    h.Pump();
    const std::vector<Bytes> sent = h.Far().Packets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(CommTypeCode(sent[0]), CCommCmdPkt::kDeleteIbMessage);
    // The five data bytes after the six-byte header are the reference 42 followed by zeros.
    EXPECT_EQ(Bytes(sent[0].begin() + 6, sent[0].begin() + 11), (Bytes{42, 0, 0, 0, 0}));
    // One packet has gone out, yet two are queued: the delete request stays at the head,
    // unacknowledged, with the status request behind it.
    ASSERT_EQ(Doc().GetSendQueue().size(), 2u);
    EXPECT_EQ(Doc().GetSendQueue()[1]->GetByte(5), CCommCmdPkt::kStatusRequest);

    // The same entry is still selected; the view alone takes the answer away.
    Ui().SetViewMode(kViewTerminal);
    EXPECT_FALSE(Doc().CanDeleteSelection());
}

TEST_F(DocCommands, DeleteAllAsksFirst)
{
    const char* const questions[] = {"Clear Recieve Log?", "Clear Send Log?", "Clear Inbound Queue?"};
    // The mode serves as view, as list number and as index into the questions, so the three views
    // have to be numbered 0 to 2 in that order.
    for (int mode = kViewReceiveLog; mode <= kViewIbQueue; ++mode) {
        SCOPED_TRACE(mode);
        CDocHarness hm(mode);
        CVeltraxDoc& doc = hm.Doc();
        const Bytes f = mode == kViewIbQueue ? IbReportRefFrame(0, 1) : UserCommandFrame(0, 1);
        if (mode == kViewReceiveLog)
            doc.SeedReceiveLog(Packet(f), CRcvLog(0));
        else if (mode == kViewSendLog)
            doc.SeedSendLog(Packet(f), CSendLog(1, 0));
        else
            CDocTestAccess::Logs(doc).AppendIbRef(Packet(f));
        ASSERT_TRUE(doc.CanDeleteAll());

        // This answer serves the first call only. After it the entry must still be there and
        // nothing may be queued.
        hm.Ui().QueueAnswer(MsgAnswer::Cancel);
        doc.OnDeleteAll();
        ASSERT_EQ(hm.Ui().Messages().size(), 1u);
        EXPECT_EQ(hm.Ui().Messages()[0].text, questions[mode]);
        EXPECT_EQ(hm.Ui().Messages()[0].buttons, MsgButtons::OkCancel);
        EXPECT_EQ(doc.GetLogs().Count(mode), 1u);
        EXPECT_TRUE(doc.GetSendQueue().empty());

        // No answer is queued this time, which the test user interface treats as consent.
        doc.OnDeleteAll();
        if (mode == kViewIbQueue) {
            // The SC clears its queue; the list follows its next Status.
            EXPECT_EQ(doc.GetLogs().Count(mode), 1u);
            ASSERT_EQ(doc.GetSendQueue().size(), 2u);
            EXPECT_EQ(doc.GetSendQueue()[0]->GetByte(5), CCommCmdPkt::kClearIbQueue);
            EXPECT_EQ(doc.GetSendQueue()[1]->GetByte(5), CCommCmdPkt::kStatusRequest);
            // The list has not changed yet, so there is nothing new to save.
            EXPECT_FALSE(doc.IsModified());
        } else {
            EXPECT_TRUE(doc.GetLogs().List(mode).empty());
            const CDocLogs& logs = doc.GetLogs();
            EXPECT_TRUE((mode == kViewReceiveLog ? logs.RcvRecords().empty() : logs.SendRecords().empty()));
            EXPECT_TRUE(doc.IsModified());
        }
    }
}

TEST_F(DocCommands, PortSettingsOnlyWhileClosed)
{
    CPortSettings s;
    s.portNumber = 3;
    s.baudRate = 9600;
    s.dataBits = 7;
    s.parity = 2;
    s.stopBits = 2;
    Ui().QueuePortSettings(s);
    ASSERT_TRUE(Doc().CanChangePortSettings());
    Doc().OnPortSettings();
    EXPECT_EQ(Doc().GetPortSettings(), s);
    EXPECT_TRUE(Doc().IsModified());

    // Cancelled: nothing changes.
    Doc().SetModifiedFlag(false);
    // The queued settings were used up by the first call, so this dialog comes back cancelled.
    Doc().OnPortSettings();
    EXPECT_EQ(Doc().GetPortSettings(), s);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(DocCommands, OpeningAMissingPortSaysSo)
{
    CPortSettings settings = Doc().GetPortSettings();
    // The harness has no COM 2. The failed open must leave the port closed, the toggle offering
    // Open and the lamp in state 2.
    settings.portNumber = 2;
    Doc().SetPortSettings(settings);
    EXPECT_FALSE(Doc().OpenPort());
    ASSERT_EQ(Ui().Messages().size(), 1u);
    EXPECT_EQ(Ui().Messages()[0].text, "Can't Open COM 2");
    EXPECT_EQ(Ui().Messages()[0].icon, MsgIcon::Information);
    EXPECT_FALSE(Doc().GetPort().IsOpen());
    EXPECT_STREQ(Doc().GetPortToggleText(), "&Port Open");
    EXPECT_EQ(Doc().GetLampState(), 2);
}

TEST_F(DocCommands, TerminalMode)
{
    // Opened in Terminal mode: no set-up, nothing sent.
    Ui().SetViewMode(kViewTerminal);
    // This is the full OpenPort, which in Terminal mode must show no progress dialog.
    ASSERT_TRUE(Doc().OpenPort());
    EXPECT_TRUE(Ui().Progresses().empty());
    EXPECT_EQ(Doc().GetLampState(), 1);
    // These three bytes form no packet. They belong on the terminal as they are, must not be
    // filed, and must not leave the receiver waiting for the rest of a packet.
    h.Far().Send(Bytes{'O', 'K', '\r'});
    h.Pump();
    EXPECT_EQ(Ui().TerminalText(), "OK\r");
    EXPECT_TRUE(Doc().GetLogs().List(kReceiveLog).empty());
    EXPECT_FALSE(Doc().GetPort().IsRxBusy());

    Doc().LeaveTerminalMode();
    h.Pump();
    // Raw holds everything the far end has received, so these two bytes on leaving also prove that
    // opening sent nothing.
    EXPECT_EQ(h.Far().Raw(), (Bytes{0x11, 0x79}));
}

TEST_F(DocCommands, EnteringTerminalModeTearsTheLinkDownButKeepsThePortOpen)
{
    ASSERT_TRUE(h.OpenPortOnly());
    // OpenPortOnly skips the set-up, so what a running link would have is made by hand: a poll
    // timer, a packet under way, a held packet with its timer, and an entry in each of two lists.
    Ui().StartTimer(kPollTimer, kPollPeriodMs);
    Doc().QueueStatusRequest();
    Doc().SendNextPacket(false);
    CDocTestAccess::HoldList(Doc()).push_back(std::make_unique<CCommCmdPkt>(0x85, 16, 0));
    Ui().StartTimer(kHoldTimer, kHoldPeriodMs);
    AddTo(kIbQueue, IbReportRefFrame(0, 1));
    AddReceived(1, 0);

    Ui().SetViewMode(kViewTerminal);
    Doc().TearDownLink();
    EXPECT_TRUE(Doc().GetSendQueue().empty());
    EXPECT_TRUE(Doc().GetHoldList().empty());
    EXPECT_TRUE(Doc().GetLogs().List(kIbQueue).empty());
    // The IB Queue goes with the link, but the Receive Log is the user's record and stays.
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 1u);
    for (int id : {kPollTimer, kRetryTimer, kHoldTimer})
        EXPECT_FALSE(Ui().IsTimerRunning(id)) << id;
    EXPECT_TRUE(Doc().GetPort().IsOpen());
    EXPECT_FALSE(Doc().GetLinkState().IsTransmitting());
}

TEST_F(DocCommands, TogglePortAndConfirmDisconnect)
{
    Ui().SetViewMode(kViewTerminal);
    Doc().TogglePort();
    ASSERT_TRUE(Doc().GetPort().IsOpen());
    EXPECT_STREQ(Doc().GetPortToggleText(), "&Port Close");
    EXPECT_FALSE(Doc().CanChangePortSettings());

    Ui().QueueAnswer(MsgAnswer::Cancel);
    EXPECT_FALSE(Doc().ConfirmDisconnect());
    EXPECT_TRUE(Doc().GetPort().IsOpen());
    EXPECT_EQ(Ui().Messages().back().text,
              "You are currently connected.\nAre you sure you want to disconnect now?");
    EXPECT_EQ(Ui().Messages().back().icon, MsgIcon::Exclamation);
    // With no answer queued the question is accepted and the port closes.
    EXPECT_TRUE(Doc().ConfirmDisconnect());
    EXPECT_FALSE(Doc().GetPort().IsOpen());
    // The port is already closed, so this succeeds without asking; the message count stays at the
    // two earlier questions.
    EXPECT_TRUE(Doc().ConfirmDisconnect());
    EXPECT_EQ(Ui().Messages().size(), 2u);

    Doc().TogglePort();
    Doc().TogglePort();
    EXPECT_FALSE(Doc().GetPort().IsOpen());
}

} // namespace
