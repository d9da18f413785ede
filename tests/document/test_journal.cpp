// The receive journal: its entries read back whole or not at all, a save
// ends it, and what a document received, submitted and had accepted after
// its last save comes back when the program did not close normally.

#include "document/Crc32.h"
#include "document/DocumentFile.h"
#include "document/JournalReader.h"
#include "document/JournalReplay.h"
#include "document/ReceiveJournal.h"
#include "document/VeltraxDoc.h"
#include "packets/Archive.h"
#include "packets/PacketTypeTable.h"
#include "support/DeliveryRig.h"
#include "support/DocTestAccess.h"
#include "support/FileContents.h"
#include "support/Frames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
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

std::string Question(size_t packets, size_t submissions)
{
    return "Corvane did not close normally. " + std::to_string(packets) + " packets received and " +
           std::to_string(submissions) +
           " submissions made after the document was last saved can be recovered. Recover them?";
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

// The bitwise definition, against which the word-at-a-time loop and its
// tail are checked at every length and alignment of a block.
TEST(Crc32, AgreesWithTheBitwiseDefinitionAtEveryLengthAndOffset)
{
    auto bitwise = [](const uint8_t* p, size_t n) {
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = 0; i < n; ++i) {
            c ^= p[i];
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return ~c;
    };
    std::vector<uint8_t> bytes(80);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t n = 0; offset + n <= bytes.size(); ++n)
            ASSERT_EQ(Crc32(bytes.data() + offset, n), bitwise(bytes.data() + offset, n))
                << "offset " << offset << ", length " << n;
    // Continued at a point that is not a multiple of eight.
    EXPECT_EQ(Crc32(bytes.data() + 13, 60, Crc32(bytes.data(), 13)), bitwise(bytes.data(), 73));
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
    // Any byte of the third entry changed: the first two remain.
    const size_t third = c.validLength - (9 + 1) - (9 + 5) - (9 + 25);
    std::string damaged = bytes;
    damaged[third + 12] ^= 0x40;
    ASSERT_TRUE(ReadJournal(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), c, error));
    EXPECT_EQ(c.entries.size(), 2u);
    EXPECT_NE(c.damage.find("checksum"), std::string::npos) << c.damage;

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
        ASSERT_EQ(r.Ui().CountMessages(Question(3, 1)), 1);
        EXPECT_EQ(r.Ui().Messages().back().buttons, MsgButtons::YesNo);
        EXPECT_EQ(Stored(r.Doc()), before);
        EXPECT_TRUE(r.Doc().IsModified());
        // Still protected: killed again, the same comes back again.
        EXPECT_TRUE(Exists(path + ".journal"));
    }
    {
        JournalRig r(path, true);
        EXPECT_EQ(r.Ui().CountMessages(Question(3, 1)), 1);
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
        EXPECT_EQ(h.Ui().CountMessages(Question(2 + 1, 1)), 1);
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
    EXPECT_EQ(h.Ui().CountMessages(Question(3, 1)), 0);
    ASSERT_EQ(h.Ui().Messages().size(), 1u);
    EXPECT_NE(h.Ui().Messages()[0].text.find("earlier version"), std::string::npos);
    EXPECT_EQ(h.Doc().PeekMhaRefNum(), 99);
    EXPECT_TRUE(h.Doc().GetLogs().List(kReceiveLog).empty());
    ASSERT_EQ(JournalsIn(dir).size(), 1u);
    EXPECT_NE(JournalsIn(dir)[0], "truck.crv.journal");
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

namespace {

// While the journal cannot be written nothing is acknowledged: the SC keeps
// its messages and sends them again, the user is told once without a box
// that would hold the line up, the status bar says so, and once the journal
// can be written every message comes over, once.
TEST(Journal, WhileTheJournalCannotBeWrittenNothingIsAcknowledgedAndNothingIsLost)
{
    StateFolder state;
    // A file where the journals' folder should be.
    WriteFile(state.Journals(), Bytes{'i', 'n', ' ', 't', 'h', 'e', ' ', 'w', 'a', 'y'});
    DeliveryRig r({}, kViewReceiveLog);
    for (int i = 0; i < 3; ++i) {
        ScObMessage m;
        m.body = "message " + std::to_string(i);
        r.sc.DeliverMessage(m);
    }
    ASSERT_TRUE(r.Connect());
    r.h.RunFor(20000);
    EXPECT_TRUE(r.Doc().GetLogs().List(kReceiveLog).empty());
    EXPECT_EQ(r.sc.HeldOutboundCount(), 3u);
    EXPECT_TRUE(r.sc.DeliveredPayloads().empty());
    EXPECT_EQ(r.Doc().GetStatusPaneText(), "Not acknowledging: journal cannot be written");
    auto told = [&](const std::string& part) {
        int n = 0;
        for (const std::string& notice : r.Ui().Notices())
            n += notice.find(part) != std::string::npos;
        return n;
    };
    EXPECT_EQ(told("cannot be written"), 1);
    for (const CTestUi::Message& m : r.Ui().Messages())
        EXPECT_EQ(m.text.find("journal"), std::string::npos) << m.text;

    ASSERT_EQ(::unlink(state.Journals().c_str()), 0);
    ASSERT_TRUE(r.h.RunUntil([&] { return r.sc.HeldOutboundCount() == 0; }, 120000));
    r.h.RunFor(1000);
    ASSERT_EQ(r.Doc().GetLogs().List(kReceiveLog).size(), 3u);
    EXPECT_EQ(r.sc.DeliveredPayloads().size(), 3u);
    EXPECT_EQ(told("acknowledging goes on"), 1);
    EXPECT_NE(r.Doc().GetStatusPaneText(), "Not acknowledging: journal cannot be written");
    // All three are in the journal now, each noted as acknowledged.
    CJournalContents journal;
    std::string error;
    ASSERT_TRUE(ReadJournalFile(r.Doc().GetJournal().GetPath(), journal, error)) << error;
    EXPECT_EQ(CountJournal(journal).packetsReceived, 3u);
    EXPECT_TRUE(UnacknowledgedPackets(journal).empty());
}

// The program ended after a packet was kept and before its acknowledgment
// went out: recovered, the packet is filed, and the SC's next copy of it is
// acknowledged but not filed again, whether it comes first or after others
// (an SC that gave up on it sends it later).
TEST(Journal, APacketKeptButNotAcknowledgedIsFiledOnceWhenTheSCSendsItAgain)
{
    struct Case {
        const char* name;
        bool sameFirst;  // the SC's first packet is the one kept
        size_t filed;
    } cases[] = {{"the repetition first", true, 2}, {"another packet first", false, 3}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir / "field.crv";
        const Bytes kept = UserCommandFrame(0, 7);
        {
            CDocHarness h;
            ASSERT_TRUE(h.Doc().OnSaveDocument(path));
            // As the receive path leaves it when killed before the
            // acknowledgment: staged and committed, nothing more.
            CReceiveJournal& journal = CDocTestAccess::Journal(h.Doc());
            std::unique_ptr<CPkt> p = CreatePacket(static_cast<uint32_t>(kept.size()), kept.data(), kept[1]);
            journal.StageReceived(*p, 1700000000);
            ASSERT_TRUE(journal.Commit());
            journal.Close();
            h.Doc().SetModifiedFlag(false);
        }
        CDocHarness h;
        ASSERT_TRUE(h.Doc().OnOpenDocument(path)) << c.name;
        ASSERT_EQ(h.Doc().GetLogs().List(kReceiveLog).size(), 1u) << c.name;
        ASSERT_TRUE(h.OpenPortOnly());
        if (c.sameFirst)
            h.Far().Send(UserCommandFrame(1, 7));  // the SC's repetition, attempt 1
        else
            h.Far().Send(UserCommandFrame(0, 8));
        h.Pump();
        h.Far().Send(UserCommandFrame(0, 9));
        h.Pump();
        if (!c.sameFirst) {
            h.Far().Send(UserCommandFrame(1, 7));
            h.Pump();
        }
        EXPECT_EQ(h.Doc().GetLogs().List(kReceiveLog).size(), c.filed) << c.name;
        // Every copy was acknowledged.
        EXPECT_EQ(h.Far().Frames().size(), c.sameFirst ? 2u : 3u) << c.name;
    }
}

} // namespace
