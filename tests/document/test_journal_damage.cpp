// A damaged receive journal: the reader recovers every intact entry around
// the damage, tells what was damaged, keeps a torn last entry apart from
// damage, and replays nothing the document file could not be opened with;
// the recovery keeps the damaged journal aside as it is and goes on in a
// new one written whole.

#include "document/DocumentFile.h"
#include "document/JournalReader.h"
#include "document/ReceiveJournal.h"
#include "document/VeltraxDoc.h"
#include "packets/Archive.h"
#include "support/DocHarness.h"
#include "support/FileContents.h"
#include "support/Frames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 20;

// The packet of usual entry i: a User Command tagged i.
Bytes PacketOf(int i) { return UserCommandFrame(0, static_cast<uint8_t>(i)); }

Bytes ReceivedEntry(uint32_t time, const Bytes& packet)
{
    return EncodeJournalEntry(JournalKind::Received,
                              EncodeJournalReceived(time, packet.data(), static_cast<uint32_t>(packet.size())));
}

// A journal of kEntries received packets (entry i at time 1000 + i), in
// memory, with where each entry begins.
struct Built {
    Bytes bytes;
    std::vector<size_t> at;
};

Built Build(const std::map<int, Bytes>& replaced = {}, const CJournalBase& base = CJournalBase())
{
    Built b;
    b.bytes = EncodeJournalEntry(JournalKind::Begin, EncodeJournalBegin(base));
    for (int i = 0; i < kEntries; ++i) {
        b.at.push_back(b.bytes.size());
        const auto r = replaced.find(i);
        const Bytes entry = r != replaced.end() ? r->second : ReceivedEntry(1000 + i, PacketOf(i));
        b.bytes.insert(b.bytes.end(), entry.begin(), entry.end());
    }
    return b;
}

void PutDword(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A usual entry's size: header, time, packet length, the 13 bytes.
constexpr size_t kEntrySize = 9 + 4 + 2 + 13;

struct Case {
    const char* what;
    std::map<int, Bytes> replaced;  // entries written in place of the usual ones
    std::function<void(Bytes&, const std::vector<size_t>&)> damage;
    std::set<int> lost;                // usual entries not read back
    std::vector<std::string> why;      // a word of each damaged part's reason
    // Where each damaged part begins: the usual entry and bytes after its start.
    std::vector<std::pair<int, size_t>> damagedAt;
    uint64_t dropped = 0;              // torn tail
};

TEST(JournalDamage, EveryIntactEntryAroundTheDamageIsReadBack)
{
    // A whole Cleared entry inside a packet's bytes: it must never be taken
    // for an entry of the journal.
    const Bytes cleared = EncodeJournalEntry(JournalKind::Cleared, EncodeJournalCleared(0));
    Bytes carrier = {1, 5};
    carrier.insert(carrier.end(), cleared.begin(), cleared.end());
    const Bytes unknownKind = [] {
        Bytes b = ReceivedEntry(1005, PacketOf(5));
        const Bytes later = EncodeJournalEntry(static_cast<JournalKind>(200), {1, 2, 3});
        b.insert(b.end(), later.begin(), later.end());
        return b;
    }();
    const Case cases[] = {
        {"a flipped bit in a payload", {}, [](Bytes& b, auto& at) { b[at[5] + 15] ^= 0x10; }, {5},
         {"checksum"}, {{5, 0}}},
        {"a flipped bit in a checksum", {}, [](Bytes& b, auto& at) { b[at[5]] ^= 0x01; }, {5},
         {"checksum"}, {{5, 0}}},
        // Entries of one size: the damaged length lands on a later entry.
        {"a length grown by one entry", {},
         [](Bytes& b, auto& at) { PutDword(b, at[5] + 4, 2 * kEntrySize - 9); }, {5}, {"checksum"}, {{5, 0}}},
        {"a length beyond the end", {}, [](Bytes& b, auto& at) { PutDword(b, at[5] + 4, 0x10000); }, {5},
         {"cut short"}, {{5, 0}}},
        {"a length beyond any entry", {}, [](Bytes& b, auto& at) { PutDword(b, at[5] + 4, 0x7FFFFFFF); }, {5},
         {"claims"}, {{5, 0}}},
        {"a length shrunk", {}, [](Bytes& b, auto& at) { PutDword(b, at[5] + 4, 3); }, {5},
         {"checksum"}, {{5, 0}}},
        {"garbage across two entries", {},
         [](Bytes& b, auto& at) { std::fill(b.begin() + at[5] + 20, b.begin() + at[6] + 10, 0xFF); }, {5, 6},
         {"checksum"}, {{5, 0}}},
        {"two entries apart", {},
         [](Bytes& b, auto& at) {
             b[at[5] + 15] ^= 0x10;
             b[at[11] + 9] ^= 0x01;
         },
         {5, 11}, {"checksum", "checksum"}, {{5, 0}, {11, 0}}},
        {"a damaged last entry", {}, [](Bytes& b, auto& at) { b[at[19] + 20] ^= 0x04; }, {19},
         {"checksum"}, {{19, 0}}},
        {"a torn last entry", {}, [](Bytes& b, auto& at) { b.resize(at[19] + 15); }, {19}, {}, {}, 15},
        {"a torn header", {}, [](Bytes& b, auto& at) { b.resize(at[19] + 5); }, {19}, {}, {}, 5},
        {"zeros after the last entry", {}, [](Bytes& b, auto&) { b.resize(b.size() + 300, 0); }, {}, {}, {},
         300},
        {"an entry of a kind this program does not write", {{5, unknownKind}}, nullptr, {}, {"kind 200"},
         {{5, kEntrySize}}},
        // Its own checksum holds, its packet's does not: the file's loader
        // would refuse it.
        {"a packet that fails its checksum", {{5, ReceivedEntry(1005, WithBadChecksum(PacketOf(5)))}}, nullptr,
         {5}, {"its packet is damaged: its checksum does not verify"}, {{5, 0}}},
        {"a packet whose length field lies",
         {{5, ReceivedEntry(1005, [] {
               Bytes p = PacketOf(5);
               p.push_back(0);
               return p;
           }())}},
         nullptr, {5}, {"its packet is damaged: its length field says 13 bytes"}, {{5, 0}}},
        {"an entry inside a damaged packet", {{5, ReceivedEntry(1005, Frame(0x0D, carrier))}},
         [](Bytes& b, auto& at) { b[at[5]] ^= 0x80; }, {5}, {"checksum"}, {{5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Built b = Build(c.replaced);
        if (c.damage)
            c.damage(b.bytes, b.at);
        CJournalContents read;
        std::string error;
        ASSERT_TRUE(ReadJournal(b.bytes.data(), b.bytes.size(), read, error)) << error;
        std::vector<uint32_t> times, expected;
        for (const CJournalEntry& e : read.entries) {
            EXPECT_EQ(e.kind, JournalKind::Received);
            times.push_back(e.time);
            if (e.time >= 1000 && e.time < 1000 + kEntries) {
                EXPECT_EQ(e.packet, PacketOf(static_cast<int>(e.time - 1000)));
            }
        }
        for (int i = 0; i < kEntries; ++i)
            if (!c.lost.count(i))
                expected.push_back(1000 + i);
        EXPECT_EQ(times, expected);
        ASSERT_EQ(read.damaged.size(), c.why.size()) << DescribeJournalDamage(read);
        for (size_t i = 0; i < c.why.size(); ++i) {
            EXPECT_NE(read.damaged[i].why.find(c.why[i]), std::string::npos) << read.damaged[i].why;
            EXPECT_EQ(read.damaged[i].offset, b.at[c.damagedAt[i].first] + c.damagedAt[i].second);
        }
        EXPECT_EQ(read.droppedBytes, c.dropped);
        EXPECT_EQ(read.validLength, b.bytes.size() - c.dropped);
        // Every byte is accounted for: Begin, the entries, the damaged parts
        // and the torn tail.
        uint64_t total = b.at[0] + read.droppedBytes;
        for (const CJournalEntry& e : read.entries)
            total += e.size;
        for (const CJournalDamage& d : read.damaged)
            total += d.size;
        EXPECT_EQ(total, b.bytes.size());
    }
}

TEST(JournalDamage, TheDamageIsDescribedByKindOffsetAndSize)
{
    Bytes unknownKind = ReceivedEntry(1015, PacketOf(15));
    const Bytes later = EncodeJournalEntry(static_cast<JournalKind>(200), {1, 2, 3});
    unknownKind.insert(unknownKind.end(), later.begin(), later.end());
    Built b = Build({{15, unknownKind}, {17, EncodeJournalEntry(JournalKind::IbQueueCleared, {})}});
    b.bytes[b.at[5] + 15] ^= 0x10;
    b.bytes[b.at[17]] ^= 0x01;
    // Two damaged entries side by side are two.
    std::fill(b.bytes.begin() + b.at[11], b.bytes.begin() + b.at[11] + 4, 0xEE);
    b.bytes[b.at[12] + 20] ^= 0x01;
    CJournalContents read;
    std::string error;
    ASSERT_TRUE(ReadJournal(b.bytes.data(), b.bytes.size(), read, error)) << error;
    auto at = [&](int i, size_t plus = 0) { return std::to_string(b.at[i] + plus); };
    EXPECT_EQ(DescribeJournalDamage(read),
              "a received packet entry at byte " + at(5) + ", 28 bytes: its checksum does not hold\n"
              "a received packet entry at byte " + at(11) + ", 28 bytes: its checksum does not hold\n"
              "a received packet entry at byte " + at(12) + ", 28 bytes: its checksum does not hold\n"
              "an entry of unknown kind 200 at byte " + at(15, kEntrySize) +
                  ", 12 bytes: its kind 200 is not one this program writes here\n"
              "an IB Queue clearing entry at byte " + at(17) + ", 9 bytes: its checksum does not hold");
}

TEST(JournalDamage, AHostileJournalIsReadInBoundedWork)
{
    // Headers that claim the largest entry and never hold, all the way or
    // each before a small intact entry: a reader that tried each in full
    // would not end in any useful time.
    const Bytes header = {0, 0, 0, 0, 0xF0, 0xFF, 0x0F, 0x00, 2};
    const Bytes small = EncodeJournalEntry(JournalKind::IbQueueCleared, {});
    for (const bool withIntact : {false, true}) {
        SCOPED_TRACE(withIntact ? "each before an intact entry" : "headers alone");
        Built b = Build();
        b.bytes.resize(b.at[1]);
        const size_t hostile = b.bytes.size();
        while (b.bytes.size() < hostile + (8u << 20)) {
            b.bytes.insert(b.bytes.end(), header.begin(), header.end());
            if (withIntact)
                b.bytes.insert(b.bytes.end(), small.begin(), small.end());
        }
        const Bytes last = ReceivedEntry(2000, PacketOf(1));
        b.bytes.insert(b.bytes.end(), last.begin(), last.end());
        CJournalContents read;
        std::string error;
        ASSERT_TRUE(ReadJournal(b.bytes.data(), b.bytes.size(), read, error)) << error;
        ASSERT_GE(read.entries.size(), 1u);
        EXPECT_EQ(read.entries[0].time, 1000u);
        ASSERT_FALSE(read.damaged.empty());
        EXPECT_EQ(read.damaged[0].offset, hostile);
        // Nothing of it is taken for a torn tail that could be cut off.
        EXPECT_EQ(read.droppedBytes, 0u);
    }
}

// A document saved empty and a journal of kEntries received packets written
// against it, as a program killed after receiving them leaves it.
struct KilledDocument {
    // badPacket: the entry whose packet fails its own checksum (none: -1).
    explicit KilledDocument(int bad = -1) : badPacket(bad)
    {
        CDocumentFileData empty;
        std::string error;
        EXPECT_TRUE(SaveDocumentFile(path, empty, error)) << error;
        CReceiveJournal journal([] { return std::time_t{1709802303}; });
        journal.SetDocument(path);
        for (int i = 0; i < kEntries; ++i) {
            const Bytes packet = i == badPacket ? WithBadChecksum(PacketOf(i)) : PacketOf(i);
            CPkt p(static_cast<uint32_t>(packet.size()), packet.data());
            EXPECT_TRUE(journal.NoteReceived(p, 1000 + i));
        }
    }

    // The tags of the packets in the document's Receive Log.
    static std::vector<int> Tags(CVeltraxDoc& doc)
    {
        std::vector<int> tags;
        for (const auto& p : doc.GetLogs().List(kReceiveLog))
            tags.push_back(p->GetByte(6));
        return tags;
    }
    static std::vector<int> AllBut(std::set<int> lost)
    {
        std::vector<int> tags;
        for (int i = 0; i < kEntries; ++i)
            if (!lost.count(i))
                tags.push_back(i);
        return tags;
    }

    TempDir dir;
    std::string path = dir / "truck.crv";
    std::string journal = path + ".journal";
    int badPacket = -1;
};

std::string Question(size_t packets, const std::string& path)
{
    return "Corvane did not close normally. " + std::to_string(packets) +
           " packets received and 0 submissions made after the document \"" + path +
           "\" was last saved can be recovered. Recover them?";
}

TEST(JournalDamage, RecoveryKeepsTheDamagedJournalAsideAndGoesOnInAWholeNewOne)
{
    KilledDocument k;
    Bytes damaged = ReadFile(k.journal);
    Built layout = Build();  // the same entries at the same offsets
    ASSERT_EQ(damaged.size(), layout.bytes.size());
    damaged[layout.at[5] + 15] ^= 0x10;
    WriteFile(k.journal, damaged);
    std::vector<uint8_t> recovered;
    {
        CDocHarness h;
        ASSERT_TRUE(h.Doc().OnOpenDocument(k.path));
        ASSERT_EQ(h.Ui().Messages().size(), 1u);
        const std::string& text = h.Ui().Messages()[0].text;
        EXPECT_EQ(text.rfind(Question(19, k.path), 0), 0u) << text;
        EXPECT_NE(text.find("\"" + k.journal + "\" also holds 1 damaged entry, which cannot be recovered:\n"
                            "a received packet entry at byte " + std::to_string(layout.at[5]) +
                            ", 28 bytes: its checksum does not hold"),
                  std::string::npos)
            << text;
        EXPECT_EQ(KilledDocument::Tags(h.Doc()), KilledDocument::AllBut({5}));
        EXPECT_TRUE(h.Doc().IsModified());
        // The damaged journal as it was, under its new name.
        EXPECT_EQ(ReadFile(k.journal + ".20240307-090503"), damaged);
        // A new one in its place, whole: the intact entries and nothing else.
        CJournalContents now;
        std::string error;
        ASSERT_TRUE(ReadJournalFile(k.journal, now, error)) << error;
        EXPECT_EQ(now.entries.size(), 19u);
        EXPECT_TRUE(now.damaged.empty());
        EXPECT_EQ(now.droppedBytes, 0u);
        EXPECT_TRUE(now.base.SameFile(JournalBaseOf(k.path)));
        CArchive ar;
        h.Doc().Serialize(ar);
        recovered = ar.TakeBuffer();
    }  // killed right after the recovery
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(k.path));
    EXPECT_EQ(h.Ui().CountMessages(Question(19, k.path)), 1) << h.Ui().MessageTexts();
    CArchive ar;
    h.Doc().Serialize(ar);
    EXPECT_EQ(ar.TakeBuffer(), recovered);
}

TEST(JournalDamage, AnEntryTheFileCouldNotHoldIsNotReplayedAndTheSavedDocumentOpens)
{
    KilledDocument k(7);
    {
        CDocHarness h;
        ASSERT_TRUE(h.Doc().OnOpenDocument(k.path));
        ASSERT_EQ(h.Ui().Messages().size(), 1u);
        const std::string& text = h.Ui().Messages()[0].text;
        EXPECT_EQ(text.rfind(Question(19, k.path), 0), 0u) << text;
        EXPECT_NE(text.find("its packet is damaged: its checksum does not verify"), std::string::npos) << text;
        EXPECT_EQ(KilledDocument::Tags(h.Doc()), KilledDocument::AllBut({7}));
        ASSERT_TRUE(h.Doc().DoFileSave());
        EXPECT_FALSE(h.Doc().IsModified());
    }
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(k.path)) << h.Ui().MessageTexts();
    EXPECT_TRUE(h.Ui().Messages().empty()) << h.Ui().MessageTexts();
    EXPECT_EQ(KilledDocument::Tags(h.Doc()), KilledDocument::AllBut({7}));
}

TEST(JournalDamage, AJournalWithNothingIntactIsKeptAsideWithTheDamageTold)
{
    KilledDocument k;
    Bytes damaged = ReadFile(k.journal);
    const Built layout = Build();
    damaged.resize(layout.at[1]);
    damaged[layout.at[0] + 15] ^= 0x10;
    WriteFile(k.journal, damaged);
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(k.path));
    ASSERT_EQ(h.Ui().Messages().size(), 1u);
    EXPECT_EQ(h.Ui().Messages()[0].text,
              "The receive journal \"" + k.journal +
                  "\" holds nothing that can be recovered and 1 damaged entry, which cannot be "
                  "recovered:\na received packet entry at byte " + std::to_string(layout.at[0]) +
                  ", 28 bytes: its checksum does not hold. It was kept as \"" + k.journal +
                  ".20240307-090503\".");
    EXPECT_EQ(ReadFile(k.journal + ".20240307-090503"), damaged);
    EXPECT_TRUE(h.Doc().GetLogs().List(kReceiveLog).empty());
}

} // namespace
