// New, Open and Save of the connection document.

#include "document/VeltraxDoc.h"

#include "support/DocHarness.h"
#include "support/DocTestAccess.h"
#include "support/FileContents.h"
#include "support/PacketFromBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// These tests take a connection document through New, Open, Save, Save As and traffic logging, and
// check what survives each step. The fixture gives each test a fresh harness and a temporary
// directory. Tests that need something to lose or to save call Fill() first, and those that open
// the port then select port 1 with UsePort(). User answers and file paths are queued on the test
// UI before the call that asks for them; a Save As with nothing queued counts as cancelled.
struct DocLifecycle : ::testing::Test {
    CDocHarness h{kViewTerminal}; // opened without connection set-up
    TempDir dir;

    CVeltraxDoc& Doc() { return h.Doc(); }
    CTestUi& Ui() { return h.Ui(); }

    // Gives the document one received packet, one sent report and settings that differ from a new
    // document's: port 2 instead of 1, 9600 baud instead of 4800, next reference number 4 instead
    // of 0. A reset or a failed load therefore shows up in every value the tests compare.
    void Fill()
    {
        CVeltraxDoc& d = Doc();
        const Bytes f = UserCommandFrame(0, 1);
        d.SeedReceiveLog(Packet(f), CRcvLog(1000));
        const Bytes r = MakeFrame(0x85, 0x08, 0, {0, 0, 0, 0, 3, 1, 2, 3, 4, 5, 6});
        d.SeedSendLog(Packet(r), CSendLog(3, 2));
        d.SetMhaRefNum(4);
        d.SetModifiedFlag(false); // as if opened from a file
        CPortSettings s = d.GetPortSettings();
        s.portNumber = 2;
        s.baudRate = 9600;
        d.SetPortSettings(s);
    }

    // Changes the port number alone and keeps the other settings. It has to come after Fill(),
    // which would set the number back to 2.
    void UsePort(uint8_t number)
    {
        CPortSettings s = Doc().GetPortSettings();
        s.portNumber = number;
        Doc().SetPortSettings(s);
    }
};

// The refusal is played before the consent because the consent empties the document. After Cancel
// the port, the log and the number 4 are still there, and no Save As was requested although the
// document is modified.
TEST_F(DocLifecycle, NewWithThePortOpenAsksToDisconnectFirst)
{
    Fill();
    UsePort(1);
    ASSERT_TRUE(Doc().OpenPort());
    Doc().SetModifiedFlag();

    Ui().QueueAnswer(MsgAnswer::Cancel);
    EXPECT_FALSE(Doc().OnNewDocument());
    EXPECT_TRUE(Doc().GetPort().IsOpen());
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 1u);
    EXPECT_EQ(Doc().PeekMhaRefNum(), 4);
    EXPECT_EQ(Ui().SaveAsRequests(), 0);

    Ui().QueueAnswer(MsgAnswer::Ok);
    EXPECT_TRUE(Doc().OnNewDocument());
    EXPECT_FALSE(Doc().GetPort().IsOpen());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Doc().GetLogs().List(i).empty());
    EXPECT_TRUE(Doc().GetLogs().RcvRecords().empty());
    EXPECT_TRUE(Doc().GetLogs().SendRecords().empty());
    // Compared with a default-constructed object first, then field by field with literal values,
    // so that a changed default is noticed as well.
    EXPECT_EQ(Doc().GetPortSettings(), CPortSettings());
    EXPECT_EQ(Doc().GetPortSettings().portNumber, 1);
    EXPECT_EQ(Doc().GetPortSettings().baudRate, 4800u);
    EXPECT_EQ(Doc().GetPortSettings().dataBits, 8);
    EXPECT_EQ(Doc().GetPortSettings().parity, 0);
    EXPECT_EQ(Doc().GetPortSettings().stopBits, 0);
    EXPECT_EQ(Doc().PeekMhaRefNum(), 0);
    EXPECT_EQ(Doc().GetSelection(), nullptr);
    // Saved at once: with no path yet, the user is asked for one (and
    // cancels here; the new document exists all the same).
    EXPECT_EQ(Ui().SaveAsRequests(), 1);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(Doc().GetPathName().empty());
}

// Three cases in a row: unmodified succeeds without a request, modified with a cancelled Save As
// fails, modified with a path saves. The last one depends on the cancelled attempt leaving the
// modified flag set; otherwise nothing would be saved and the path would stay empty.
TEST_F(DocLifecycle, SaveModifiedSavesWithoutAsking)
{
    EXPECT_TRUE(Doc().SaveModified());
    EXPECT_EQ(Ui().SaveAsRequests(), 0);

    Doc().SetModifiedFlag();
    EXPECT_FALSE(Doc().SaveModified()); // no path, and the user cancels Save As
    EXPECT_EQ(Ui().SaveAsRequests(), 1);

    const std::string path = dir / "a.crv";
    Ui().QueueSaveAsPath(path);
    EXPECT_TRUE(Doc().SaveModified());
    EXPECT_EQ(Doc().GetPathName(), path);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(DocLifecycle, ADamagedFileLeavesTheDocumentAsItWas)
{
    Fill();
    const std::string path = dir / "bad.crv";
    // Only the first three bytes of a document. The new-document file used further down has 18, so
    // loading runs out of data early.
    WriteText(path, "\x01\xC0\x12");
    EXPECT_FALSE(Doc().OnOpenDocument(path));
    ASSERT_FALSE(Ui().Messages().empty());
    EXPECT_EQ(Ui().Messages().back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 1u);
    EXPECT_EQ(Doc().GetLogs().SendRecords().size(), 1u);
    EXPECT_EQ(Doc().PeekMhaRefNum(), 4);
    EXPECT_EQ(Doc().GetPortSettings().portNumber, 2);
    EXPECT_TRUE(Doc().GetPathName().empty());
}

TEST_F(DocLifecycle, SavedDocumentOpensAsItWas)
{
    Fill();
    // Set directly, since no SC takes part here to accept the report. The flag has to be true for
    // the check after loading to prove that it was stored.
    CDocTestAccess::Logs(Doc()).FindSendRecord(Doc().GetLogs().SendRecords()[0].m_id)->m_accepted = true;
    const std::string path = dir / "round.crv";
    ASSERT_TRUE(Doc().OnSaveDocument(path));
    EXPECT_EQ(Doc().GetPathName(), path);

    // A second harness, so that whatever the checks find can only have come from the file.
    CDocHarness other;
    CVeltraxDoc& d = other.Doc();
    // A held packet from before the load. Opening a document has to drop it, or it would linger in
    // a document it does not belong to.
    CDocTestAccess::HoldList(d).push_back(Packet(AckFrame(0)));
    ASSERT_TRUE(d.OnOpenDocument(path));
    EXPECT_EQ(d.GetPathName(), path);
    EXPECT_FALSE(d.IsModified());
    EXPECT_EQ(d.GetPortSettings().portNumber, 2);
    EXPECT_EQ(d.GetPortSettings().baudRate, 9600u);
    EXPECT_EQ(d.PeekMhaRefNum(), 4);
    ASSERT_EQ(d.GetLogs().Count(kReceiveLog), 1u);
    EXPECT_EQ(d.GetLogs().List(kReceiveLog)[0]->HexDump(), Doc().GetLogs().List(kReceiveLog)[0]->HexDump());
    ASSERT_EQ(d.GetLogs().RcvRecords().size(), 1u);
    EXPECT_EQ(d.GetLogs().RcvRecords()[0].m_time, 1000u);
    ASSERT_EQ(d.GetLogs().SendRecords().size(), 1u);
    EXPECT_TRUE(d.GetLogs().SendRecords()[0].m_accepted);
    EXPECT_EQ(d.GetLogs().SendRecords()[0].m_mhaRef, 3);
    EXPECT_TRUE(d.GetHoldList().empty());
    EXPECT_TRUE(other.Ui().Messages().empty());

    // Saved again without a change of path: File > Save writes in place.
    d.SetModifiedFlag();
    ASSERT_TRUE(d.DoFileSave());
    EXPECT_EQ(other.Ui().SaveAsRequests(), 0);
}

TEST_F(DocLifecycle, TrafficLogRecordsBothDirections)
{
    const std::string path = dir / "traffic.log";
    Ui().QueueLogFilePath(path);
    Doc().OnOpenLogFile();
    ASSERT_TRUE(Doc().IsLogFileOpen());
    Ui().SetViewMode(kViewReceiveLog);
    ASSERT_TRUE(h.OpenPortOnly());
    h.Far().Send(AckFrame(0));
    h.Far().Send(UserCommandFrame(0, 1));
    h.Pump();
    // The log is closed before it is read back below.
    Doc().OnCloseLogFile();
    EXPECT_FALSE(Doc().IsLogFileOpen());

    const std::string text = ReadText(path);
    // An entry holds the direction, the bytes in hex and, on the next line, the packet's
    // description. "<-" marks what the SC sent, "->" what the document sent.
    const size_t ack = text.find("<- 05 01 07 00 00 C1 32 \nLink Level Acknowledgment\n");
    const size_t cmd = text.find("<- 05 0D 0D 00");
    const size_t ours = text.find("-> 85 01 07 00 00");
    EXPECT_NE(ack, std::string::npos) << text;
    EXPECT_NE(cmd, std::string::npos) << text;
    EXPECT_NE(ours, std::string::npos) << text;
    EXPECT_LT(cmd, ours); // received before it is acknowledged
    EXPECT_EQ(text.substr(0, 1), "[");

    // The parent directory does not exist, so opening fails; the message carries the system's
    // reason and no log is left open.
    Ui().QueueLogFilePath(dir / "no/such/dir.log");
    Doc().OnOpenLogFile();
    EXPECT_FALSE(Doc().IsLogFileOpen());
    EXPECT_EQ(Ui().Messages().back().text, "File Open Error\nCannot open the log file \"" + (dir / "no/such/dir.log") +
                                               "\": No such file or directory");
}

// Opening a file and deleting the contents both ask before they disconnect. Each question uses up
// one queued answer, hence the second Cancel.
TEST_F(DocLifecycle, DeclinedDisconnectKeepsEverything)
{
    Fill();
    UsePort(1);
    ASSERT_TRUE(Doc().OpenPort());
    Ui().QueueAnswer(MsgAnswer::Cancel);
    EXPECT_FALSE(Doc().OnOpenDocument(dir / "x.crv"));
    Ui().QueueAnswer(MsgAnswer::Cancel);
    EXPECT_FALSE(Doc().DeleteContents());
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 1u);
    EXPECT_TRUE(Doc().GetPort().IsOpen());
}

} // namespace

namespace {

// Reference numbers run from 0 to 254. The ninth byte of the file, 0xFF, is the stored counter and
// opens as 0. Neither that correction nor the two ignored bytes mark the document as modified, and
// the file keeps its 20 bytes.
TEST_F(DocLifecycle, A255CounterOpensAs0AndTrailingBytesAreToldAboutNotWritten)
{
    // The new-document file with next mha_ref_num 255 and two bytes after it.
    const Bytes bytes = {0x01, 0xC0, 0x12, 0, 0, 0, 0, 8, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD};
    WriteFile(dir / "odd.crv", bytes);
    ASSERT_TRUE(Doc().OnOpenDocument(dir / "odd.crv"));
    EXPECT_EQ(Doc().PeekMhaRefNum(), 0);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Ui().CountMessages(
                  "The file holds 2 bytes after the end of the Send Log records; they were ignored and "
                  "the file was not changed.\n"),
              1);
    EXPECT_EQ(ReadFile(dir / "odd.crv"), bytes);

    // 255 is refused on every path, the dialog's included.
    EXPECT_FALSE(Doc().SetMhaRefNum(255));
    EXPECT_EQ(Doc().PeekMhaRefNum(), 0);
    Ui().QueueMhaRefNum(255);
    Doc().OnSettingMhaRefNum();
    EXPECT_EQ(Doc().PeekMhaRefNum(), 0);
    EXPECT_TRUE(Doc().SetMhaRefNum(254));
    // 254 is the last number handed out; the counter then wraps to 0 without passing through 255.
    EXPECT_EQ(Doc().NextMhaRefNum(), 254);
    EXPECT_EQ(Doc().PeekMhaRefNum(), 0);
}

// A packet that is left out must take its record with it. Of the packets 1, 2 and 3 the file keeps
// 1 and 3, so the second loaded record must show time 3000; 2000 would mean that the records had
// slipped against their packets.
TEST_F(DocLifecycle, APacketTheFileCouldNotBeOpenedWithIsLeftOutAndTheDocumentStaysModified)
{
    Fill();
    // In memory, a packet with a checksum that fails (the loader refuses it)
    // between two whole ones, each with its record.
    Doc().SeedReceiveLog(Packet(WithBadChecksum(UserCommandFrame(0, 2))), CRcvLog(2000));
    Doc().SeedReceiveLog(Packet(UserCommandFrame(0, 3)), CRcvLog(3000));
    const std::string path = dir / "a.crv";
    // Saving still succeeds with a packet left out; the message and the modified flag tell the
    // user that the file is incomplete.
    ASSERT_TRUE(Doc().OnSaveDocument(path));
    EXPECT_EQ(Ui().CountMessages("Receive Log packet 2 (its checksum does not verify) was not saved: the file "
                                 "could not be opened again with it. It stays in the list, and the document "
                                 "stays modified.\n"),
              1)
        << Ui().MessageTexts();
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 3u);

    CDocHarness other;
    ASSERT_TRUE(other.Doc().OnOpenDocument(path)) << other.Ui().MessageTexts();
    EXPECT_TRUE(other.Ui().Messages().empty()) << other.Ui().MessageTexts();
    const CDocLogs& logs = other.Doc().GetLogs();
    ASSERT_EQ(logs.Count(kReceiveLog), 2u);
    // Byte 6 carries the second argument of UserCommandFrame, which tells the three packets apart.
    EXPECT_EQ(logs.List(kReceiveLog)[1]->GetByte(6), 3);
    ASSERT_EQ(logs.RcvRecords().size(), 2u);
    EXPECT_EQ(logs.RcvRecords()[1].m_time, 3000u);
    EXPECT_EQ(logs.Count(kSendLog), 1u);
}

} // namespace
