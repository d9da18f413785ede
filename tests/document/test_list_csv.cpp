// The lists exported as CSV, read back by Python's csv module: the list view's
// columns, the time in ISO 8601 UTC and the packet's hex, with commas, quotes,
// line breaks and non-ASCII text in the fields.

#include "document/ExportFile.h"
#include "document/ListCsv.h"
#include "document/LogColumns.h"
#include "document/VeltraxDoc.h"
#include "packets/MessagePackets.h"
#include "packets/ReportPackets.h"
#include "support/SilentUi.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"
#include "support/DocTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// Only the type, ref and text vary between tests; the other arguments are fixed. The text goes in
// with its own length, so nothing depends on a terminating zero.
std::unique_ptr<CPkt> GGram(uint8_t type, uint8_t ref, const std::string& text)
{
    return std::make_unique<CGGramPkt>(0x85, type, 1, ref, 3, reinterpret_cast<const uint8_t*>(text.data()),
                                       static_cast<uint32_t>(text.size()));
}

// Binary mode keeps each CR LF as it was written, so the result compares byte for byte with the
// formatter's string. A file that can't be opened gives an empty string, not an error.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only ref and subject vary. There is one recipient, and both texts go in as raw bytes with a
// length, so a subject may hold quotes, line breaks and bytes above 0x7F.
std::unique_ptr<CPkt> Message(uint8_t ref, const std::string& subject)
{
    const uint8_t recipient = 0x01;
    const std::string body = "body";
    return std::make_unique<CIbMsgPkt>(0x85, 130, 0, 2, 1, 14, ref, 1, 1, &recipient, 1,
                                       reinterpret_cast<const uint8_t*>(subject.data()),
                                       static_cast<uint32_t>(subject.size()),
                                       reinterpret_cast<const uint8_t*>(body.data()),
                                       static_cast<uint32_t>(body.size()), 0);
}

// Python's csv module reads the file and prints each field as repr(), one
// row per line.
std::string ReadWithPython(const std::string& path, const TempDir& dir)
{
    // newline='' hands the line breaks inside quoted fields to the parser unchanged. The two
    // strict settings turn bad UTF-8 or bad quoting into an exception, which ends the script with
    // a non-zero status. ascii() escapes line breaks and non-ASCII letters, so a field can't
    // spread over two output lines.
    std::string script = dir.File("read.py",
                                  "import csv, sys\n"
                                  "with open(sys.argv[1], newline='', encoding='utf-8', errors='strict') as f:\n"
                                  "    for row in csv.reader(f, strict=True):\n"
                                  "        print(ascii(row))\n");
    auto r = RunCommand("python3 '" + script + "' '" + path + "'", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

TEST(ListCsv, TheSendLogReadsBackByARealCsvParserWithEveryColumn)
{
    // The shell's "command -v" returns 0 when python3 is found, so a machine without it skips the
    // test and doesn't fail it.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    PacketList list;
    std::deque<CRcvLog> noRcv;
    std::deque<CSendLog> records;
    // Packets and records run in parallel: records[i] describes list[i], so each push to one needs
    // a push to the other in the same order.
    list.push_back(GGram(0x0A, 7, "plain"));
    records.emplace_back(7, 2);
    records.back().m_time = 1700000000;  // 2023-11-14T22:13:20Z
    // The subject needs quoting for three reasons at once: a comma, quotes and a CR LF. \xE9 is a
    // single byte here but must be valid UTF-8 in the file, or Python's strict decoding stops.
    list.push_back(Message(255, "a, \"quoted\"\r\nline \xE9"));
    records.emplace_back(255, 9);
    // Time 0 is a real time for a Send Log record and comes out as 1970-01-01T00:00:00Z, not as an
    // empty field.
    records.back().m_time = 0;

    TempDir dir;
    std::string path = dir / "send.csv";
    std::string error;
    ASSERT_TRUE(WriteExportFile(path, FormatListCsv(kSendLog, list, noRcv, records), error)) << error;
    std::string rows = ReadWithPython(path, dir);

    std::string header = "['mha ref num', 'Type', 'To', 'Subject', 'Time', 'Request Ack Level', "
                         "'Receive Ack Level', 'Error Code', 'Time (UTC)', 'Hex']\n";
    // Stops here on a mismatch, because the offsets below count from the header's length.
    ASSERT_EQ(rows.substr(0, header.size()), header);
    // Type, To, Subject and Time are expected exactly as the list view's own row gives them, so
    // the export can't drift from the view. The acknowledgment texts and the UTC time are spelled
    // out instead.
    std::vector<std::string> first = SendLogRow(*list[0], records[0]);
    std::vector<std::string> second = SendLogRow(*list[1], records[1]);
    EXPECT_EQ(first[0], "  7");
    // What the list view shows, as Python repr()s it (ascii: \xe9 for é).
    std::string expectedFirst = "['  7', '" + first[1] + "', '" + first[2] + "', '" + first[3] + "', '" +
                                first[4] + "', 'Gwy Ack', '', '', '2023-11-14T22:13:20Z', '" +
                                list[0]->HexDump().substr(0, list[0]->HexDump().size() - 2) + "']\n";
    size_t firstEnd = rows.find('\n', header.size());
    // The expected Hex field is the packet's dump without its last two characters. Level 2 reads
    // "Gwy Ack", and with no notification recorded the next two fields are empty.
    EXPECT_EQ(rows.substr(header.size(), firstEnd + 1 - header.size()), expectedFirst);
    std::string secondRow = rows.substr(firstEnd + 1);
    // rfind from position 0 tests for a prefix. Ref 255 is shown as no number, so the row starts
    // with an empty field.
    EXPECT_EQ(secondRow.rfind("['', ", 0), 0u) << secondRow;
    EXPECT_NE(secondRow.find("'(Undefined)'"), std::string::npos) << secondRow;
    EXPECT_NE(secondRow.find("'1970-01-01T00:00:00Z'"), std::string::npos) << secondRow;
    // The view's row holds the real CR, LF and \xE9; the next check looks for the same subject as
    // Python's escapes spell it.
    ASSERT_EQ(second[3], "a, \"quoted\"\r\nline \xE9");
    EXPECT_NE(secondRow.find("a, \"quoted\"\\r\\nline \\xe9"), std::string::npos) << secondRow;
    // One header and two records make three lines. A subject break taken for the end of a row
    // would add a fourth.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 3);
}

TEST(ListCsv, TheReceiveLogAndTheIbQueueHaveTheirOwnColumns)
{
    PacketList list;
    list.push_back(GGram(0x0E, 4, "storm"));
    std::deque<CRcvLog> rcv;
    // 86400 seconds is one day after the epoch, hence 1970-01-02T00:00:00Z below.
    rcv.emplace_back(86400u);
    std::deque<CSendLog> noSend;
    std::string receive = FormatListCsv(kReceiveLog, list, rcv, noSend);
    EXPECT_EQ(receive.substr(0, receive.find("\r\n")), "Type,From,Subject,Time,Time (UTC),Hex");
    EXPECT_NE(receive.find(",1970-01-02T00:00:00Z,"), std::string::npos) << receive;
    // The receive records are passed here too, so the empty time below shows that the queue
    // doesn't borrow theirs.
    std::string queue = FormatListCsv(kIbQueue, list, rcv, noSend);
    EXPECT_EQ(queue.substr(0, queue.find("\r\n")), "mha ref num,Type,To,Subject,Time (UTC),Hex");
    // The IB Queue keeps no times: the field is empty.
    std::string row = queue.substr(queue.find("\r\n") + 2);
    // The two commas enclose the empty time between the subject and the hex, which starts with the
    // packet's 0x85 and its type 0x0E.
    EXPECT_NE(row.find(",,85 0E "), std::string::npos) << row;
}

TEST(ListCsv, TheDocumentsListIsWrittenWholeOrNotAtAll)
{
    CSilentUi ui;
    CVeltraxDoc doc(ui);
    CDocTestAccess::Logs(doc).AppendIbRef(GGram(0x33, 9, "queued"));
    TempDir dir;
    std::string error;
    std::string path = dir / "queue.csv";
    ASSERT_TRUE(ExportListCsv(doc, kIbQueue, path, error)) << error;
    // The file holds the formatter's bytes and nothing more. Empty record lists are enough, since
    // the queue's rows take nothing from them.
    EXPECT_EQ(FileText(path), FormatListCsv(kIbQueue, doc.GetLogs().List(kIbQueue), {}, {}));

    // A folder in the way, or no folder at all: an error naming the file, and
    // nothing left behind.
    ::mkdir((dir / "folder.csv").c_str(), 0755);
    EXPECT_FALSE(ExportListCsv(doc, kIbQueue, dir / "folder.csv", error));
    EXPECT_NE(error.find("folder.csv"), std::string::npos) << error;
    // The export doesn't create the missing folder; the listing below would show it.
    EXPECT_FALSE(ExportListCsv(doc, kIbQueue, dir / "none/queue.csv", error));
    EXPECT_NE(error.find("none/queue.csv"), std::string::npos) << error;
    // The folder made above and the first, successful export are all that remain, so neither
    // failure left a partly written file.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"folder.csv", "queue.csv"}));
}

} // namespace
