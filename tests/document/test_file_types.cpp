// A FIFO, a device or a folder at a name where the document expects a file:
// the document file opened or saved, the traffic log, the receive journal.
// Each is refused at once with what it is, and nothing waits for a FIFO's
// other end (CTestFifo fails a test that would).

#include "document/DocumentFile.h"
#include "document/ExportFile.h"
#include "document/ReceiveJournal.h"
#include "document/TrafficLog.h"
#include "document/VeltraxDoc.h"
#include "support/DeliveryRig.h"
#include "support/DocHarness.h"
#include "support/TempDir.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

bool IsFifo(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST(FileTypes, TheDocumentFileIsNeitherReadFromNorSavedOverAFifoOrADevice)
{
    TempDir dir;
    CTestFifo fifo(dir / "pipe.crv");
    ASSERT_TRUE(fifo.IsMade());
    CDocumentFileData data;
    data.mhaRefNum = 7;
    std::string error;
    EXPECT_FALSE(LoadDocumentFile(fifo.Path(), data, error));
    EXPECT_EQ(error, "Cannot open \"" + fifo.Path() + "\": it is a FIFO");
    EXPECT_FALSE(LoadDocumentFile("/dev/null", data, error));
    EXPECT_EQ(error, "Cannot open \"/dev/null\": it is a device");
    EXPECT_EQ(data.mhaRefNum, 7);

    // A save does not replace what is not a file, nor does an export.
    EXPECT_FALSE(SaveDocumentFile(fifo.Path(), data, error));
    EXPECT_EQ(error, "Cannot save \"" + fifo.Path() + "\": it is a FIFO");
    EXPECT_FALSE(WriteExportFile(fifo.Path(), "a,b\r\n", error));
    EXPECT_EQ(error, "Cannot write \"" + fifo.Path() + "\": it is a FIFO");
    EXPECT_TRUE(IsFifo(fifo.Path()));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pipe.crv"});

    // Opened by the user: the document stays as it was and says why.
    CDocHarness h;
    h.Doc().SetMhaRefNum(9);
    EXPECT_FALSE(h.Doc().OnOpenDocument(fifo.Path()));
    ASSERT_EQ(h.Ui().Messages().size(), 1u);
    EXPECT_EQ(h.Ui().Messages()[0].text,
              "Failed to open document.\nCannot open \"" + fifo.Path() + "\": it is a FIFO");
    EXPECT_EQ(h.Doc().PeekMhaRefNum(), 9);
}

TEST(FileTypes, TheTrafficLogIsNotOpenedOnAFifoADeviceOrAFolder)
{
    TempDir dir;
    CTestFifo fifo(dir / "pipe.log");
    ASSERT_TRUE(fifo.IsMade());
    ASSERT_EQ(::mkdir((dir / "folder.log").c_str(), 0700), 0);
    const struct {
        std::string path;
        const char* what;
    } cases[] = {{fifo.Path(), "it is a FIFO"}, {"/dev/null", "it is a device"}, {dir / "folder.log", "it is a folder"}};
    for (const auto& c : cases) {
        CTrafficLog log;
        std::string error;
        EXPECT_FALSE(log.Open(c.path, &error)) << c.path;
        EXPECT_EQ(error, "Cannot open the log file \"" + c.path + "\": " + c.what);
        EXPECT_FALSE(log.IsOpen());

        // File > Open Log File says so under its own heading.
        CDocHarness h;
        h.Ui().QueueLogFilePath(c.path);
        h.Doc().OnOpenLogFile();
        EXPECT_FALSE(h.Doc().IsLogFileOpen());
        ASSERT_EQ(h.Ui().Messages().size(), 1u) << c.path;
        EXPECT_EQ(h.Ui().Messages()[0].text, "File Open Error\n" + error);
    }
    EXPECT_TRUE(IsFifo(fifo.Path()));
}

// Whatever holds the journal's name when a document is opened is no journal
// anybody writes: the user is told, it is moved aside, and the journal that
// follows is a file again.
TEST(FileTypes, AFifoOrAFolderAtTheJournalsNameIsToldAndMovedAside)
{
    for (const char* what : {"FIFO", "folder"}) {
        SCOPED_TRACE(what);
        TempDir dir;
        const std::string path = dir / "truck.crv";
        {
            CDocumentFileData empty;
            std::string error;
            ASSERT_TRUE(SaveDocumentFile(path, empty, error)) << error;
        }
        const std::string journal = CReceiveJournal::PathFor(path);
        std::unique_ptr<CTestFifo> fifo;
        if (what[0] == 'F') {
            fifo = std::make_unique<CTestFifo>(journal);
            ASSERT_TRUE(fifo->IsMade());
        } else {
            ASSERT_EQ(::mkdir(journal.c_str(), 0700), 0);
        }
        DeliveryRig r({}, kViewReceiveLog);
        ASSERT_TRUE(r.Doc().OnOpenDocument(path));
        const std::string aside = journal + ".20240307-090503";
        ASSERT_EQ(r.Ui().Messages().size(), 1u);
        EXPECT_EQ(r.Ui().Messages()[0].text, "The receive journal \"" + journal + "\" cannot be read (it is a " +
                                                 what + "). It was kept as \"" + aside + "\".");
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"truck.crv", "truck.crv.journal.20240307-090503"}));

        ScObMessage m;
        m.body = "after";
        r.sc.DeliverMessage(m);
        ASSERT_TRUE(r.Connect());
        r.h.RunFor(30000);
        ASSERT_EQ(r.Doc().GetLogs().Count(kReceiveLog), 1u);
        struct stat st;
        ASSERT_EQ(::stat(journal.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_GT(st.st_size, 0);
    }
}

} // namespace
