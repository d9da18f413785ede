// The receive journal: its entries read back whole or not at all, a save
// ends it, and what a document received, submitted and had accepted after
// its last save comes back when the program did not close normally.

#include "document/Crc32.h"
#include "document/DocumentFile.h"
#include "document/JournalReader.h"
#include "document/JournalReceipts.h"
#include "document/JournalReplay.h"
#include "document/ReceiveJournal.h"
#include "document/VeltraxDoc.h"
#include "packets/Archive.h"
#include "packets/PacketTypeTable.h"
#include "platform/Files.h"
#include "support/DeliveryRig.h"
#include "support/DocTestAccess.h"
#include "support/FileContents.h"
#include "support/Frames.h"
#include "support/JournalChecks.h"
#include "support/PrivateStateFolder.h"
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

// The recovery question; document names the document's file (none: untitled).
// The journals and set-aside journals in a folder.
std::vector<std::string> JournalsIn(const TempDir& dir)
{
    // Matching ".journal" anywhere in the name finds both forms: "truck.crv.journal" in use and
    // "truck.crv.journal.20240307-090503" set aside.
    std::vector<std::string> names;
    for (const std::string& n : dir.Entries())
        if (n.find(".journal") != std::string::npos)
            names.push_back(n);
    return names;
}

// Counts the entries whose names do not begin with a dot, which leaves out "." and "..". A folder
// that cannot be opened gives 0, so a zero alone does not show that the folder exists.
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

// 0xCBF43926 is the published check value of the common CRC-32 for the text "123456789".
TEST(Crc32, MatchesTheCommonCheckValue)
{
    const std::string text = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0xCBF43926u);
    // Continued over two calls, the same.
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    // The result for the first four bytes is passed as the third argument when the other five are
    // added, so a checksum can be built up piece by piece without joining the buffers.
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
        ASSERT_TRUE(j.NoteSendRecord(3, 10, record));
        ASSERT_TRUE(j.NoteErased(1, 2, 4));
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
    // Rows are counted from the newest entry.
    EXPECT_EQ(c.entries[2].kind, JournalKind::SendRecordFromEnd);
    EXPECT_EQ(c.entries[2].index, 6u);
    EXPECT_EQ(c.entries[3].kind, JournalKind::ErasedFromEnd);
    EXPECT_EQ(c.entries[3].list, 1);
    EXPECT_EQ(c.entries[3].index, 1u);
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
    // By default the rig saves a new document at the path, which gives it a name and a file for
    // the journal to stand beside. With open set it loads the existing file instead, and that is
    // where recovery is offered.
    explicit JournalRig(const std::string& path, bool open = false) : DeliveryRig({}, kViewReceiveLog)
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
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
        // A failed ASSERT leaves only this function; the calling test carries on, so its later
        // failures may merely follow from one here.
        ASSERT_TRUE(Connect());
        SubmitReport(1);
        h.RunFor(60000);
        ASSERT_EQ(Doc().GetLogs().List(kReceiveLog).size(), 3u);
        ASSERT_EQ(Doc().GetLogs().SendRecords().size(), 1u);
        ASSERT_TRUE(Doc().GetLogs().SendRecords()[0].m_accepted);
        ASSERT_TRUE(Doc().GetLogs().SendRecords()[0].m_notified);
        // The deletion is part of the traffic on purpose: a replay that brought back packets but
        // not erasures would give a document with one message too many.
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
        before = StoredBytes(r.Doc());
        EXPECT_TRUE(PathExists(path + ".journal"));
    }  // gone without a save, as if killed
    {
        JournalRig r(path, true);
        ASSERT_EQ(r.Ui().CountMessages(RecoveryQuestion(3, 1, path)), 1);
        EXPECT_EQ(r.Ui().Messages().back().buttons, MsgButtons::YesNo);
        EXPECT_EQ(StoredBytes(r.Doc()), before);
        EXPECT_TRUE(r.Doc().IsModified());
        // Still protected: killed again, the same comes back again.
        EXPECT_TRUE(PathExists(path + ".journal"));
    }
    {
        JournalRig r(path, true);
        EXPECT_EQ(r.Ui().CountMessages(RecoveryQuestion(3, 1, path)), 1);
        EXPECT_EQ(StoredBytes(r.Doc()), before);
        // A save ends it.
        ASSERT_TRUE(r.Doc().DoFileSave());
        EXPECT_FALSE(PathExists(path + ".journal"));
    }
    JournalRig r(path, true);
    EXPECT_TRUE(r.Ui().Messages().empty());
    EXPECT_EQ(StoredBytes(r.Doc()), before);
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
        EXPECT_EQ(h.Ui().CountMessages(RecoveryQuestion(2 + 1, 1, path)), 1);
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
    EXPECT_EQ(h.Ui().CountMessages(RecoveryQuestion(3, 1, path)), 0);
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
    EXPECT_EQ(h.Ui().CountMessages(RecoveryQuestion(3, 1, path)), 1) << h.Ui().MessageTexts();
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
    EXPECT_EQ(h.Ui().CountMessages(RecoveryQuestion(2, 0, path)), 1) << h.Ui().MessageTexts();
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
    ASSERT_TRUE(PathExists(dir / "a.crv.journal"));
    ASSERT_TRUE(r.Doc().OnSaveDocument(dir / "b.crv"));
    EXPECT_TRUE(JournalsIn(dir).empty());
    r.sc.DeliverMessage(m);
    r.h.RunFor(30000);
    ASSERT_EQ(r.Doc().GetLogs().List(kReceiveLog).size(), 2u);
    EXPECT_EQ(JournalsIn(dir), std::vector<std::string>{"b.crv.journal"});
}

TEST(Journal, WithoutUntitledJournalsOnlyANamedDocumentKeepsOne)
{
    PrivateStateFolder state;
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
    ASSERT_TRUE(r.Doc().OnSaveDocument(state.Base() + "/kept.crv"));
    r.sc.DeliverMessage(m);
    r.h.RunFor(30000);
    ASSERT_EQ(r.Doc().GetLogs().List(kReceiveLog).size(), 2u);
    EXPECT_EQ(::access((state.Base() + "/kept.crv.journal").c_str(), F_OK), 0);
}

TEST(Journal, AnUntitledDocumentsJournalIsOfferedAtTheNextStart)
{
    PrivateStateFolder state;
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
        before = StoredBytes(r.Doc());
        // A journal in use is not offered to another start.
        CDocHarness other;
        other.Doc().OfferUntitledRecovery();
        EXPECT_TRUE(other.Ui().Messages().empty());
    }
    CDocHarness h;
    h.Doc().OfferUntitledRecovery();
    EXPECT_EQ(h.Ui().CountMessages(RecoveryQuestion(1, 0)), 1);
    EXPECT_EQ(StoredBytes(h.Doc()), before);
    EXPECT_TRUE(h.Doc().IsModified());
    // Saved under a name, the untitled journal is gone.
    const std::string path = state.Base() + "/saved.crv";
    ASSERT_TRUE(h.Doc().OnSaveDocument(path));
    EXPECT_EQ(::access((state.Journals()).c_str(), F_OK), 0);
    EXPECT_EQ(CountFiles(state.Journals()), 0);
    CDocHarness later;
    later.Doc().OfferUntitledRecovery();
    EXPECT_TRUE(later.Ui().Messages().empty());
}

// ---- Entries the file cannot hold, rows, the counter and the port ----------

std::unique_ptr<CPkt> Packet(const Bytes& frame)
{
    return CreatePacket(static_cast<uint32_t>(frame.size()), frame.data(), frame[1]);
}

// Every entry of the Receive Log and the Send Log with its record, all of
// them (a file would keep the newest 65,535 of each).
Bytes AllEntries(const CVeltraxDoc& doc)
{
    const CDocLogs& logs = doc.GetLogs();
    CArchive ar;
    for (int list : {kReceiveLog, kSendLog}) {
        ar.WriteDword(static_cast<uint32_t>(logs.Count(list)));
        for (size_t i = 0; i < logs.Count(list); ++i) {
            const CPkt& p = logs.At(list, i);
            ar.WriteWord(static_cast<uint16_t>(p.GetLength()));
            ar.WriteBytes(p.GetData(0), p.GetLength());
            if (list == kReceiveLog) {
                CRcvLog r = logs.RcvRecords()[i];
                r.Serialize(ar);
            } else {
                CSendLog r = logs.SendRecords()[i];
                r.Serialize(ar);
            }
        }
    }
    return ar.TakeBuffer();
}

TEST(Journal, EntriesASaveLeavesOutStayInTheJournalAndComeBackInFront)
{
    TempDir dir;
    const std::string path = dir / "soak.crv";
    const size_t receiveCount = kMaxStoredEntries + 3, sendCount = kMaxStoredEntries + 2;
    Bytes before;
    {
        CDocHarness h;
        // Each entry told apart by its record's time.
        for (size_t i = 0; i < receiveCount; ++i)
            h.Doc().SeedReceiveLog(Packet(UserCommandFrame(0, static_cast<uint8_t>(i))),
                                   CRcvLog(1700000000u + static_cast<uint32_t>(i)));
        for (size_t i = 0; i < sendCount; ++i) {
            CSendLog record(static_cast<uint8_t>(i % 255), 2, 1700000000u + static_cast<uint32_t>(i));
            record.m_accepted = true;
            h.Doc().SeedSendLog(Packet(UserCommandFrame(0, static_cast<uint8_t>(i))), record);
        }
        ASSERT_TRUE(h.Doc().OnSaveDocument(path));
        ASSERT_EQ(h.Ui().Messages().size(), 1u);
        EXPECT_NE(h.Ui().Messages()[0].text.find("Receive Log holds more entries than a document file can keep: "
                                                 "the oldest 3 were not saved."),
                  std::string::npos)
            << h.Ui().Messages()[0].text;
        EXPECT_NE(h.Ui().Messages()[0].text.find("the oldest 2 were not saved."), std::string::npos);
        EXPECT_NE(h.Ui().Messages()[0].text.find("They are kept in the receive journal"), std::string::npos);
        EXPECT_TRUE(h.Doc().IsModified());
        EXPECT_TRUE(PathExists(path + ".journal"));
        // Deletions after the save, one among the entries the file lacks and
        // one among those it holds: the journal names the right ones.
        const PacketList& received = h.Doc().GetLogs().List(kReceiveLog);
        h.Doc().SetSelection(received[1].get());
        h.Doc().OnDelete();
        h.Doc().SetSelection(received[received.size() - 2].get());
        h.Doc().OnDelete();
        ASSERT_EQ(received.size(), receiveCount - 2);
        before = AllEntries(h.Doc());
    }  // killed
    {
        CDocHarness h;
        ASSERT_TRUE(h.Doc().OnOpenDocument(path));
        // The entries kept count as received and submitted.
        EXPECT_EQ(h.Ui().CountMessages(RecoveryQuestion(3, 2, path)), 1);
        EXPECT_EQ(h.Doc().GetLogs().Count(kReceiveLog), receiveCount - 2);
        EXPECT_TRUE(AllEntries(h.Doc()) == before);
        EXPECT_TRUE(h.Doc().IsModified());
        // Closed normally: saved again (one left out now), and the journal
        // still holds what the file does not.
        ASSERT_TRUE(h.Doc().SaveModified());
        EXPECT_TRUE(h.Doc().IsModified());
    }
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(path));
    EXPECT_EQ(h.Ui().CountMessages(RecoveryQuestion(1, 2, path)), 1);
    EXPECT_TRUE(AllEntries(h.Doc()) == before);
    // The journal was replaced in one step each time: nothing set aside or
    // half written beside it.
    EXPECT_EQ(JournalsIn(dir), std::vector<std::string>{"soak.crv.journal"});
}

// Receive Log and Send Log entries whose record times are times.
CDocumentFileData ListsOf(std::initializer_list<uint32_t> times)
{
    CDocumentFileData d;
    for (uint32_t t : times) {
        d.receiveLog.push_back(Packet(UserCommandFrame(0, static_cast<uint8_t>(t))));
        d.rcvLogRecords.emplace_back(t);
        d.sendLog.push_back(Packet(UserCommandFrame(0, static_cast<uint8_t>(t))));
        d.sendLogRecords.emplace_back(static_cast<uint8_t>(t), 0, t);
    }
    return d;
}

std::vector<uint32_t> ReceiveTimes(const CDocumentFileData& d)
{
    std::vector<uint32_t> times;
    for (const CRcvLog& r : d.rcvLogRecords)
        times.push_back(r.m_time);
    return times;
}

std::vector<uint32_t> SendTimes(const CDocumentFileData& d)
{
    std::vector<uint32_t> times;
    for (const CSendLog& r : d.sendLogRecords)
        times.push_back(r.m_time);
    return times;
}

using JournalEntries = std::vector<std::pair<JournalKind, Bytes>>;

// A journal's bytes, read back as the recovery reads them.
CJournalContents ReadBack(const JournalEntries& entries)
{
    Bytes bytes = EncodeJournalEntry(JournalKind::Begin, EncodeJournalBegin(CJournalBase()));
    for (const auto& [kind, payload] : entries) {
        const Bytes entry = EncodeJournalEntry(kind, payload);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    CJournalContents c;
    std::string error;
    EXPECT_TRUE(ReadJournal(bytes.data(), bytes.size(), c, error)) << error;
    EXPECT_EQ(c.entries.size(), entries.size()) << c.damaged.size() << " damaged";
    return c;
}

TEST(JournalReplay, RowsCountedFromTheNewestNameTheSameEntriesWhenTheOldestAreMissing)
{
    CSendLog accepted(0, 0, 99);
    accepted.m_accepted = true;
    struct Case {
        const char* what;
        JournalEntries entries;
        std::vector<uint32_t> receive, send;
    };
    const Case cases[] = {
        // Noted on lists 8, 9, 1 ... 5 whose two oldest are not in the file
        // and not in the journal: the third newest is 3, the newest 5.
        {"from the newest",
         {{JournalKind::ErasedFromEnd, EncodeJournalErased(0, 2)},
          {JournalKind::SendRecordFromEnd, EncodeJournalSendRecord(0, accepted)},
          {JournalKind::ErasedFromEnd, EncodeJournalErased(1, 1)}},
         {1, 2, 4, 5},
         {1, 2, 3, 99}},
        // A journal of the earlier program counts from the oldest.
        {"from the oldest",
         {{JournalKind::Erased, EncodeJournalErased(0, 2)},
          {JournalKind::SendRecord, EncodeJournalSendRecord(0, accepted)},
          {JournalKind::Erased, EncodeJournalErased(1, 1)}},
         {1, 2, 4, 5},
         {99, 3, 4, 5}},
        // Rows beyond either end are skipped.
        {"beyond the end",
         {{JournalKind::ErasedFromEnd, EncodeJournalErased(0, 5)},
          {JournalKind::SendRecordFromEnd, EncodeJournalSendRecord(UINT32_MAX, accepted)}},
         {1, 2, 3, 4, 5},
         {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        CDocumentFileData d = ListsOf({1, 2, 3, 4, 5});
        ReplayJournal(ReadBack(c.entries), d);
        EXPECT_EQ(ReceiveTimes(d), c.receive) << c.what;
        EXPECT_EQ(SendTimes(d), c.send) << c.what;
        EXPECT_EQ(d.receiveLog.size(), d.rcvLogRecords.size()) << c.what;
        EXPECT_EQ(d.sendLog.size(), d.sendLogRecords.size()) << c.what;
    }
}

TEST(JournalReplay, OlderEntriesGoInFrontInOrderAndOnlyAtTheHead)
{
    const Bytes message = UserCommandFrame(0, 7);
    const auto* m = message.data();
    const auto n = static_cast<uint32_t>(message.size());
    CSendLog older(4, 1, 30);
    older.m_accepted = true;
    CPortSettings port;
    port.portNumber = 3;
    port.baudRate = 9600;
    port.dataBits = 7;
    port.parity = 2;
    port.stopBits = 2;
    CPortSettings badPort = port;
    badPort.baudRate = 1234;
    const CJournalContents journal = ReadBack({
        {JournalKind::OlderReceived, EncodeJournalReceived(10, m, n)},
        {JournalKind::MhaRefNum, EncodeJournalMhaRefNum(12)},  // does not end the head
        {JournalKind::OlderReceived, EncodeJournalReceived(11, m, n)},
        {JournalKind::OlderSubmitted, EncodeJournalOlderSubmitted(m, n, older)},
        {JournalKind::Received, EncodeJournalReceived(6, m, n)},
        {JournalKind::OlderReceived, EncodeJournalReceived(12, m, n)},  // out of place
        {JournalKind::ErasedFromEnd, EncodeJournalErased(0, 0)},
        {JournalKind::PortSettings, EncodeJournalPortSettings(port)},
        {JournalKind::PortSettings, EncodeJournalPortSettings(badPort)},  // no port opens so
        {JournalKind::MhaRefNum, EncodeJournalMhaRefNum(255)},           // never the counter's
    });
    const CJournalCounts counts = CountJournal(journal);
    EXPECT_EQ(counts.packetsReceived, 3u);
    EXPECT_EQ(counts.submissions, 1u);
    EXPECT_EQ(counts.changes, 9u);

    CDocumentFileData d = ListsOf({1, 2});
    ReplayJournal(journal, d);
    EXPECT_EQ(ReceiveTimes(d), (std::vector<uint32_t>{10, 11, 1, 2}));
    EXPECT_EQ(SendTimes(d), (std::vector<uint32_t>{30, 1, 2}));
    EXPECT_TRUE(d.sendLogRecords[0].m_accepted);
    EXPECT_EQ(d.sendLogRecords[0].m_mhaRef, 4);
    EXPECT_EQ(d.receiveLog.size(), 4u);
    EXPECT_EQ(d.sendLog.size(), 3u);
    EXPECT_EQ(d.mhaRefNum, 12);
    EXPECT_EQ(d.portNumber, 3);
    EXPECT_EQ(d.baudRate, 9600u);
    EXPECT_EQ(d.dataBits, 7);
    EXPECT_EQ(d.parity, 2);
    EXPECT_EQ(d.stopBits, 2);
}

TEST(Journal, TheCounterAndThePortSettingsComeBack)
{
    TempDir dir;
    const std::string path = dir / "truck.crv";
    CPortSettings port;
    port.portNumber = 2;
    port.baudRate = 9600;
    port.dataBits = 7;
    port.parity = 1;
    port.stopBits = 2;
    {
        CDocHarness h;
        ASSERT_TRUE(h.Doc().OnSaveDocument(path));
        // The dialogs closed with OK on what was there change nothing.
        h.Ui().QueueMhaRefNum(h.Doc().PeekMhaRefNum());
        h.Doc().OnSettingMhaRefNum();
        h.Ui().QueuePortSettings(h.Doc().GetPortSettings());
        h.Doc().OnPortSettings();
        EXPECT_FALSE(PathExists(path + ".journal"));
        h.Ui().QueueMhaRefNum(77);
        h.Doc().OnSettingMhaRefNum();
    }  // killed: a journal of the counter alone is still offered
    {
        CDocHarness h;
        ASSERT_TRUE(h.Doc().OnOpenDocument(path));
        EXPECT_EQ(h.Ui().CountMessages(RecoveryQuestion(0, 0, path)), 1);
        EXPECT_EQ(h.Doc().PeekMhaRefNum(), 77);
        EXPECT_TRUE(h.Doc().IsModified());
        h.Ui().QueuePortSettings(port);
        h.Doc().OnPortSettings();
    }
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(path));
    EXPECT_EQ(h.Ui().CountMessages(RecoveryQuestion(0, 0, path)), 1);
    EXPECT_EQ(h.Doc().PeekMhaRefNum(), 77);
    EXPECT_EQ(h.Doc().GetPortSettings(), port);
}

} // namespace

namespace {

// While the journal cannot be written nothing is acknowledged: the SC keeps
// its messages and sends them again, the user is told once without a box
// that would hold the line up, the status bar says so, and once the journal
// can be written every message comes over, once.
TEST(Journal, WhileTheJournalCannotBeWrittenNothingIsAcknowledgedAndNothingIsLost)
{
    PrivateStateFolder state;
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
    // Only the last may still come again (its acknowledgment lost on the
    // line): every one is noted as acknowledged.
    EXPECT_EQ(UnacknowledgedPackets(journal).size(), 1u);
}

// The program ended after a packet was kept and before its acknowledgment
// went out: recovered, the packet is filed, and the SC's next copy of it is
// acknowledged but not filed again, whether it comes first or after others
// (an SC that gave up on it sends it later).
// A document saved at path whose journal holds packet as the receive path
// leaves it when killed before the acknowledgment: staged and committed,
// nothing more.
void LeaveKeptUnacknowledged(const std::string& path, const Bytes& packet)
{
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnSaveDocument(path));
    CReceiveJournal& journal = CDocTestAccess::Journal(h.Doc());
    std::unique_ptr<CPkt> p = CreatePacket(static_cast<uint32_t>(packet.size()), packet.data(), packet[1]);
    journal.StageReceived(*p, 1700000000);
    ASSERT_TRUE(journal.Commit());
    journal.Close();
    h.Doc().SetModifiedFlag(false);
}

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
        LeaveKeptUnacknowledged(path, kept);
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

// An SC that has sent as many other packets without the one kept no longer
// holds it: the same bytes after them are a new message.
TEST(Journal, AKeptPacketIsAwaitedNoLongerThanItsBound)
{
    TempDir dir;
    const std::string path = dir / "field.crv";
    LeaveKeptUnacknowledged(path, UserCommandFrame(0, 7));
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(path));
    ASSERT_TRUE(h.OpenPortOnly());
    const size_t others = CJournalReceipts::kAwaitAtMost;
    for (size_t i = 0; i < others; ++i) {
        h.Far().Send(MakeFrame(0x05, 0x0D, 0, {1, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 9, 9, 9}));
        h.Pump();
    }
    h.Far().Send(UserCommandFrame(1, 7));
    h.Pump();
    EXPECT_EQ(h.Doc().GetLogs().List(kReceiveLog).size(), 1 + others + 1);
}

} // namespace
