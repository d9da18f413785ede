// The receive journal: its entries read back whole or not at all, a save
// ends it, and what a document received, submitted and had accepted after
// its last save comes back when the program did not close normally.

#include "document/Crc32.h"
#include "document/DocumentFile.h"
#include "document/JournalReader.h"
#include "document/ReceiveJournal.h"
#include "document/VeltraxDoc.h"
#include "packets/Archive.h"
#include "packets/PacketTypeTable.h"
#include "platform/Files.h"
#include "support/DeliveryRig.h"
#include "support/FileContents.h"
#include "support/Frames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The document's stored part, byte for byte as its file would hold it.
std::vector<uint8_t> Stored(CVeltraxDoc& doc)
{
    CArchive ar;
    doc.Serialize(ar);
    return ar.TakeBuffer();
}

// The recovery question; document names the document's file (none: untitled).
std::string Question(size_t packets, size_t submissions, const std::string& document = {})
{
    const std::string named = document.empty() ? std::string() : " \"" + document + "\"";
    return "Corvane did not close normally. " + std::to_string(packets) + " packets received and " +
           std::to_string(submissions) + " submissions made after the document" + named +
           " was last saved can be recovered. Recover them?";
}

// The journals and set-aside journals in a folder.
std::vector<std::string> JournalsIn(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const std::string& n : dir.Entries())
        if (n.find(".journal") != std::string::npos)
            names.push_back(n);
    return names;
}

int CountFiles(const std::string& folder)
{
    int n = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

TEST(Crc32, MatchesTheCommonCheckValue)
{
    const std::string text = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0xCBF43926u);
    // Continued over two calls, the same.
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(Crc32(p + 4, 5, Crc32(p, 4)), 0xCBF43926u);
}

TEST(JournalFile, EveryEntryReadsBackAndATornOrDamagedTailIsDropped)
{
    TempDir dir;
    const std::string doc = dir / "a.crv";
    CDocumentFileData empty;
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(doc, empty, error)) << error;

    const Bytes message = UserCommandFrame(0, 7);
    CPkt packet(static_cast<uint32_t>(message.size()), message.data());
    CSendLog record(9, 2);
    record.m_accepted = true;
    {
        CReceiveJournal j([] { return std::time_t{1700000000}; });
        j.SetDocument(doc);
        ASSERT_TRUE(j.NoteReceived(packet, 1700000000));
        ASSERT_TRUE(j.NoteSubmitted(packet, record, 10));
        ASSERT_TRUE(j.NoteSendRecord(3, record));
        ASSERT_TRUE(j.NoteErased(1, 2));
        ASSERT_TRUE(j.NoteCleared(0));
        ASSERT_TRUE(j.NoteIbQueueCleared());
        EXPECT_EQ(j.GetPath(), doc + ".journal");
    }  // closed, kept
    const std::string bytes = ReadText(doc + ".journal");
    CJournalContents c;
    ASSERT_TRUE(ReadJournal(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), c, error)) << error;
    EXPECT_TRUE(c.base.SameFile(JournalBaseOf(doc)));
    ASSERT_EQ(c.entries.size(), 6u);
    EXPECT_EQ(c.validLength, bytes.size());
    EXPECT_EQ(c.droppedBytes, 0u);
    EXPECT_EQ(c.entries[0].kind, JournalKind::Received);
    EXPECT_EQ(c.entries[0].time, 1700000000u);
    EXPECT_EQ(c.entries[0].packet, message);
    EXPECT_EQ(c.entries[1].kind, JournalKind::Submitted);
    EXPECT_EQ(c.entries[1].packet, message);
    EXPECT_EQ(c.entries[1].record.m_mhaRef, 9);
    EXPECT_EQ(c.entries[1].record.m_ackLevel, 2);
    EXPECT_TRUE(c.entries[1].record.m_accepted);
    EXPECT_EQ(c.entries[1].nextMhaRefNum, 10);
    EXPECT_EQ(c.entries[2].kind, JournalKind::SendRecord);
    EXPECT_EQ(c.entries[2].index, 3u);
    EXPECT_EQ(c.entries[3].kind, JournalKind::Erased);
    EXPECT_EQ(c.entries[3].list, 1);
    EXPECT_EQ(c.entries[3].index, 2u);
    EXPECT_EQ(c.entries[4].kind, JournalKind::Cleared);
    EXPECT_EQ(c.entries[5].kind, JournalKind::IbQueueCleared);

    // Cut anywhere inside the last entry (9 header bytes, no payload): the
    // five before it remain.
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t cut = bytes.size() - 9; cut < bytes.size(); ++cut) {
        ASSERT_TRUE(ReadJournal(b, cut, c, error));
        EXPECT_EQ(c.entries.size(), 5u) << cut;
        EXPECT_EQ(c.validLength, bytes.size() - 9);
        EXPECT_EQ(c.droppedBytes, cut - (bytes.size() - 9));
    }
    // A byte of the third entry changed: the five others remain.
    const size_t third = c.validLength - (9 + 1) - (9 + 5) - (9 + 25);
    std::string damaged = bytes;
    damaged[third + 12] ^= 0x40;
    ASSERT_TRUE(ReadJournal(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), c, error));
    EXPECT_EQ(c.entries.size(), 5u);
    ASSERT_EQ(c.damaged.size(), 1u);
    EXPECT_EQ(c.damaged[0].offset, third);
    EXPECT_NE(c.damaged[0].why.find("checksum"), std::string::npos) << c.damaged[0].why;

    // Not a journal at all.
    EXPECT_FALSE(ReadJournal(b, 0, c, error));
    const std::string crv = ReadText(doc);
    EXPECT_FALSE(ReadJournal(reinterpret_cast<const uint8_t*>(crv.data()), crv.size(), c, error));
}

// A document saved in a folder of its own, on the simulated SC.
struct JournalRig : DeliveryRig {
    explicit JournalRig(const std::string& path, bool open = false) : DeliveryRig({}, kViewReceiveLog)
    {
        if (open)
            EXPECT_TRUE(Doc().OnOpenDocument(path));
        else
            EXPECT_TRUE(Doc().OnSaveDocument(path));
    }
    // Two messages delivered, one report submitted and accepted, its Gwy
    // notification, and one message deleted again.
    void Traffic()
    {
        ScObMessage m;
        m.body = "first";
        sc.DeliverMessage(m);
        m.body = "second";
        sc.DeliverMessage(m);
        m.body = "third";
        sc.DeliverMessage(m);
        ASSERT_TRUE(Connect());
        SubmitReport(1);
        h.RunFor(60000);
        ASSERT_EQ(Doc().GetLogs().List(kReceiveLog).size(), 3u);
        ASSERT_EQ(Doc().GetLogs().SendRecords().size(), 1u);
        ASSERT_TRUE(Doc().GetLogs().SendRecords()[0].m_accepted);
        ASSERT_TRUE(Doc().GetLogs().SendRecords()[0].m_notified);
        Doc().SetSelection(Doc().GetLogs().List(kReceiveLog)[1].get());
        Doc().OnDelete();
        ASSERT_EQ(Doc().GetLogs().List(kReceiveLog).size(), 2u);
    }
};

TEST(Journal, WhatWasNotSavedComesBackOnceWhenTheUserSaysYes)
{
    TempDir dir;
    const std::string path = dir / "truck.crv";
    std::vector<uint8_t> before;
    {
        JournalRig r(path);
        r.Traffic();
        before = Stored(r.Doc());
        EXPECT_TRUE(Exists(path + ".journal"));
    }  // gone without a save, as if killed
    {
        JournalRig r(path, true);
        ASSERT_EQ(r.Ui().CountMessages(Question(3, 1, path)), 1);
        EXPECT_EQ(r.Ui().Messages().back().buttons, MsgButtons::YesNo);
        EXPECT_EQ(Stored(r.Doc()), before);
        EXPECT_TRUE(r.Doc().IsModified());
        // Still protected: killed again, the same comes back again.
        EXPECT_TRUE(Exists(path + ".journal"));
    }
    {
        JournalRig r(path, true);
        EXPECT_EQ(r.Ui().CountMessages(Question(3, 1, path)), 1);
        EXPECT_EQ(Stored(r.Doc()), before);
        // A save ends it.
        ASSERT_TRUE(r.Doc().DoFileSave());
        EXPECT_FALSE(Exists(path + ".journal"));
    }
    JournalRig r(path, true);
    EXPECT_TRUE(r.Ui().Messages().empty());
    EXPECT_EQ(Stored(r.Doc()), before);
}

TEST(Journal, NoKeepsTheJournalAsideAndTheDocumentAsSaved)
{
    TempDir dir;
    const std::string path = dir / "truck.crv";
    {
        JournalRig r(path);
        r.Traffic();
    }
    const std::string saved = ReadText(path);
    {
        CDocHarness h;
        h.Ui().QueueAnswer(MsgAnswer::Cancel);
        ASSERT_TRUE(h.Doc().OnOpenDocument(path));
        EXPECT_EQ(h.Ui().CountMessages(Question(2 + 1, 1, path)), 1);
        EXPECT_TRUE(h.Doc().GetLogs().List(kReceiveLog).empty());
        EXPECT_TRUE(h.Doc().GetLogs().List(kSendLog).empty());
        EXPECT_FALSE(h.Doc().IsModified());
    }
    EXPECT_EQ(ReadText(path), saved);
    const std::vector<std::string> kept = JournalsIn(dir);
    ASSERT_EQ(kept.size(), 1u);
    // truck.crv.journal.YYYYMMDD-HHMMSS
    EXPECT_EQ(kept[0].rfind("truck.crv.journal.", 0), 0u) << kept[0];
    EXPECT_EQ(kept[0].size(), std::string("truck.crv.journal.20240307-090503").size()) << kept[0];
    // Set aside at the harness's virtual time 0: its wall time is known.
    EXPECT_EQ(kept[0], "truck.crv.journal.20240307-090503");
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(path));
    EXPECT_TRUE(h.Ui().Messages().empty());
}

TEST(Journal, AnEmptyOrForeignJournalAsksNothing)
{
    TempDir dir;
    const std::string path = dir / "truck.crv";
    CDocumentFileData empty;
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(path, empty, error)) << error;
    // Killed between making the file and writing it: removed without a word.
    dir.File("truck.crv.journal", "");
    {
        CDocHarness h;
        ASSERT_TRUE(h.Doc().OnOpenDocument(path));
        EXPECT_TRUE(h.Ui().Messages().empty());
        EXPECT_TRUE(JournalsIn(dir).empty());
    }
    // Not a journal: kept aside, and the user told where.
    dir.File("truck.crv.journal", "something else entirely");
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(path));
    ASSERT_EQ(h.Ui().Messages().size(), 1u);
    EXPECT_NE(h.Ui().Messages()[0].text.find("cannot be read"), std::string::npos);
    ASSERT_EQ(JournalsIn(dir).size(), 1u);
    EXPECT_EQ(JournalsIn(dir)[0].rfind("truck.crv.journal.", 0), 0u);
    EXPECT_EQ(JournalsIn(dir)[0], "truck.crv.journal.20240307-090503");
    EXPECT_NE(h.Ui().Messages()[0].text.find("It was kept as \"" + (dir / "truck.crv.journal.20240307-090503") + "\"."),
              std::string::npos) << h.Ui().Messages()[0].text;
    EXPECT_TRUE(h.Doc().GetLogs().List(kReceiveLog).empty());
}

TEST(Journal, AJournalOlderThanTheFileIsNotReplayedButKept)
{
    TempDir dir;
    const std::string path = dir / "truck.crv";
    {
        JournalRig r(path);
        r.Traffic();
    }
    // The file was saved again after the journal began (a save whose end
    // the program did not live to see): the journal's changes may be in it.
    CDocumentFileData other;
    other.mhaRefNum = 99;
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(path, other, error)) << error;
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(path));
    EXPECT_EQ(h.Ui().CountMessages(Question(3, 1, path)), 0);
    ASSERT_EQ(h.Ui().Messages().size(), 1u);
    EXPECT_NE(h.Ui().Messages()[0].text.find("earlier version"), std::string::npos);
    EXPECT_EQ(h.Doc().PeekMhaRefNum(), 99);
    EXPECT_TRUE(h.Doc().GetLogs().List(kReceiveLog).empty());
    ASSERT_EQ(JournalsIn(dir).size(), 1u);
    EXPECT_NE(JournalsIn(dir)[0], "truck.crv.journal");
}

TEST(Journal, ACopyOfTheDocumentWithTheSameSizeAndTimeDoesNotTakeItsJournal)
{
    TempDir dir;
    const std::string path = dir / "truck.crv", copy = dir / "copy.crv";
    namespace fs = std::filesystem;
    {
        JournalRig r(path);
        // As cp -p or a restore from a backup leaves it: the same bytes and
        // modification time (both given the same, which the file clock of
        // every platform keeps alike).
        fs::copy_file(path, copy);
        const fs::file_time_type saved = fs::last_write_time(path);
        fs::last_write_time(path, saved);
        fs::last_write_time(copy, saved);
        r.Traffic();
    }
    // And the journal beside it.
    fs::copy_file(path + ".journal", copy + ".journal");
    ASSERT_EQ(ModifiedTimeNs(copy), ModifiedTimeNs(path));
    {
        CDocHarness h;
        ASSERT_TRUE(h.Doc().OnOpenDocument(copy));
        ASSERT_EQ(h.Ui().Messages().size(), 1u);
        EXPECT_EQ(h.Ui().Messages()[0].text,
                  "The receive journal \"" + copy + ".journal\" was written for another copy of the document. "
                  "It was kept as \"" + copy + ".journal.20240307-090503\".");
        EXPECT_TRUE(h.Doc().GetLogs().List(kReceiveLog).empty());
        EXPECT_FALSE(h.Doc().IsModified());
    }
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(path));
    EXPECT_EQ(h.Ui().CountMessages(Question(3, 1, path)), 1) << h.Ui().MessageTexts();
    EXPECT_EQ(h.Doc().GetLogs().List(kReceiveLog).size(), 2u);
}

TEST(Journal, AJournalOfTheFirstFormatIsStillRecoveredByTheFilesSizeAndTime)
{
    TempDir dir;
    const std::string path = dir / "truck.crv";
    CDocumentFileData empty;
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(path, empty, error)) << error;
    // Version 1 names the file by its size and time alone.
    CJournalBase base = JournalBaseOf(path);
    base.version = 1;
    Bytes bytes = EncodeJournalEntry(JournalKind::Begin, EncodeJournalBegin(base));
    ASSERT_EQ(bytes.size(), 9u + 30u);
    for (uint8_t tag : {1, 2}) {
        const Bytes packet = UserCommandFrame(0, tag);
        const auto length = static_cast<uint32_t>(packet.size());
        const Bytes entry =
            EncodeJournalEntry(JournalKind::Received, EncodeJournalReceived(1000, packet.data(), length));
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    WriteFile(path + ".journal", bytes);
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(path));
    EXPECT_EQ(h.Ui().CountMessages(Question(2, 0, path)), 1) << h.Ui().MessageTexts();
    EXPECT_EQ(h.Doc().GetLogs().List(kReceiveLog).size(), 2u);
    // It goes on as it is.
    CJournalContents c;
    ASSERT_TRUE(ReadJournalFile(path + ".journal", c, error)) << error;
    EXPECT_EQ(c.base.version, 1);
    EXPECT_EQ(c.entries.size(), 2u);
}

TEST(Journal, SaveAsEndsTheJournalOfTheOldNameAndTheNextChangeStartsOneBesideTheNew)
{
    TempDir dir;
    JournalRig r(dir / "a.crv");
    ScObMessage m;
    r.sc.DeliverMessage(m);
    ASSERT_TRUE(r.Connect());
    r.h.RunFor(30000);
    ASSERT_EQ(r.Doc().GetLogs().List(kReceiveLog).size(), 1u);
    ASSERT_TRUE(Exists(dir / "a.crv.journal"));
    ASSERT_TRUE(r.Doc().OnSaveDocument(dir / "b.crv"));
    EXPECT_TRUE(JournalsIn(dir).empty());
    r.sc.DeliverMessage(m);
    r.h.RunFor(30000);
    ASSERT_EQ(r.Doc().GetLogs().List(kReceiveLog).size(), 2u);
    EXPECT_EQ(JournalsIn(dir), std::vector<std::string>{"b.crv.journal"});
}

#ifdef _WIN32
const char* const kStateVariable = "LOCALAPPDATA";
const char* const kStateSubfolder = "\\Corvane";
void SetVariable(const char* name, const char* value) { ::_putenv_s(name, value); }
void UnsetVariable(const char* name) { ::_putenv_s(name, ""); }
#else
const char* const kStateVariable = "XDG_STATE_HOME";
const char* const kStateSubfolder = "/corvane";
void SetVariable(const char* name, const char* value) { ::setenv(name, value, 1); }
void UnsetVariable(const char* name) { ::unsetenv(name); }
#endif

// The state folder of this test alone.
struct StateFolder {
    StateFolder()
    {
        const char* old = std::getenv(kStateVariable);
        if (old)
            saved = old;
        SetVariable(kStateVariable, dir.path().c_str());
    }
    ~StateFolder()
    {
        if (saved)
            SetVariable(kStateVariable, saved->c_str());
        else
            UnsetVariable(kStateVariable);
    }
    // Where the journals of untitled documents go.
    std::string Journals() const { return dir.path() + kStateSubfolder; }
    TempDir dir;
    std::optional<std::string> saved;
};

TEST(Journal, WithoutUntitledJournalsOnlyANamedDocumentKeepsOne)
{
    StateFolder state;
    DeliveryRig r({}, kViewReceiveLog);
    r.Doc().SetUntitledJournal(false);
    ScObMessage m;
    r.sc.DeliverMessage(m);
    ASSERT_TRUE(r.Connect());
    r.h.RunFor(30000);
    ASSERT_EQ(r.Doc().GetLogs().List(kReceiveLog).size(), 1u);
    EXPECT_EQ(CountFiles(state.Journals()), 0);
    EXPECT_TRUE(r.Ui().Messages().empty());
    // Saved under a name, it is a document like any other.
    ASSERT_TRUE(r.Doc().OnSaveDocument(state.dir / "kept.crv"));
    r.sc.DeliverMessage(m);
    r.h.RunFor(30000);
    ASSERT_EQ(r.Doc().GetLogs().List(kReceiveLog).size(), 2u);
    EXPECT_EQ(::access((state.dir / "kept.crv.journal").c_str(), F_OK), 0);
}

TEST(Journal, AnUntitledDocumentsJournalIsOfferedAtTheNextStart)
{
    StateFolder state;
    std::vector<uint8_t> before;
    {
        DeliveryRig r({}, kViewReceiveLog);
        ScObMessage m;
        r.sc.DeliverMessage(m);
        ASSERT_TRUE(r.Connect());
        r.h.RunFor(30000);
        ASSERT_EQ(r.Doc().GetLogs().List(kReceiveLog).size(), 1u);
        EXPECT_EQ(r.Doc().GetJournal().GetPath().rfind(state.Journals() + "/untitled-", 0), 0u)
            << r.Doc().GetJournal().GetPath();
        before = Stored(r.Doc());
        // A journal in use is not offered to another start.
        CDocHarness other;
        other.Doc().OfferUntitledRecovery();
        EXPECT_TRUE(other.Ui().Messages().empty());
    }
    CDocHarness h;
    h.Doc().OfferUntitledRecovery();
    EXPECT_EQ(h.Ui().CountMessages(Question(1, 0)), 1);
    EXPECT_EQ(Stored(h.Doc()), before);
    EXPECT_TRUE(h.Doc().IsModified());
    // Saved under a name, the untitled journal is gone.
    const std::string path = state.dir / "saved.crv";
    ASSERT_TRUE(h.Doc().OnSaveDocument(path));
    EXPECT_EQ(::access((state.Journals()).c_str(), F_OK), 0);
    EXPECT_EQ(CountFiles(state.Journals()), 0);
    CDocHarness later;
    later.Doc().OfferUntitledRecovery();
    EXPECT_TRUE(later.Ui().Messages().empty());
}

} // namespace
