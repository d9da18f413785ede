// The three lists with their records: a packet and its record are added,
// removed and cleared together.

#include "document/DocLogs.h"

#include "support/Frames.h"
#include "support/PacketFromBytes.h"

#include <gtest/gtest.h>

namespace {

// The tests work on CDocLogs directly, without a document, and check that packets and records stay
// paired through appending, erasing and clearing. Different times and references show which record
// is left.
TEST(DocLogs, ErasingARowTakesItsRecordWithIt)
{
    CDocLogs logs;
    for (uint8_t tag = 1; tag <= 3; ++tag) {
        logs.AppendReceived(Packet(UserCommandFrame(0, tag)), CRcvLog(100u * tag));
        logs.AppendSent(Packet(IbReportRefFrame(0, tag)), CSendLog(tag, 0));
    }
    // Row 1 holds time 200, so 300 moves up to index 1. In the Send Log row 0 goes, and reference
    // 2 becomes the first.
    logs.Erase(kReceiveLog, 1);
    logs.Erase(kSendLog, 0);
    ASSERT_EQ(logs.Count(kReceiveLog), 2u);
    ASSERT_EQ(logs.RcvRecords().size(), 2u);
    EXPECT_EQ(logs.RcvRecords()[1].m_time, 300u);
    ASSERT_EQ(logs.SendRecords().size(), 2u);
    EXPECT_EQ(logs.SendRecords()[0].m_mhaRef, 2);
    // A row that is not there changes nothing.
    logs.Erase(kSendLog, 5);
    // There is no list 7; the call is ignored like a row past the end.
    logs.Erase(7, 0);
    EXPECT_EQ(logs.Count(kSendLog), 2u);

    logs.Clear(kSendLog);
    EXPECT_EQ(logs.Count(kSendLog), 0u);
    EXPECT_TRUE(logs.SendRecords().empty());
    EXPECT_EQ(logs.Count(kReceiveLog), 2u);
}

TEST(DocLogs, AppendingASubmissionGivesItsRecordsIdentity)
{
    CDocLogs logs;
    const uint64_t first = logs.AppendSent(Packet(IbReportRefFrame(0, 1)), CSendLog(1, 0));
    const uint64_t second = logs.AppendSent(Packet(IbReportRefFrame(0, 2)), CSendLog(2, 0));
    EXPECT_NE(first, second);
    ASSERT_NE(logs.FindSendRecord(second), nullptr);
    EXPECT_EQ(logs.FindSendRecord(second)->m_mhaRef, 2);
    // The identity dies with its row: looking it up gives null, not the neighbour's record.
    logs.Erase(kSendLog, 1);
    EXPECT_EQ(logs.FindSendRecord(second), nullptr);
}

} // namespace
