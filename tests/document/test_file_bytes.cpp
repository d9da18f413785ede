// Files keep their bytes on every platform: a document whose packets hold
// the bytes a text-mode file would change (CR, LF, 0x1A) comes back byte for
// byte, a save or an export over an existing file replaces it, and the
// traffic log has exactly the line ends it was given.

#include "document/DocumentFile.h"
#include "document/ExportFile.h"
#include "document/TrafficLog.h"
#include "packets/Pkt.h"
#include "support/FileContents.h"
#include "support/PacketFromBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Bytes PacketBytes(const CPkt& p) { return Bytes(p.GetData(0), p.GetData(0) + p.GetLength()); }

// A Receive Log entry whose bytes are the ones text mode mangles.
CDocumentFileData DocumentWithAwkwardBytes()
{
    CDocumentFileData d;
    d.mhaRefNum = 0x1A;
    std::unique_ptr<CPkt> packet = Packet({0x05, 0x0C, 0x0B, 0x00, 0x01, 0x1A, 0x0D, 0x0A, 0x0A, 0x00, 0x00});
    packet->SetChecksum();
    d.receiveLog.push_back(std::move(packet));
    d.rcvLogRecords.emplace_back(0x0A0D1A0Au);
    return d;
}

} // namespace

TEST(FileBytes, DocumentWithLineEndAndEndOfFileBytesComesBackWhole)
{
    TempDir dir;
    const std::string path = dir / "doc.crv";
    CDocumentFileData original = DocumentWithAwkwardBytes();
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(path, original, error)) << error;
    const Bytes onDisk = ReadFile(path);
    EXPECT_EQ(onDisk.size(), 17u + 2 + 11 + 4);

    CDocumentFileData loaded;
    ASSERT_TRUE(LoadDocumentFile(path, loaded, error)) << error;
    ASSERT_EQ(loaded.receiveLog.size(), 1u);
    EXPECT_EQ(PacketBytes(*loaded.receiveLog[0]), PacketBytes(*original.receiveLog[0]));
    ASSERT_EQ(loaded.rcvLogRecords.size(), 1u);
    EXPECT_EQ(loaded.rcvLogRecords[0].m_time, original.rcvLogRecords[0].m_time);
    EXPECT_EQ(loaded.mhaRefNum, 0x1A);
}

TEST(FileBytes, SaveReplacesAnExistingDocumentAndLeavesNothingBeside)
{
    TempDir dir;
    const std::string path = dir / "doc.crv";
    CDocumentFileData first = DocumentWithAwkwardBytes();
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(path, first, error)) << error;

    CDocumentFileData empty;
    ASSERT_TRUE(SaveDocumentFile(path, empty, error)) << error;
    EXPECT_EQ(ReadFile(path).size(), 17u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"doc.crv"});
}

TEST(FileBytes, ExportReplacesAnExistingFileWithExactlyItsBytes)
{
    TempDir dir;
    const std::string path = dir / "list.csv";
    std::string error;
    ASSERT_TRUE(WriteExportFile(path, "first\r\n", error)) << error;
    ASSERT_TRUE(WriteExportFile(path, std::string("a,b\r\n\x1A,\n", 8), error)) << error;
    EXPECT_EQ(ReadText(path), std::string("a,b\r\n\x1A,\n", 8));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"list.csv"});
}

TEST(FileBytes, TrafficLogKeepsItsLineEnds)
{
    TempDir dir;
    const std::string path = dir / "traffic.log";
    {
        CTrafficLog log;
        std::string error;
        ASSERT_TRUE(log.Open(path, &error)) << error;
        log.LogText("[12:34]\r\nline\n\x1A" "after\n");
    }
    EXPECT_EQ(ReadText(path), "[12:34]\r\nline\n\x1A" "after\n");
}
