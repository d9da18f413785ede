// The document file: its exact layout, round trips, damaged files, long lists
// and the safety of saving.

#include "document/DocumentFile.h"
#include "packets/Archive.h"
#include "support/FileContents.h"
#include "support/PacketFromBytes.h"
#include "support/TempDir.h"

#include "serial/PortSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SerializeDocumentFile handles both directions, and an archive built without bytes makes it
// write. That shared path is why data is taken by non-const reference even for saving. The check
// is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
Bytes Serialize(CDocumentFileData& data, CDocumentFileReport* report = nullptr)
{
    CArchive ar;
    SerializeDocumentFile(ar, data, report);
    EXPECT_TRUE(ar.Ok()) << ar.Error();
    return ar.TakeBuffer();
}

// Loads bytes through the archive; false with the error when they do not load.
bool Deserialize(const Bytes& bytes, CDocumentFileData& out, std::string* error = nullptr,
                 CDocumentFileReport* report = nullptr)
{
    // Giving the archive existing bytes turns the same SerializeDocumentFile call into a load.
    CArchive ar(bytes.data(), bytes.size());
    SerializeDocumentFile(ar, out, report);
    // The archive's error text is copied out whether or not the load worked, so callers judge
    // success by the returned flag.
    if (error)
        *error = ar.Error();
    return ar.Ok();
}

// Two Receive Log entries and one Send Log entry, every value distinct.
CDocumentFileData SampleDocument()
{
    CDocumentFileData d;
    // The settings differ from those of a new document (port 1, 4800 baud, parity 0, stop bits 0,
    // data bits 8, next reference 0), so a field that is skipped on loading shows up as a
    // mismatch.
    d.portNumber = 2;
    d.baudRate = 9600;
    d.parity = 1;
    d.stopBits = 2;
    d.dataBits = 7;
    d.mhaRefNum = 254;
    // These are complete packets. Bytes 2 and 3 hold the total length, low byte first, and the
    // last byte brings the sum of all bytes to 0 modulo 256. Here the first eight add up to 0xA1,
    // and 0xA1 + 0x5F = 0x100. Changing a byte means recomputing the last one, or loading refuses
    // the packet, and kSampleFile must change with it.
    d.receiveLog.push_back(Packet({0x05, 0x0C, 0x09, 0x00, 0x01, 0x41, 0x42, 0x03, 0x5F}));
    d.receiveLog.push_back(Packet({0x06, 0x0D, 0x07, 0x00, 0x02, 0x7B, 0x69}));
    // Records are matched to packets by index, so there must be one time for each Receive Log
    // packet, in the same order.
    d.rcvLogRecords.emplace_back(1709802303u);
    d.rcvLogRecords.emplace_back(1709802399u);
    d.sendLog.push_back(Packet({0x85, 0x08, 0x08, 0x00, 0x00, 0x07, 0xF7, 0x6D}));
    // The arguments are the mha reference 7 and the acknowledgment level 4. They come back in the
    // 21-byte record as the bytes 0x07 and 0x04.
    CSendLog s(7, 4);
    s.m_accepted = true;
    s.m_notified = true;
    s.m_ackMask = 1;
    s.m_gwyRefNum = 0x1234;
    s.m_diagCode = 112;
    s.m_status = 15;
    s.m_originId = 3;
    s.m_origin = 2;
    s.m_time = 1709800000;
    d.sendLogRecords.push_back(s);
    return d;
}

// The sample document's file, byte for byte.
const Bytes kSampleFile = {
    0x02, 0x80, 0x25, 0x00, 0x00, 0x01, 0x02, 0x07, 0xFE,        // settings, next mha ref
    0x02, 0x00,                                                  // two Receive Log packets
    0x09, 0x00, 0x05, 0x0C, 0x09, 0x00, 0x01, 0x41, 0x42, 0x03, 0x5F,
    0x07, 0x00, 0x06, 0x0D, 0x07, 0x00, 0x02, 0x7B, 0x69,
    0x02, 0x00, 0x3F, 0x83, 0xE9, 0x65, 0x9F, 0x83, 0xE9, 0x65,  // their times
    0x01, 0x00,                                                  // one Send Log packet
    0x08, 0x00, 0x85, 0x08, 0x08, 0x00, 0x00, 0x07, 0xF7, 0x6D,
    0x01, 0x00,                                                  // its record
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x01, 0x70, 0x07, 0x02, 0x03, 0x0F,
    0x34, 0x12, 0x40, 0x7A, 0xE9, 0x65,
};

void ExpectSameSendRecord(const CSendLog& a, const CSendLog& b)
{
    // These are non-fatal checks, so one run shows each field that differs. A field added to
    // CSendLog needs a line here, or the round-trip tests will not notice its loss.
    EXPECT_EQ(a.m_accepted, b.m_accepted);
    EXPECT_EQ(a.m_time, b.m_time);
    EXPECT_EQ(a.m_notified, b.m_notified);
    EXPECT_EQ(a.m_ackMask, b.m_ackMask);
    EXPECT_EQ(a.m_gwyRefNum, b.m_gwyRefNum);
    EXPECT_EQ(a.m_diagCode, b.m_diagCode);
    EXPECT_EQ(a.m_status, b.m_status);
    EXPECT_EQ(a.m_originId, b.m_originId);
    EXPECT_EQ(a.m_origin, b.m_origin);
    EXPECT_EQ(a.m_ackLevel, b.m_ackLevel);
    EXPECT_EQ(a.m_mhaRef, b.m_mhaRef);
}

// Copies the packet's whole stored length, envelope and checksum included. A packet of length 0
// gives an empty vector.
Bytes PacketBytes(const CPkt& p) { return Bytes(p.GetData(0), p.GetData(0) + p.GetLength()); }

void ExpectSameDocument(const CDocumentFileData& a, const CDocumentFileData& b)
{
    EXPECT_EQ(a.portNumber, b.portNumber);
    EXPECT_EQ(a.baudRate, b.baudRate);
    EXPECT_EQ(a.parity, b.parity);
    EXPECT_EQ(a.stopBits, b.stopBits);
    EXPECT_EQ(a.dataBits, b.dataBits);
    EXPECT_EQ(a.mhaRefNum, b.mhaRefNum);
    // Sizes are fatal checks because the loops below index both documents with one counter. A
    // failure leaves only this helper, and the calling test goes on. The loops also index the
    // records by packet number, so each document passed in must have at least as many records as
    // packets.
    ASSERT_EQ(a.receiveLog.size(), b.receiveLog.size());
    ASSERT_EQ(a.rcvLogRecords.size(), b.rcvLogRecords.size());
    ASSERT_EQ(a.sendLog.size(), b.sendLog.size());
    ASSERT_EQ(a.sendLogRecords.size(), b.sendLogRecords.size());
    for (size_t i = 0; i < a.receiveLog.size(); ++i) {
        EXPECT_EQ(PacketBytes(*a.receiveLog[i]), PacketBytes(*b.receiveLog[i])) << i;
        EXPECT_EQ(a.rcvLogRecords[i].m_time, b.rcvLogRecords[i].m_time) << i;
    }
    for (size_t i = 0; i < a.sendLog.size(); ++i) {
        EXPECT_EQ(PacketBytes(*a.sendLog[i]), PacketBytes(*b.sendLog[i])) << i;
        ExpectSameSendRecord(a.sendLogRecords[i], b.sendLogRecords[i]);
    }
}

TEST(DocumentFileLayout, NewDefaultDocumentIsSeventeenBytes)
{
    CDocumentFileData fresh;
    // Nine bytes of settings are followed by four empty 16-bit counts, 9 + 8 = 17. Port 1 comes
    // first, then the baud rate as four bytes, low byte first (0x12C0 = 4800), parity, stop bits,
    // data bits 8 and the next mha reference 0.
    Bytes expected = {0x01, 0xC0, 0x12, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Serialize(fresh), expected);

    // The file on disk must equal the archive's bytes, so saving adds no header or trailer of its
    // own.
    TempDir dir;
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(dir / "new.crv", fresh, error)) << error;
    EXPECT_EQ(ReadFile(dir / "new.crv"), expected);
}

TEST(DocumentFileLayout, EntriesAndRecordsAreStoredInOrder)
{
    CDocumentFileData d = SampleDocument();
    // Comparing with fixed bytes catches a layout change that a round trip would miss, since a
    // writer and reader changed together still agree with each other.
    EXPECT_EQ(Serialize(d), kSampleFile);
}

TEST(DocumentFileRoundTrip, RestoresPacketsTimesAndAllSendRecordValues)
{
    CDocumentFileData original = SampleDocument();
    TempDir dir;
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(dir / "doc.crv", original, error)) << error;
    EXPECT_EQ(ReadFile(dir / "doc.crv"), kSampleFile);

    CDocumentFileData loaded;
    CDocumentFileReport report;
    report.sendRecordsAdded = 99;  // stale values are replaced
    ASSERT_TRUE(LoadDocumentFile(dir / "doc.crv", loaded, error, &report)) << error;
    // The report speaks only of repairs and omissions, so an undamaged file leaves it empty and
    // its summary blank.
    EXPECT_TRUE(report.IsEmpty());
    EXPECT_EQ(report.Summary(), "");
    ExpectSameDocument(original, loaded);
    // Each packet comes back as the kind its type names.
    for (const PacketList* list : {&loaded.receiveLog, &loaded.sendLog})
        for (const auto& p : *list) {
            // Equal bytes do not prove that the right class was created. A second packet is built
            // from the same bytes, and the runtime classes of the two are compared.
            auto fresh = Packet(PacketBytes(*p));
            EXPECT_EQ(typeid(*p), typeid(*fresh)) << int(p->GetType());
        }

    CDocumentFileData viaArchive;
    ASSERT_TRUE(Deserialize(kSampleFile, viaArchive));
    ExpectSameDocument(original, viaArchive);
}

TEST(DocumentFileRoundTrip, OddPacketRecordsSurvive)
{
    // Empty, one-byte and long packets, and the most a record can hold.
    CDocumentFileData d;
    // A packet of length 0 is stored as a bare length prefix and is accepted on loading, although
    // a stored packet of 2 bytes is refused as shorter than the 7-byte envelope.
    d.receiveLog.push_back(Packet({}));
    // The length prefix has 16 bits, so 65535 bytes is the limit. The packet's own length field is
    // set to 0xFFFF to agree with it, because a load refuses a packet whose field and stored size
    // differ.
    Bytes big(65535, 0x5A);
    big[1] = 0x0C;
    big[2] = 0xFF;
    big[3] = 0xFF;
    d.receiveLog.push_back(SealedPacket(big));
    // One time for each of the two packets keeps the lists parallel. With fewer, loading would add
    // records and the comparison would fail.
    d.rcvLogRecords.resize(2, CRcvLog(5u));
    CDocumentFileData back;
    ASSERT_TRUE(Deserialize(Serialize(d), back));
    ExpectSameDocument(d, back);
}

// Every way a file can end early or carry a count it cannot hold.
TEST(DamagedDocumentFile, EveryTruncationFailsAndLeavesTheTargetAsItWas)
{
    TempDir dir;
    // The sample is 76 bytes long, so this tries the lengths 0 to 75. The full length is left out
    // because it loads.
    for (size_t n = 0; n < kSampleFile.size(); ++n) {
        Bytes cut(kSampleFile.begin(), kSampleFile.begin() + static_cast<long>(n));
        WriteFile(dir / "cut.crv", cut);
        CDocumentFileData out = SampleDocument();
        // The file says port 2, the same as the sample. Port 4 makes it visible if a failed load
        // has already written the settings into the target.
        out.portNumber = 4;
        std::string error;
        EXPECT_FALSE(LoadDocumentFile(dir / "cut.crv", out, error)) << n;
        EXPECT_NE(error.find("cut.crv"), std::string::npos) << error;
        EXPECT_NE(error.find("at byte"), std::string::npos) << error;
        EXPECT_EQ(out.portNumber, 4) << n;
        // With the port put back, the target must match the sample again, which also shows that
        // its lists were neither cleared nor partly refilled.
        out.portNumber = 2;
        ExpectSameDocument(out, SampleDocument());

        std::string archiveError;
        CDocumentFileData viaArchive;
        EXPECT_FALSE(Deserialize(cut, viaArchive, &archiveError)) << n;
        // LoadDocumentFile only puts the path in front of the archive's own message, so the byte
        // position in it counts from the start of the file.
        EXPECT_EQ(error, "Cannot open \"" + (dir / "cut.crv") + "\": " + archiveError);
    }
}

TEST(DamagedDocumentFile, MessagesSayWhatIsWrongAndWhere)
{
    // The least sizes in the count messages come from the layout: 2 bytes for a packet's length
    // prefix, 4 for a receive time and 21 for a send record. So 3 receive records need 12 bytes.
    // Positions are traced the same way: a first Receive Log packet's data starts at 9 + 2 + 2 =
    // 13.
    struct Case {
        Bytes bytes;
        const char* message;
    } cases[] = {
        {{0x01, 0xC0, 0x12},
         "the file ends early at byte 0: the port settings and the next mha_ref_num needs 9 "
         "bytes, 3 are left"},
        // A count of 65,535 in a 20-byte file is refused before any packet is made.
        {{0x01, 0xC0, 0x12, 0, 0, 0, 0, 8, 0, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         "the count at byte 9 says 65535 Receive Log packets, which take at least 131070 bytes, "
         "but only 9 are left"},
        {{0x01, 0xC0, 0x12, 0, 0, 0, 0, 8, 0, 0x01, 0x00, 0xFF, 0xFF, 1, 2, 3},
         "the file ends early at byte 13: Receive Log packet 1 of 1 needs 65535 bytes, 3 are left"},
        {{0x01, 0xC0, 0x12, 0, 0, 0, 0, 8, 0, 0, 0, 3, 0, 1, 2, 3, 4, 5, 6, 7, 8},
         "the count at byte 11 says 3 receive records, which take at least 12 bytes, but only 8 "
         "are left"},
        {{0x01, 0xC0, 0x12, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3},
         "the count at byte 15 says 1 send record, which takes at least 21 bytes, but only 3 are "
         "left"},
        // Stored packets the program never files or builds.
        {{0x01, 0xC0, 0x12, 0, 0, 0, 0, 8, 0, 1, 0, 2, 0, 0x05, 0x0C},
         "Receive Log packet 1 of 1 at byte 13 is damaged: 2 bytes, shorter than a packet's "
         "7-byte envelope"},
        {{0x01, 0xC0, 0x12, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0x85, 0x06, 0x08, 0, 0, 0, 0},
         "Send Log packet 2 of 2 at byte 19 is damaged: its length field says 8 bytes, but 7 are "
         "stored"},
        {{0x01, 0xC0, 0x12, 0, 0, 0, 0, 8, 0, 1, 0, 7, 0, 0x05, 0x0D, 0x07, 0, 0x02, 0x7B, 0x6A},
         "Receive Log packet 1 of 1 at byte 13 is damaged: its checksum does not verify"},
    };
    for (const Case& c : cases) {
        CDocumentFileData out;
        std::string error;
        EXPECT_FALSE(Deserialize(c.bytes, out, &error));
        // The whole text is compared, so a wrong offset, entry number or singular form fails as
        // well.
        EXPECT_EQ(error, c.message);
    }
}

TEST(DocumentFileLoad, BytesAfterTheEndAreIgnoredAndToldAbout)
{
    Bytes bytes = kSampleFile;
    bytes.insert(bytes.end(), {0x2A, 0x2B, 0x2C});
    TempDir dir;
    WriteFile(dir / "tail.crv", bytes);
    CDocumentFileData out;
    CDocumentFileReport report;
    std::string error;
    ASSERT_TRUE(LoadDocumentFile(dir / "tail.crv", out, error, &report)) << error;
    ExpectSameDocument(out, SampleDocument());
    EXPECT_EQ(report.trailingBytesIgnored, 3u);
    EXPECT_NE(report.Summary().find("3 bytes after the end of the Send Log records; they were "
                                    "ignored and the file was not changed"),
              std::string::npos)
        << report.Summary();
    // Loading must leave the file alone. The extra bytes stay on disk until the document is saved.
    EXPECT_EQ(ReadFile(dir / "tail.crv"), bytes);
}

TEST(DocumentFileLoad, PortSettingsNoPortTakesAreMendedAndNamed)
{
    struct Case {
        size_t at;
        uint8_t value;
        const char* told;
    } cases[] = {
        {0, 0, "the port number 0 is out of range: COM1 is used instead"},
        {1, 0x00, "the baud rate 4608 is out of range: 4800 is used instead"},
        {7, 9, "the data bits 9 is out of range: 8 is used instead"},
        {5, 7, "the parity 7 is out of range: none is used instead"},
        {6, 3, "the stop bits 3 is out of range: one is used instead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        Bytes bytes = kSampleFile;
        // The offset selects the setting: 0 port, 1 to 4 baud rate, 5 parity, 6 stop bits, 7 data
        // bits.
        bytes[c.at] = c.value;
        if (c.at == 1)
            bytes[2] = 0x12;  // 0x1200 = 4608
        CDocumentFileData out;
        CDocumentFileReport report;
        std::string error;
        ASSERT_TRUE(Deserialize(bytes, out, &error, &report)) << error;
        // Exactly one mended field shows that the other settings were accepted as they stood. The
        // check is fatal because the next line reads element 0.
        ASSERT_EQ(report.mendedPortFields.size(), 1u);
        EXPECT_EQ(report.mendedPortFields[0], c.told);
        EXPECT_NE(report.Summary().find(c.told), std::string::npos);
        CPortSettings defaults;
        // Each of these two lines reads as "if this case damaged the field, it now has the
        // default", and is true for the other cases without testing anything.
        EXPECT_TRUE(out.portNumber == defaults.portNumber || c.at != 0);
        EXPECT_TRUE(out.baudRate == defaults.baudRate || c.at != 1);
        // A bad port setting is repaired rather than treated as damage, so the logs behind it
        // still load.
        EXPECT_EQ(out.receiveLog.size(), 2u);
    }
}

TEST(DamagedDocumentFile, RandomBytesNeverCrashAndWhatLoadsSavesBackStably)
{
    // The fixed seed gives the same byte strings on each run, so a round number in a failure
    // message can be reproduced.
    std::mt19937 rng(20240307);
    int loaded = 0;
    for (int round = 0; round < 4000; ++round) {
        Bytes bytes;
        if (round % 2) {
            // A valid file with a few bytes changed: counts and lengths get damaged.
            bytes = kSampleFile;
            // Odd rounds make one to three changes. The same position may be picked twice, and a
            // byte may get its old value back.
            for (int k = 0; k < 1 + round % 3; ++k)
                bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        } else {
            // Even rounds use 0 to 63 bytes. About three quarters of the bytes are limited to 0, 1
            // or 2, which keeps many counts and lengths small enough to fit; evenly spread bytes
            // would nearly always be refused at the first count.
            bytes.resize(rng() % 64);
            for (auto& b : bytes)
                b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 3);
        }
        CDocumentFileData out;
        CDocumentFileReport report;
        std::string error;
        if (!Deserialize(bytes, out, &error, &report)) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        ++loaded;
        // Whatever the counts in the file were, a successful load must leave one record per
        // packet, because other code pairs them by index.
        ASSERT_EQ(out.receiveLog.size(), out.rcvLogRecords.size());
        ASSERT_EQ(out.sendLog.size(), out.sendLogRecords.size());
        // Saved again, a file that needed no repair keeps its size (only a
        // boolean other than 0 or 1 is written as 1), and saving what that
        // loads gives the same bytes again.
        Bytes saved = Serialize(out);
        // Repairs can change the size. A receive time added for a packet without one makes the
        // saved file four bytes longer, for example.
        if (report.IsEmpty()) {
            EXPECT_EQ(saved.size(), bytes.size()) << round;
        }
        CDocumentFileData again;
        ASSERT_TRUE(Deserialize(saved, again, &error)) << error;
        EXPECT_EQ(Serialize(again), saved) << round;
    }
    EXPECT_GT(loaded, 100);  // the property was tried on files that load
}

TEST(DocumentFileCounts, PacketAndRecordCountsThatDifferAreMadeParallel)
{
    // Two Receive Log packets with one time; one Send Log packet with three records.
    // (The packets are holes, empty records, which is how a missing packet is
    // stored.)
    Bytes bytes = {0x01, 0xC0, 0x12, 0, 0, 0, 0, 8, 0,
                   2, 0, 0, 0, 0, 0,
                   1, 0, 0x10, 0x20, 0x30, 0x40,
                   1, 0, 0, 0,
                   3, 0};
    // One 21-byte send record. Byte 8 is the acknowledgment level and byte 11 the mha reference,
    // which the loop sets to 9, 10 and 11 so that the surviving record can be recognised.
    Bytes record = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 9, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    for (int i = 0; i < 3; ++i) {
        record[11] = static_cast<uint8_t>(9 + i);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    CDocumentFileData out;
    CDocumentFileReport report;
    std::string error;
    ASSERT_TRUE(Deserialize(bytes, out, &error, &report)) << error;
    ASSERT_EQ(out.rcvLogRecords.size(), 2u);
    // The time is stored low byte first, so 10 20 30 40 reads as 0x40302010. It stays with the
    // first packet, and the second gets a new record with time 0.
    EXPECT_EQ(out.rcvLogRecords[0].m_time, 0x40302010u);
    EXPECT_EQ(out.rcvLogRecords[1].m_time, 0u);
    ASSERT_EQ(out.sendLogRecords.size(), 1u);
    EXPECT_EQ(out.sendLogRecords[0].m_mhaRef, 9);  // the first record stays with the packet
    EXPECT_EQ(report.rcvRecordsAdded, 1u);
    EXPECT_EQ(report.sendRecordsDropped, 2u);
    EXPECT_FALSE(report.IsEmpty());
    EXPECT_NE(report.Summary().find("2 records without a packet were dropped"), std::string::npos)
        << report.Summary();

    // A Send Log packet without its record gets one that never sends it again.
    Bytes noRecord = {0x01, 0xC0, 0x12, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    // The target and the report are reused on purpose: the new load must replace the two times,
    // the send record and the counts left by the one before.
    ASSERT_TRUE(Deserialize(noRecord, out, &error, &report)) << error;
    ASSERT_EQ(out.sendLogRecords.size(), 1u);
    EXPECT_TRUE(out.sendLogRecords[0].m_accepted);
    EXPECT_FALSE(out.sendLogRecords[0].m_notified);
    EXPECT_EQ(out.sendLogRecords[0].m_time, 0u);
    EXPECT_EQ(report.sendRecordsAdded, 1u);
}

TEST(DocumentFileCounts, ListsLongerThanTheFileHoldsKeepTheirNewestEntries)
{
    CDocumentFileData d;
    const size_t total = kMaxStoredEntries + 2;
    for (size_t i = 0; i < total; ++i) {
        // The index is spread over bytes 4 to 6, low byte first, because one byte would repeat
        // after 256 entries: 258 is stored as 02 01 00. GetTriple(4) reads it back below.
        d.receiveLog.push_back(SealedPacket({0x05, 0x0C, 0x09, 0x00, static_cast<uint8_t>(i),
                                             static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i >> 16), 0, 0}));
        // The time carries the same index as the packet, so trimming the two lists by different
        // amounts would be seen.
        d.rcvLogRecords.emplace_back(static_cast<uint32_t>(i));
    }
    d.sendLog.push_back(SealedPacket({0x85, 0x06, 0x07, 0, 0, 0, 0}));
    d.sendLogRecords.emplace_back(3, 0);

    TempDir dir;
    std::string error;
    CDocumentFileReport report;
    ASSERT_TRUE(SaveDocumentFile(dir / "long.crv", d, error, &report)) << error;
    EXPECT_EQ(report.receiveLogLeftOut, 2u);
    EXPECT_EQ(report.sendLogLeftOut, 0u);
    EXPECT_NE(report.Summary().find("the oldest 2 were not saved"), std::string::npos)
        << report.Summary();
    EXPECT_EQ(d.receiveLog.size(), total);  // the document keeps them all

    CDocumentFileData back;
    ASSERT_TRUE(LoadDocumentFile(dir / "long.crv", back, error, &report)) << error;
    // The omission is reported when saving only. The file holds matching counts, so loading it
    // finds nothing to repair, and the report from the save is replaced.
    EXPECT_TRUE(report.IsEmpty());
    ASSERT_EQ(back.receiveLog.size(), kMaxStoredEntries);
    ASSERT_EQ(back.rcvLogRecords.size(), kMaxStoredEntries);
    // Entries 0 and 1 are the two left out, so the first one kept is 2 and the last is still total
    // - 1.
    EXPECT_EQ(back.receiveLog.front()->GetTriple(4), 2u);
    EXPECT_EQ(back.rcvLogRecords.front().m_time, 2u);
    EXPECT_EQ(back.receiveLog.back()->GetTriple(4), total - 1);
    EXPECT_EQ(back.sendLog.size(), 1u);
}

// Saving: the old file survives every failure.

void ExpectOldFileIntact(const TempDir& dir, const std::string& path, const Bytes& old)
{
    EXPECT_EQ(ReadFile(path), old);
    // The folder must hold exactly this one name, so a temporary file left by a failed save would
    // be noticed too.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{fs::path(path).filename().string()})
        << "no half-written file is left behind";
}

// 0 when the save failed with a message that names the file and the reason.
int ExpectSaveFails(const std::string& path, CDocumentFileData& d, const std::string& reason)
{
    // The outcome is returned as a number because this also runs in a forked child. A test failure
    // recorded there is lost to the parent, which sees only the exit status.
    std::string e;
    if (SaveDocumentFile(path, d, e))
        return 1;
    // A result other than 0 from the first find means the message does not start with the expected
    // prefix; the reason may stand anywhere after it.
    if (e.find("Cannot save \"" + path + "\": ") != 0 || e.find(reason) == std::string::npos) {
        ADD_FAILURE() << e;
        return 2;
    }
    return 0;
}

TEST(DocumentFileSave, ReplacesTheOldFileKeepingItsPermissions)
{
    TempDir dir;
    std::string path = dir / "doc.crv";
    WriteFile(path, {1, 2, 3});
    // Mode 0640 is unlike what a newly created file usually gets, so permissions that were not
    // carried over would show.
    chmod(path.c_str(), 0640);
    CDocumentFileData d = SampleDocument();
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(path, d, error)) << error;
    EXPECT_EQ(ReadFile(path), kSampleFile);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"doc.crv"});

    // Through a symbolic link the file it points to is replaced; the link stays.
    std::string link = dir / "link.crv";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    CDocumentFileData fresh;
    ASSERT_TRUE(SaveDocumentFile(link, fresh, error)) << error;
    // is_symlink looks at the link itself. Had the save replaced the link with a regular file,
    // this would fail and the target would still hold the sample.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(path).size(), 17u);
}

TEST(DocumentFileSave, APathThatIsAFolderOrInAMissingFolderFails)
{
    TempDir dir;
    fs::create_directory(dir / "folder.crv");
    CDocumentFileData d = SampleDocument();
    std::string error;
    EXPECT_FALSE(SaveDocumentFile(dir / "folder.crv", d, error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir / "folder.crv"));

    EXPECT_FALSE(SaveDocumentFile(dir / "missing/doc.crv", d, error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_FALSE(SaveDocumentFile("", d, error));
    // None of the three failed saves may leave anything behind, neither a temporary file nor the
    // missing folder.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder.crv"});
}

TEST(DocumentFileSave, APacketTooLongForItsRecordFailsTheSave)
{
    TempDir dir;
    std::string path = dir / "doc.crv";
    WriteFile(path, kSampleFile);
    CDocumentFileData d = SampleDocument();
    // 70000 bytes do not fit the 16-bit length prefix, whose limit is 65535. Unlike a list that is
    // too long, which is trimmed and reported, this stops the whole save.
    d.sendLog.push_back(std::make_unique<CPkt>(0x85, 0x06, 70000));
    d.sendLogRecords.emplace_back(1, 0);
    EXPECT_EQ(ExpectSaveFails(path, d, "Send Log packet 2 is 70000 bytes long"), 0);
    ExpectOldFileIntact(dir, path, kSampleFile);
}

// Runs fn in a child process; when the tests run as root the child gives up
// its privileges first, so that permissions apply to it. fn returns the exit
// status (0 = as expected).
int RunUnprivileged(const std::function<int()>& fn, bool dropRoot = true)
{
    pid_t pid = fork();
    if (pid == 0) {
        // The group is given up first, because after setuid the process no longer has the right to
        // change it. Status 90 separates a failed drop from the results of fn.
        if (dropRoot && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(90);
        // _exit runs no destructors or exit handlers, so the child does not tear down its copies
        // of the parent's objects, such as the TempDir, or carry on with the remaining tests.
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives 100 plus the signal number, 111 for signal 11 for example,
    // so a crash is never taken for the 0 of success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(DocumentFileSave, AnUnwritableFolderOrReadOnlyFileFailsAndKeepsTheOldFile)
{
    TempDir dir;
    std::string path = dir / "doc.crv";
    WriteFile(path, kSampleFile);
    chmod(path.c_str(), 0666);           // the file itself is writable ...
    chmod(dir.path().c_str(), 0555);     // ... but its folder is not
    CDocumentFileData d;
    EXPECT_EQ(RunUnprivileged([&] {
                  return ExpectSaveFails(path, d, "cannot create a file in \"" + dir.path() + "\"");
              }),
              0);
    // The folder is opened up again before the second half, so that the file's own read-only mode
    // is the only possible reason for that failure.
    chmod(dir.path().c_str(), 0777);
    ExpectOldFileIntact(dir, path, kSampleFile);

    chmod(path.c_str(), 0444);
    EXPECT_EQ(RunUnprivileged([&] { return ExpectSaveFails(path, d, "the file is read-only"); }), 0);
    ExpectOldFileIntact(dir, path, kSampleFile);
}

TEST(DocumentFileSave, ASaveCutShortByAFullDiskKeepsTheOldFile)
{
    TempDir dir;
    std::string path = dir / "doc.crv";
    WriteFile(path, kSampleFile);
    // The child may write files of at most 4096 bytes: the new document is larger.
    int status = RunUnprivileged(
        [&] {
            // By default, going over the file size limit kills the process with SIGXFSZ. Ignored,
            // the signal gives way to a failing write with EFBIG, whose text is the "File too
            // large" expected below.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit = {4096, 4096};
            // The limit lasts for the life of the process, which is why it is set in a child. It
            // binds root as well, so privileges need not be dropped and false is passed.
            setrlimit(RLIMIT_FSIZE, &limit);
            CDocumentFileData d;
            // Each packet takes 200 + 2 bytes and its time 4, so with the 17 bytes of an empty
            // document the file would need 20617 bytes, and writing fails part of the way through.
            for (int i = 0; i < 100; ++i) {
                // Whole packets: a save leaves out what its file could not
                // be opened with.
                d.receiveLog.push_back(std::make_unique<CPkt>(0x05, 0x0C, 200));
                d.receiveLog.back()->SetChecksum();
                d.rcvLogRecords.emplace_back(1u);
            }
            return ExpectSaveFails(path, d, "File too large");
        },
        false);
    EXPECT_EQ(status, 0);
    ExpectOldFileIntact(dir, path, kSampleFile);
}

TEST(DocumentFileLoad, FilesThatCannotBeReadFailWithoutTouchingTheTarget)
{
    TempDir dir;
    fs::create_directory(dir / "folder.crv");
    // The target starts out filled, so a load that clears it before finding the file unreadable
    // would fail the comparison at the end.
    CDocumentFileData out = SampleDocument();
    std::string error;
    EXPECT_FALSE(LoadDocumentFile(dir / "folder.crv", out, error));
    EXPECT_EQ(error, "Cannot open \"" + (dir / "folder.crv") + "\": it is a folder");
    EXPECT_FALSE(LoadDocumentFile(dir / "none.crv", out, error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    ExpectSameDocument(out, SampleDocument());
}

} // namespace
