// The mail commands against a scripted SC: the defaults gate, the refusals,
// submission to the Send Log and the wire, acceptance and notification, and
// the message reference counter.

#include "document/VeltraxDoc.h"
#include "mail/MailFlow.h"
#include "mail/Recipients.h"
#include "packets/MessagePackets.h"
#include "support/AnsweringScTest.h"
#include "support/MailSteps.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// Compared whole with the queries the SC received, so the order counts as well as the set: a
// parameter read twice, skipped or out of turn fails the test.
const Strings kDefaults = {"S01", "S02", "S03", "S04", "S05", "S06", "S07", "S08"};

// SetUp only scripts the SC's answers and leaves the port closed. Each test calls Connect itself,
// so it can change an answer first, as the S08 case does, or stay unconnected, as
// MailNeedsAConnection does.
struct MailCommand : AnsweringScTest {
    MailCommand() : AnsweringScTest(kViewSendLog) {}

    void SetUp() override
    {
        // These values come back in the dialogs: S01 as gateway 77, S03 as priority 1, S06 as
        // acknowledgment level 2. The pair "0,5" of S07 becomes the single body type byte 0x50,
        // with the 5 in the high four bits.
        sc.SetValue("S01", "77");
        sc.SetValue("S02", "0");
        sc.SetValue("S03", "1");
        sc.SetValue("S04", "2");
        sc.SetValue("S05", "4");
        sc.SetValue("S06", "2");
        sc.SetValue("S07", "0,5");
        sc.SetValue("S08", "4");
    }
    // The set-up's frames and messages are forgotten too.
    void Connect()
    {
        AnsweringScTest::Connect();
        // Only frames and messages are dropped. The progress shown while connecting stays as
        // Progresses()[0], so a defaults gate that ran is entry 1 and makes the count two.
        h.Far().Clear();
        Ui().ClearMessages();
    }
    // The frames of a type the DTE sent.
    std::vector<Bytes> Sent(uint8_t type)
    {
        std::vector<Bytes> out;
        for (const Bytes& f : h.Far().Packets())
            if (FrameType(f) == type)
                out.push_back(f);
        return out;
    }
    // Cuts the five header bytes and the two checksum bytes. The frame must be at least seven
    // bytes long, or the two iterators cross.
    static Bytes Payload(const Bytes& frame) { return Bytes(frame.begin() + 5, frame.end() - 2); }
    std::vector<int> GlobalGramRefs()
    {
        std::vector<int> refs;
        // Index 6 counts from the start of the frame: five header bytes, the gateway id, then the
        // reference. Other frame types keep the reference elsewhere.
        for (const Bytes& f : Sent(0x0A))
            refs.push_back(f[6]);
        return refs;
    }
};

TEST_F(MailCommand, MessageSubmittedLoggedAcceptedAndNotified)
{
    Connect();
    // The answer has to be queued before the command, because the dialog opens inside
    // OnMailMessage. The Pump afterwards carries the submission to the SC and its reply back.
    Ui().QueueMessage(WriteMessage({{RecipientClass::Primary, 3, ""}, {RecipientClass::Blind, 0, "ops"}}, "Hello",
                            "line 1\nline 2"));
    Doc().OnMailMessage();
    h.Pump();

    // The defaults gate read S01 ... S08, then the status request.
    EXPECT_EQ(sc.queries, kDefaults);
    ASSERT_EQ(Ui().Progresses().size(), 2u);
    EXPECT_EQ(Ui().Progresses()[1].title, "Reading Parameter");
    // Nine steps are the eight parameter queries plus the one status request.
    EXPECT_EQ(Ui().Progresses()[1].total, 9);
    EXPECT_TRUE(Ui().Progresses()[1].ok);
    EXPECT_TRUE(Doc().GetScParams().m_defaultsRead);

    // The dialog was seeded from the answers.
    ASSERT_EQ(Ui().MessagesShown().size(), 1u);
    const ComposedMessage& seed = Ui().MessagesShown()[0];
    EXPECT_EQ(seed.gwyId, 77);
    EXPECT_EQ(seed.bodyType, 0x50);
    EXPECT_EQ(seed.priority, 1);
    EXPECT_EQ(seed.ackLevel, 2);
    EXPECT_EQ(seed.defaultOrInd, 4);
    EXPECT_EQ(seed.shownRef, 0);

    // On the wire: the message, then a status request.
    const std::vector<Bytes> sent = Sent(0x06);
    ASSERT_EQ(sent.size(), 1u);
    // The indicator row packs to 0x03 and the address row to "ops" closed by 0x80. The subject
    // ends in a zero byte, while the body has no terminator and its "\n" goes out as CR LF.
    const Bytes expected = {77, 0, 2, 1, 0, 0, 2, 1, 0x03, 'o', 'p', 's', 0x80, 'H', 'e', 'l', 'l', 'o', 0,
                            5, 'l', 'i', 'n', 'e', ' ', '1', '\r', '\n', 'l', 'i', 'n', 'e', ' ', '2'};
    EXPECT_EQ(Payload(sent[0]), expected);
    // Asserted rather than expected, since size() - 2 below is unsigned and would wrap to a huge
    // index with fewer than two entries.
    ASSERT_GE(sc.types.size(), 2u);
    EXPECT_EQ(sc.types[sc.types.size() - 2], 0x06);
    EXPECT_EQ(sc.types.back(), 0x03);

    // The Send Log holds its own copy and a record that the SC's "No error"
    // accepted.
    ASSERT_EQ(Doc().GetLogs().Count(kSendLog), 1u);
    const CPkt& logged = *Doc().GetLogs().List(kSendLog)[0];
    // The log has to keep the concrete packet class: a copy cut down to CPkt would have the same
    // bytes and still fail here.
    EXPECT_NE(dynamic_cast<const CIbMsgPkt*>(&logged), nullptr);
    // Takes the same span as Payload does on the wire frame, from byte 5 up to the checksum, so
    // both can be held against one expected value.
    EXPECT_EQ(Bytes(logged.GetData(5), logged.GetData(0) + logged.PayloadEnd()), expected);
    ASSERT_EQ(Doc().GetLogs().SendRecords().size(), 1u);
    // Reference 0 is what the notification sent further down carries, and by which this record is
    // found.
    EXPECT_EQ(Doc().GetLogs().SendRecords()[0].m_mhaRef, 0);
    EXPECT_EQ(Doc().GetLogs().SendRecords()[0].m_ackLevel, 2);
    EXPECT_TRUE(Doc().GetLogs().SendRecords()[0].m_accepted);
    EXPECT_TRUE(Doc().GetSendQueue().empty());
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().PeekMhaRefNum(), 1);
    // The Send Log is on screen: the views were refreshed.
    EXPECT_NE(std::find(Ui().ViewUpdates().begin(), Ui().ViewUpdates().end(), kHintListContents),
              Ui().ViewUpdates().end());

    // The gateway's notification finds the record.
    h.Far().Send(SysResponseFrame(0, 1, 15, 0, 0x1234, 0));
    h.Pump();
    EXPECT_TRUE(Doc().GetLogs().SendRecords()[0].m_notified);
    EXPECT_EQ(Doc().GetLogs().SendRecords()[0].m_gwyRefNum, 0x1234);

    // The defaults are known now: the next message goes straight to its
    // dialog.
    sc.ClearRecords();
    Ui().QueueMessage(WriteMessage({{RecipientClass::Primary, 1, ""}}, "", "x"));
    Doc().OnMailMessage();
    h.Pump();
    EXPECT_TRUE(sc.queries.empty());
    EXPECT_EQ(Ui().Progresses().size(), 2u);
    EXPECT_EQ(Sent(0x06).size(), 2u);
    // Frame index 10 is payload byte 5, which held 0 in the first message. The second submission
    // took the next number, 1.
    EXPECT_EQ(Sent(0x06)[1][10], 1);
}

TEST_F(MailCommand, DefaultMessageAndReportsWithTheirLevels)
{
    // With S08 at 10 the default report's level comes out as 10 % 5 = 0, distinct from the 4 that
    // SetUp's value would give. It is set before the first mail command because the gate reads the
    // parameters only once.
    sc.SetValue("S08", "10");
    Connect();
    // Returning true stands for OK. Each queued function answers one dialog, so the two report
    // answers below are used up in the order they were queued.
    Ui().QueueMessage([](ComposedMessage& m, CTestUi&) {
        m.useDefaults = true;
        return true;
    });
    Doc().OnMailMessage();
    Ui().QueueReport([](ComposedReport& r, CTestUi&) {
        r.useDefaults = true;
        r.userData = {9, 8, 7, 6, 5, 4};
        return true;
    });
    Doc().OnMailReport();
    Ui().QueueReport([](ComposedReport& r, CTestUi&) {
        r.servType = 2;
        r.to = 1;
        return true;
    });
    Doc().OnMailReport();
    h.Pump();

    // An empty default message is the envelope and the reference.
    ASSERT_EQ(Sent(0x07).size(), 1u);
    // Five header bytes, one reference byte and two checksum bytes make the 8.
    EXPECT_EQ(Sent(0x07)[0].size(), 8u);
    const std::vector<Bytes> defaultReports = Sent(0x09);
    ASSERT_EQ(defaultReports.size(), 1u);
    // The leading 1 is the reference, as the default message before it took 0. The six user data
    // bytes follow unchanged.
    EXPECT_EQ(Payload(defaultReports[0]), (Bytes{1, 9, 8, 7, 6, 5, 4}));
    const std::vector<Bytes> reports = Sent(0x08);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Payload(reports[0]), (Bytes{77, 0, 2, 1, 2, 0, 0, 0, 0, 0, 0}));
    // The report dialog opened on the SC's defaults, the gate ran once.
    EXPECT_EQ(Ui().ReportsShown()[0].servType, 10);
    EXPECT_EQ(Ui().ReportsShown()[0].to, 2);
    EXPECT_EQ(Ui().Progresses().size(), 2u);

    ASSERT_EQ(Doc().GetLogs().SendRecords().size(), 3u);
    // Message: the SC's default acknowledgment level; default report: its
    // default service type 10, modulo 5; report: service type 2.
    EXPECT_EQ(Doc().GetLogs().SendRecords()[0].m_ackLevel, 2);
    EXPECT_EQ(Doc().GetLogs().SendRecords()[1].m_ackLevel, 0);
    EXPECT_EQ(Doc().GetLogs().SendRecords()[2].m_ackLevel, 2);
    for (const CSendLog& r : Doc().GetLogs().SendRecords())
        EXPECT_TRUE(r.m_accepted);
}

TEST_F(MailCommand, GlobalGramNeedsNoDefaults)
{
    Connect();
    const TempDir dir;
    // 300 bytes exceed what a GlobalGram holds, so the text is cut to 229 and the user is told.
    // The directory object must outlive the command, which reads the file.
    const std::string file = dir.File("gg.txt", std::string(300, 'g'));
    Ui().QueueGlobalGram(WriteGlobalGram("", file));
    Doc().OnMailGlobalGram();
    h.Pump();

    EXPECT_EQ(Ui().Progresses().size(), 1u);
    // No query went out, so the dialog below shows gateway 130 from the untouched cache and not
    // the 77 the SC would have answered.
    EXPECT_TRUE(sc.queries.empty());
    EXPECT_EQ(Ui().CountMessages("Send first 229 bytes of " + file), 1);
    // Seeded from the cache as it stands: its defaults.
    EXPECT_EQ(Ui().GlobalGramsShown()[0].gwyId, 130);
    EXPECT_EQ(Ui().GlobalGramsShown()[0].to, 1);
    ASSERT_EQ(Sent(0x0A).size(), 1u);
    // Seven bytes of header and checksum plus three payload bytes ahead of the text make the 10.
    EXPECT_EQ(Sent(0x0A)[0].size(), 229u + 10);
    EXPECT_EQ(Doc().GetLogs().SendRecords().back().m_ackLevel, 4);
    EXPECT_TRUE(Doc().GetLogs().SendRecords().back().m_accepted);
}

TEST_F(MailCommand, UncomposableDefaultsAreRefused)
{
    struct Case {
        const char* name;
        const char* value;
        bool message;
        const char* text;
    };
    const Case cases[] = {
        {"S07", "0", true, kUnsupportedBodyTypeText},
        {"S07", "15,3", true, kUnsupportedBodyTypeText},
        {"S08", "1", false, kUnsupportedServTypeText},
    };
    for (const Case& k : cases) {
        // Each case gets its own document, because once a gate has succeeded the defaults count as
        // read and a second bad value would never be fetched. The SC is declared after the harness
        // whose far end it uses, so it is destroyed first.
        CDocHarness hh{kViewSendLog};
        CAnsweringSc ssc{hh.Far()};
        ssc.SetValue(k.name, k.value);
        ASSERT_TRUE(hh.Doc().OpenPort());
        hh.Pump();
        // Both dialogs would be answered with OK if they opened, so the empty lists checked below
        // show that the refusal comes before any dialog.
        hh.Ui().QueueMessage([](ComposedMessage&, CTestUi&) { return true; });
        hh.Ui().QueueReport([](ComposedReport&, CTestUi&) { return true; });
        if (k.message)
            hh.Doc().OnMailMessage();
        else
            hh.Doc().OnMailReport();
        hh.Pump();
        EXPECT_EQ(hh.Ui().CountMessages(k.text), 1) << k.name << "=" << k.value;
        EXPECT_EQ(hh.Ui().Messages().back().icon, MsgIcon::Exclamation);
        EXPECT_TRUE(hh.Ui().MessagesShown().empty());
        EXPECT_TRUE(hh.Ui().ReportsShown().empty());
        EXPECT_TRUE(hh.Doc().GetLogs().List(kSendLog).empty());
        // A refused command leaves the counter where it was.
        EXPECT_EQ(hh.Doc().PeekMhaRefNum(), 0);
    }
}

TEST_F(MailCommand, CancelledGateEmptiesTheQueueAndOpensNoDialog)
{
    Connect();
    // Silenced only after Connect, so the link comes up normally and just the gate's requests go
    // unanswered. The patience set next is what ends the wait.
    sc.silent = true;
    Ui().SetProgressPatience(15000);
    Ui().QueueReport([](ComposedReport&, CTestUi&) { return true; });
    Doc().OnMailReport();
    EXPECT_FALSE(Ui().Progresses().back().ok);
    // Requests left in the queue would still go out later, after the user had given up on the
    // command.
    EXPECT_TRUE(Doc().GetSendQueue().empty());
    EXPECT_TRUE(Ui().ReportsShown().empty());
    EXPECT_FALSE(Doc().GetScParams().m_defaultsRead);
    // No message of its own beyond what the link reported.
    EXPECT_EQ(Ui().CountMessages(kUnsupportedServTypeText), 0);
}

TEST_F(MailCommand, ABodyThatFailsToLoadSendsNothing)
{
    Connect();
    // Text and file together are a conflict, reported as such. The second attempt gives the file
    // alone and so gets as far as opening it.
    Ui().QueueGlobalGram(WriteGlobalGram("text", "/no/such/file"));
    Doc().OnMailGlobalGram();
    h.Pump();
    EXPECT_EQ(Ui().CountMessages("Error: Edit and File are selected"), 1);
    Ui().QueueGlobalGram(WriteGlobalGram("", "/no/such/file"));
    Doc().OnMailGlobalGram();
    h.Pump();
    // The words in brackets are the system's own text for a missing file.
    EXPECT_EQ(Ui().CountMessages("Can't Open /no/such/file (No such file or directory)"), 1);
    EXPECT_TRUE(Sent(0x0A).empty());
    EXPECT_TRUE(Doc().GetLogs().List(kSendLog).empty());
    // Both dialogs were closed with OK, yet no number is spent, since nothing was submitted.
    EXPECT_EQ(Doc().PeekMhaRefNum(), 0);
}

TEST_F(MailCommand, TheCounterSkips255AndOnlyOKTakesANumber)
{
    Connect();
    // Starting at 253, two submissions use 253 and 254. The next number would be 255, so the
    // counter goes on to 0 instead.
    Doc().SetMhaRefNum(253);
    for (int i = 0; i < 2; ++i) {
        Ui().QueueGlobalGram(WriteGlobalGram("g"));
        Doc().OnMailGlobalGram();
    }
    // A cancelled dialog takes no number; the next one shows the same.
    Ui().QueueGlobalGram(nullptr);
    Doc().OnMailGlobalGram();
    for (int i = 0; i < 2; ++i) {
        Ui().QueueGlobalGram(WriteGlobalGram("g"));
        Doc().OnMailGlobalGram();
    }
    h.Pump();
    EXPECT_EQ(GlobalGramRefs(), (std::vector<int>{253, 254, 0, 1}));
    std::vector<int> shown;
    for (const ComposedGlobalGram& g : Ui().GlobalGramsShown())
        shown.push_back(g.shownRef);
    // Five dialogs against four frames: 0 appears twice, first in the cancelled dialog and then in
    // the one that used it.
    EXPECT_EQ(shown, (std::vector<int>{253, 254, 0, 0, 1}));
    EXPECT_EQ(Doc().PeekMhaRefNum(), 2);
}

TEST_F(MailCommand, SettingTheCounter)
{
    Connect();
    Doc().SetMhaRefNum(12);
    // Clears whatever set the flag so far, so that IsModified below answers only for the setting
    // command.
    Doc().SetModifiedFlag(false);
    // The same value changes nothing; Cancel changes nothing.
    Ui().QueueMhaRefNum(12);
    Doc().OnSettingMhaRefNum();
    Ui().QueueMhaRefNum(std::nullopt);
    Doc().OnSettingMhaRefNum();
    EXPECT_FALSE(Doc().IsModified());
    // Both dialogs opened on the current value, including the one that was cancelled.
    EXPECT_EQ(Ui().MhaRefNumsShown(), (std::vector<uint8_t>{12, 12}));
    // 255 is never held.
    Ui().QueueMhaRefNum(255);
    Doc().OnSettingMhaRefNum();
    EXPECT_EQ(Doc().PeekMhaRefNum(), 12);
    EXPECT_FALSE(Doc().IsModified());

    Ui().QueueMhaRefNum(254);
    Doc().OnSettingMhaRefNum();
    EXPECT_TRUE(Doc().IsModified());
    Ui().QueueGlobalGram(WriteGlobalGram("g"));
    Doc().OnMailGlobalGram();
    h.Pump();
    EXPECT_EQ(GlobalGramRefs(), std::vector<int>{254});
    // 254 is the highest number held, so using it brings the counter round to 0.
    EXPECT_EQ(Doc().PeekMhaRefNum(), 0);
}

TEST_F(MailCommand, MailNeedsAConnection)
{
    Ui().QueueGlobalGram(WriteGlobalGram("g"));
    Doc().OnMailGlobalGram();
    Doc().OnMailMessage();
    Doc().OnMailReport();
    EXPECT_TRUE(Ui().GlobalGramsShown().empty());
    // An empty list shows that the message and report commands stop before starting the defaults
    // gate.
    EXPECT_TRUE(Ui().Progresses().empty());
    // Setting the counter needs none.
    Ui().QueueMhaRefNum(5);
    Doc().OnSettingMhaRefNum();
    EXPECT_EQ(Doc().PeekMhaRefNum(), 5);
}

} // namespace
