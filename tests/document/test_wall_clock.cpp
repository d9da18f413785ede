// The document's times come from the seam's clock: on the test UI's virtual
// clock (millisecond 0 is 2024-03-07 09:05:03 UTC, and the tests run in UTC)
// every record time, traffic-log stamp and journal time is known exactly.

#include "document/JournalReader.h"
#include "document/VeltraxDoc.h"
#include "support/DocHarness.h"
#include "support/FileContents.h"
#include "support/Frames.h"
#include "support/MailSteps.h"
#include "support/SimScRig.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// The traffic log's entries as "[MM:SS] <- 05 0D": stamp, arrow, first bytes.
std::vector<std::string> Entries(const std::string& log)
{
    std::vector<std::string> out;
    const std::regex entry(R"((\[\d\d:\d\d\])\r\n(<-|->) (.. ..))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), entry); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
    return out;
}

TEST(WallClock, APacketIsStampedWithTheVirtualInstantItArrivedAt)
{
    struct Case {
        uint64_t atMs;        // virtual time of its arrival
        uint32_t recordTime;  // the Receive Log record and the journal
        const char* stamp;    // the traffic log, both ways
        const char* text;     // the Receive Log's Time column
    };
    const Case cases[] = {
        {0, 1709802303u, "[05:03]", "Mar 07, 2024  09:05:03"},
        {999, 1709802303u, "[05:03]", "Mar 07, 2024  09:05:03"},  // within the same second
        {57'000, 1709802360u, "[06:00]", "Mar 07, 2024  09:06:00"},
        {3'600'000, 1709805903u, "[05:03]", "Mar 07, 2024  10:05:03"},  // an hour on
        {54'000'000, 1709856303u, "[05:03]", "Mar 08, 2024  00:05:03"},  // past midnight
    };
    TempDir dir;
    CDocHarness h(kViewTerminal);
    h.Ui().QueueLogFilePath(dir / "traffic.log");
    h.Doc().OnOpenLogFile();
    ASSERT_TRUE(h.Doc().IsLogFileOpen());
    h.Ui().SetViewMode(kViewReceiveLog);
    ASSERT_TRUE(h.OpenPortOnly());
    for (size_t i = 0; i < std::size(cases); ++i) {
        h.RunFor(cases[i].atMs - h.Now());
        ASSERT_EQ(h.Now(), cases[i].atMs);
        h.Far().Send(UserCommandFrame(0, static_cast<uint8_t>(i + 1)));
        h.Pump();
    }
    h.Doc().OnCloseLogFile();

    const auto& records = h.Doc().GetLogs().RcvRecords();
    ASSERT_EQ(records.size(), std::size(cases));
    const std::vector<std::string> entries = Entries(ReadText(dir / "traffic.log"));
    ASSERT_EQ(entries.size(), 2 * std::size(cases)) << ReadText(dir / "traffic.log");
    CJournalContents journal;
    std::string error;
    ASSERT_TRUE(ReadJournalFile(h.Doc().GetJournal().GetPath(), journal, error)) << error;
    // The journal was started with the first packet's note; each packet's
    // entry is followed by the note that its acknowledgment went out.
    EXPECT_EQ(journal.base.started, cases[0].recordTime);
    std::erase_if(journal.entries, [](const CJournalEntry& e) { return e.kind == JournalKind::Acked; });
    ASSERT_EQ(journal.entries.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(records[i].m_time, c.recordTime) << c.atMs;
        EXPECT_EQ(records[i].GetTimeText(), c.text) << c.atMs;
        EXPECT_EQ(journal.entries[i].kind, JournalKind::Received) << c.atMs;
        EXPECT_EQ(journal.entries[i].time, c.recordTime) << c.atMs;
        // The packet, then the acknowledgment the DTE wrote at once.
        EXPECT_EQ(entries[2 * i], std::string(c.stamp) + " <- 05 0D") << c.atMs;
        EXPECT_EQ(entries[2 * i + 1], std::string(c.stamp) + " -> 85 01") << c.atMs;
    }
}

TEST(WallClock, ASubmissionKeepsTheTimeOfTheUsersOk)
{
    SimScRig rig({}, kViewSendLog);
    ASSERT_TRUE(rig.Doc().OpenPort());
    rig.h.RunFor(61'500 - rig.h.Now());  // 09:06:04.5
    uint64_t okAt = 0;
    const auto write = WriteGlobalGram("on time");
    rig.Ui().QueueGlobalGram([&](ComposedGlobalGram& g, CTestUi& ui) {
        okAt = rig.h.Now();
        return write(g, ui);
    });
    rig.Doc().OnMailGlobalGram();
    ASSERT_EQ(okAt, 61'500u);
    ASSERT_EQ(rig.Doc().GetLogs().SendRecords().size(), 1u);
    const CSendLog& record = rig.Doc().GetLogs().SendRecords()[0];
    EXPECT_EQ(record.m_time, 1709802364u);
    EXPECT_EQ(record.GetTimeText(), "Mar 07, 2024  09:06:04");
    // The journal's note of it keeps the same time.
    CJournalContents journal;
    std::string error;
    ASSERT_TRUE(ReadJournalFile(rig.Doc().GetJournal().GetPath(), journal, error)) << error;
    ASSERT_FALSE(journal.entries.empty());
    EXPECT_EQ(journal.entries[0].kind, JournalKind::Submitted);
    EXPECT_EQ(journal.entries[0].record.m_time, 1709802364u);
}

} // namespace
