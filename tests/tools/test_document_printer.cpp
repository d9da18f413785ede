// corvane-decode --document: the printed form of a saved connection.

#include "document/DocumentFile.h"
#include "support/PacketFromBytes.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// corvane-decode --document FILE, with env set before it ("TZ=...").
CommandResult PrintDocument(const TempDir& dir, const std::string& file, const std::string& env = "")
{
    // env stands before the command as a shell assignment, so it holds for this one run. Both
    // paths are in single quotes and may contain spaces, but not a single quote.
    return RunCommand(env + " '" + std::string(CORVANE_BIN_DIR) + "/corvane-decode' --document '" + file + "'",
                      dir);
}

// Packets of a type without a kind of its own, so that only the log records
// fill their columns.
CDocumentFileData Sample()
{
    CDocumentFileData d;
    d.portNumber = 3;
    d.baudRate = 19200;
    d.parity = 2;
    d.stopBits = 1;
    d.dataBits = 7;
    d.mhaRefNum = 17;
    d.receiveLog.push_back(SealedPacket({0x05, 0xEE, 0x07, 0x00, 0x00, 0x00, 0x00}));
    // 19789 whole days after the epoch plus 32703 seconds, which is Mar 07, 2024 09:05:03 in UTC.
    d.rcvLogRecords.emplace_back(1709802303u);
    d.sendLog.push_back(SealedPacket({0x85, 0xEE, 0x07, 0x00, 0x00, 0x00, 0x00}));
    d.sendLog.push_back(SealedPacket({0x85, 0xEF, 0x07, 0x00, 0x00, 0x00, 0x00}));
    CSendLog notified(4, 2);
    notified.m_time = 1709802303;
    notified.m_notified = true;
    notified.m_origin = 1;
    notified.m_status = 10;
    notified.m_diagCode = 12;
    d.sendLogRecords.push_back(notified);
    // Beyond its constructor arguments only the time is set, and its line shows (Undefined) and
    // two empty columns; time 0 prints as the epoch.
    CSendLog plain(5, 9);
    plain.m_time = 0;
    d.sendLogRecords.push_back(plain);
    return d;
}

TEST(DocumentPrinter, PrintsTheSettingsAndOneTabSeparatedLinePerEntry)
{
    TempDir dir;
    CDocumentFileData d = Sample();
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(dir / "doc.crv", d, error)) << error;
    CommandResult run = PrintDocument(dir, dir / "doc.crv");
    EXPECT_EQ(run.status, 0);
    // The hours are UTC although no TZ is passed, so the surroundings of this run must supply UTC.
    EXPECT_EQ(run.out,
              "port_number : 3\n"
              "baud_rate : 19200\n"
              "parity : 2\n"
              "stop_bits : 1\n"
              "data_bits : 7\n"
              "mha_ref_num : 17\n"
              "Receive Log : 1\n"
              "\t\t\tMar 07, 2024  09:05:03\n"
              "Send Log : 2\n"
              "\t\t\t\tMar 07, 2024  09:05:03\tGwy Ack\tGwy Nack\t12\n"
              "\t\t\t\tJan 01, 1970  00:00:00\t(Undefined)\t\t\n");
    EXPECT_EQ(run.err, "");

    // Times are local.
    CommandResult tokyo = PrintDocument(dir, dir / "doc.crv", "TZ=XST-9");
    // POSIX counts the offset in TZ westward, so XST-9 lies nine hours ahead of UTC and 09:05:03
    // becomes 18:05:03.
    EXPECT_NE(tokyo.out.find("Mar 07, 2024  18:05:03"), std::string::npos) << tokyo.out;
}

TEST(DocumentPrinter, AFileThatDoesNotLoadPrintsOnlyTheReason)
{
    TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which flushes the file before
    // the program reads it.
    std::ofstream(dir / "bad.crv") << "not a document";
    CommandResult run = PrintDocument(dir, dir / "bad.crv");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // rfind from position 0 can match only at the start, so this tests a prefix and leaves the
    // reason open.
    EXPECT_EQ(run.err.rfind("corvane-decode: Cannot open \"" + (dir / "bad.crv") + "\": ", 0), 0u)
        << run.err;
    run = PrintDocument(dir, dir / "none.crv");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
}

TEST(DocumentPrinter, RepairsMadeWhileLoadingAreWarnedAbout)
{
    TempDir dir;
    CDocumentFileData d = Sample();
    d.rcvLogRecords.clear();  // a packet without its record
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(dir / "uneven.crv", d, error)) << error;
    CommandResult run = PrintDocument(dir, dir / "uneven.crv");
    EXPECT_EQ(run.status, 0);
    // The record made up for the packet has time 0, hence the epoch. The warning goes to stderr,
    // away from the listing.
    EXPECT_NE(run.out.find("Receive Log : 1\n\t\t\tJan 01, 1970  00:00:00\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("warning: The file had fewer records than Receive Log packets"),
              std::string::npos)
        << run.err;
}

} // namespace
