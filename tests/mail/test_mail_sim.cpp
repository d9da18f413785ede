// The mail commands against the simulated SC: the defaults read from it, and
// each kind of submission taken, accepted and notified.

#include "document/VeltraxDoc.h"
#include "mail/Recipients.h"
#include "support/MailSteps.h"
#include "support/SimScRig.h"

#include <gtest/gtest.h>

namespace {

struct MailSim : SimScTest {
    MailSim() : SimScTest(kViewSendLog) {}
};

TEST_F(MailSim, MessageReportAndGlobalGramAreAcceptedAndNotified)
{
    sc.Params().Set("S01", "42");
    sc.Params().Set("S06", "4");
    ASSERT_TRUE(h.Doc().OpenPort());
    h.RunFor(1000);

    h.Ui().QueueMessage(WriteMessage({{RecipientClass::Primary, 2, ""}, {RecipientClass::Copied, 0, "base@port"}},
                                     "Position", "All well\n"));
    h.Doc().OnMailMessage();
    h.Ui().QueueReport([](ComposedReport& r, CTestUi&) {
        r.userData = {1, 2, 3, 4, 5, 6};
        return true;
    });
    h.Doc().OnMailReport();
    h.Ui().QueueGlobalGram(WriteGlobalGram("gg"));
    h.Doc().OnMailGlobalGram();

    // The gate read the SC's defaults once.
    ASSERT_EQ(h.Ui().Progresses().size(), 2u);
    EXPECT_EQ(h.Ui().Progresses()[1].total, 9);
    EXPECT_EQ(h.Ui().MessagesShown()[0].gwyId, 42);
    EXPECT_EQ(h.Ui().MessagesShown()[0].ackLevel, 4);
    EXPECT_EQ(h.Ui().MessagesShown()[0].bodyType, 0x50);
    EXPECT_EQ(h.Ui().ReportsShown()[0].servType, 2);

    auto& records = h.Doc().GetLogs().SendRecords();
    ASSERT_EQ(records.size(), 3u);
    ASSERT_TRUE(h.RunUntil([&] { return records[0].m_accepted && records[1].m_accepted && records[2].m_accepted; },
                           30000));
    // Each is notified as far as it asked: the report's service type 2 asks
    // for the gateway's acknowledgment only.
    const auto notified = [&] {
        return records[0].GetReceiveAckText() == "Recipient Ack" && records[1].GetReceiveAckText() == "Gwy Ack" &&
               records[2].GetReceiveAckText() == "Recipient Ack";
    };
    ASSERT_TRUE(h.RunUntil(notified, 120000));
    EXPECT_EQ(records[0].m_mhaRef, 0);
    EXPECT_EQ(records[0].m_ackLevel, 4);
    EXPECT_EQ(records[1].m_ackLevel, 2);
    EXPECT_EQ(records[2].m_ackLevel, 4);
    EXPECT_EQ(h.Doc().GetLogs().Count(kSendLog), 3u);
    EXPECT_EQ(h.Doc().PeekMhaRefNum(), 3);
    EXPECT_TRUE(h.Doc().IsModified());
    EXPECT_TRUE(h.Ui().Messages().empty());
}

} // namespace
