/*
 * Turns a document's data into the bytes of a document file and back. The layout is a nine-byte
 * header, the Receive Log's packets, their records, the Send Log's packets, then their records,
 * and reader and writer must keep to the same order. Loading pulls bytes from a CDocumentSource,
 * stops at the first fault, and repairs record counts and port settings once everything has been
 * read. Storing writes counts ahead of entries, so what is left out is settled first, and a
 * callback may empty the archive between entries. Both directions judge packets by one test and
 * note what they changed or omitted in a CDocumentFileReport.
 */
#include "document/DocumentFile.h"

#include "document/DocumentFileStream.h"
#include "packets/Archive.h"
#include "packets/Formatters.h"
#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"
#include "serial/PortSettings.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// One byte each for port number, parity, stop bits, data bits and mha_ref_num, plus four for the
// baud rate: 5 + 4 = 9. WriteDocument writes these fields one by one, so a change there must be
// matched here.
constexpr size_t kHeaderSize = 9;
// Compared with the archive's position after a whole entry has been written, so the buffer can
// pass 262,144 bytes by up to one entry.
constexpr size_t kDrainThreshold = 256 * 1024;

// Both texts are singular because CheckRoom and the other messages build on them: "receive record"
// becomes "receive records", and "Send Log" becomes "Send Log packet 3 of 8".
struct ListNames {
    const char* list;     // "Receive Log"
    const char* records;  // "receive record"
};
constexpr ListNames kReceive = {"Receive Log", "receive record"};
constexpr ListNames kSend = {"Send Log", "send record"};

// The %llu format needs exactly this type, while uint64_t is unsigned long on some platforms.
unsigned long long U(uint64_t v) { return static_cast<unsigned long long>(v); }

// Low byte first: 0A 01 gives 10 + 256 = 266. The caller must have made sure that at least four
// bytes are there.
uint16_t LengthField(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[2] | (bytes[3] << 8)); }

} // namespace

// Each field is judged on its own, so one bad value costs only that field and leaves the others as
// stored. A port number of 9, for example, gets the default port while a valid baud rate beside it
// is kept.
void MendPortSettings(CDocumentFileData& d, CDocumentFileReport& report)
{
    const CPortSettings defaults;
    // The sentence pushed here is a fragment without a capital or full stop, because Summary sets
    // it into a longer one. The shown text must describe the same value as fallback.
    auto mend = [&](bool ok, const char* field, unsigned stored, auto& value, auto fallback,
                    const std::string& shown) {
        if (ok)
            return;
        report.mendedPortFields.push_back(
            StrPrintf("the %s %u is out of range: %s is used instead", field, stored, shown.c_str()));
        value = fallback;
    };
    const uint32_t baud = d.baudRate;
    // The rates the port settings offer, and the faster standard rates a
    // document may have been given by hand.
    static constexpr uint32_t kRates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    const bool baudOk = std::find(std::begin(kRates), std::end(kRates), baud) != std::end(kRates);
    mend(d.portNumber >= 1 && d.portNumber <= 4, "port number", d.portNumber, d.portNumber,
         defaults.portNumber, StrPrintf("COM%u", defaults.portNumber));
    mend(baudOk, "baud rate", baud, d.baudRate, defaults.baudRate,
         StrPrintf("%u", static_cast<unsigned>(defaults.baudRate)));
    mend(d.dataBits == 7 || d.dataBits == 8, "data bits", d.dataBits, d.dataBits, defaults.dataBits,
         StrPrintf("%u", defaults.dataBits));
    // The words "none" and "one" are fixed texts, unlike the numbers above, which are printed from
    // the defaults. They have to change along with the default parity and stop bits.
    mend(d.parity <= 4, "parity", d.parity, d.parity, defaults.parity, std::string("none"));
    mend(d.stopBits <= 2, "stop bits", d.stopBits, d.stopBits, defaults.stopBits, std::string("one"));
}

namespace {

// Loading

class CReader {
public:
    // Source and error text are held by reference and must outlive the reader. The error is
    // written only when a read or a check fails.
    CReader(CDocumentSource& source, std::string& error) : m_source(source), m_error(error) {}

    // The next n bytes, or nullptr with the error set: name() names the item
    // (only asked for on failure).
    template <class Name>
    const uint8_t* Take(size_t n, const Name& name)
    {
        // Position and remainder are noted before the read moves them, so that a message names the
        // byte where the item starts.
        uint64_t at = m_source.Offset();
        uint64_t left = m_source.Remaining();
        // An item larger than the rest is not attempted. A request for 0 bytes must still give a
        // pointer that is not null, since null means failure here. The bytes may be valid only
        // until the next Take: CArchiveSource reuses one buffer.
        const uint8_t* p = n <= left ? m_source.Read(n) : nullptr;
        if (p)
            return p;
        std::string what = name();
        // A read error is told in preference to a short file, because the bytes may well exist and
        // merely be unreadable.
        std::string ioError = m_source.ReadError();
        if (!ioError.empty())
            m_error = StrPrintf("read error at byte %llu (%s): ", U(at), what.c_str()) + ioError;
        else
            m_error = StrPrintf("the file ends early at byte %llu: %s needs %zu byte%s, %llu %s left",
                                U(at), what.c_str(), n, n == 1 ? "" : "s", U(left),
                                left == 1 ? "is" : "are");
        return nullptr;
    }

    // Reads a 16-bit count, low byte first: 2C 01 is 300. On failure count keeps its value and
    // Take has set the error.
    bool Count(const char* what, uint16_t& count)
    {
        const uint8_t* p = Take(2, [&] { return std::string(what); });
        if (!p)
            return false;
        count = static_cast<uint16_t>(p[0] | (p[1] << 8));
        return true;
    }

    // A count of entries that take at least `each` bytes: refused at once
    // when the rest of the file cannot hold them, before anything is made.
    bool CheckRoom(uint16_t count, size_t each, const char* items)
    {
        // Must be called directly after Count: the message finds the count two bytes before the
        // current position. With 300 packets of at least 2 bytes each, fewer than 600 bytes left
        // is refused.
        uint64_t need = static_cast<uint64_t>(count) * each;
        uint64_t left = m_source.Remaining();
        if (need <= left)
            return true;
        bool one = count == 1;
        m_error = StrPrintf("the count at byte %llu says %u %s%s, which take%s at least %llu bytes, "
                            "but only %llu %s left",
                            U(m_source.Offset() - 2), count, items, one ? "" : "s", one ? "s" : "",
                            U(need), U(left), left == 1 ? "is" : "are");
        return false;
    }

    // Each packet is a length word followed by that many bytes, so an empty one takes 2 bytes, the
    // minimum given to CheckRoom. On failure the packets read so far stay in list, and the caller
    // has to discard them.
    bool Packets(const ListNames& names, PacketList& list)
    {
        uint16_t count = 0;
        std::string countName = std::string("the ") + names.list + " count";
        if (!Count(countName.c_str(), count))
            return false;
        std::string items = std::string(names.list) + " packet";
        if (!CheckRoom(count, 2, items.c_str()))
            return false;
        for (unsigned i = 0; i < count; ++i) {
            auto what = [&] { return StrPrintf("%s packet %u of %u", names.list, i + 1, count); };
            const uint8_t* p = Take(2, [&] { return what() + " (its length)"; });
            if (!p)
                return false;
            uint16_t length = static_cast<uint16_t>(p[0] | (p[1] << 8));
            // Taken after the length word, so a damage message points at the packet's own first
            // byte.
            const uint64_t at = m_source.Offset();
            const uint8_t* bytes = Take(length, what);
            if (!bytes)
                return false;
            // The program never files or builds a packet that fails its own
            // envelope, so one that does is damage (an empty record is a
            // hole, stored so by the writer).
            if (length != 0) {
                const std::string fault = StoredPacketFault(bytes, length);
                if (!fault.empty()) {
                    m_error = StrPrintf("%s at byte %llu is damaged: %s", what().c_str(), U(at),
                                        fault.c_str());
                    return false;
                }
            }
            // The length is now 0 or at least 7, as StoredPacketFault refuses anything shorter.
            // The test therefore keeps bytes[1] from being read for a hole, which passes 0
            // instead.
            list.push_back(CreatePacket(length, bytes, length > 1 ? bytes[1] : 0));
        }
        return true;
    }

    // Records have a fixed size and no length of their own, so Record::kStoredSize must equal what
    // Record's Serialize reads. Each record gets an archive over just its own bytes.
    template <class Record>
    bool Records(const ListNames& names, std::deque<Record>& records)
    {
        uint16_t count = 0;
        std::string countName = std::string("the ") + names.records + " count";
        if (!Count(countName.c_str(), count))
            return false;
        if (!CheckRoom(count, Record::kStoredSize, names.records))
            return false;
        for (unsigned i = 0; i < count; ++i) {
            const uint8_t* p = Take(Record::kStoredSize, [&] {
                return StrPrintf("%s %u of %u", names.records, i + 1, count);
            });
            if (!p)
                return false;
            CArchive ar(p, Record::kStoredSize);
            records.emplace_back();
            records.back().Serialize(ar);
        }
        return true;
    }

private:
    CDocumentSource& m_source;
    std::string& m_error;
};

// Lists whose counts differ are made parallel again: see CDocumentFileReport.
void MakeParallel(CDocumentFileData& d, CDocumentFileReport& report)
{
    // Record i belongs to packet i, so surplus records go from the back and missing ones are added
    // there. With 5 packets and 3 records, the first three pairs stay and packets 4 and 5 get new
    // records.
    while (d.rcvLogRecords.size() > d.receiveLog.size()) {
        d.rcvLogRecords.pop_back();
        ++report.rcvRecordsDropped;
    }
    while (d.rcvLogRecords.size() < d.receiveLog.size()) {
        d.rcvLogRecords.emplace_back(0u);
        ++report.rcvRecordsAdded;
    }
    while (d.sendLogRecords.size() > d.sendLog.size()) {
        d.sendLogRecords.pop_back();
        ++report.sendRecordsDropped;
    }
    while (d.sendLogRecords.size() < d.sendLog.size()) {
        // The number of records is also the index of the first packet without one, and it moves on
        // with each push_back below.
        const CPkt* packet = d.sendLog[d.sendLogRecords.size()].get();
        uint8_t ref = 255;
        // Set again because a failed call may have changed ref; 255 stands for no number.
        if (!packet || !packet->GetMhaRefNum(ref))
            ref = 255;
        CSendLog record(ref, 0);
        // Whether the submission was accepted is unknown here. It is taken as accepted so that it
        // is not sent again.
        record.m_accepted = true;
        record.m_time = 0;
        d.sendLogRecords.push_back(record);
        ++report.sendRecordsAdded;
    }
}

// Storing

// The newest kMaxStoredEntries of a list are stored; this many of the oldest
// are left out.
size_t LeftOut(size_t size) { return size > kMaxStoredEntries ? size - kMaxStoredEntries : 0; }

// Called after each whole entry, so the callback does not see half a packet or record. Without a
// callback the archive simply keeps everything. False means the archive has failed and the store
// must stop.
bool Drain(CArchive& ar, const std::function<bool(CArchive&)>& drain)
{
    if (!ar.Ok())
        return false;
    if (drain && ar.Position() >= kDrainThreshold && !drain(ar)) {
        ar.Fail("the file could not be written");
        return false;
    }
    return true;
}

// The indexes from skip on of the packets that the loader would refuse,
// each named in the report: they are left out with their records.
std::vector<size_t> DamagedPackets(const PacketList& list, size_t skip, const char* name,
                                   CDocumentFileReport* report)
{
    std::vector<size_t> damaged;
    for (size_t i = skip; i < list.size(); ++i) {
        const CPkt* packet = list[i].get();
        // An empty packet loads as a hole, as a missing one does; one too
        // long for the file fails the whole save (below).
        if (!packet || packet->GetLength() == 0 || packet->GetLength() > 0xFFFF)
            continue;
        const std::string fault = StoredPacketFault(packet->GetData(0), packet->GetLength());
        if (fault.empty())
            continue;
        // Pushed in rising order, which the binary search in IsLeftOut depends on.
        damaged.push_back(i);
        // The number counts from the start of the whole list, including the oldest entries
        // skipped: index 10 is named packet 11 even if 4 were left out before it.
        if (report)
            report->damagedLeftOut.push_back(StrPrintf("%s packet %zu (%s)", name, i + 1, fault.c_str()));
    }
    return damaged;
}

bool IsLeftOut(const std::vector<size_t>& damaged, size_t i)
{
    return std::binary_search(damaged.begin(), damaged.end(), i);
}

bool StorePackets(CArchive& ar, PacketList& list, size_t skip, const std::vector<size_t>& damaged,
                  const char* name, const std::function<bool(CArchive&)>& drain)
{
    // The count precedes the packets and must match exactly what the loop writes. With 12 packets,
    // 2 skipped and 1 damaged, it is 9. Every damaged index is at or after skip, so nothing is
    // subtracted twice.
    ar.WriteWord(static_cast<uint16_t>(list.size() - skip - damaged.size()));
    for (size_t i = skip; i < list.size(); ++i) {
        CPkt* packet = list[i].get();
        if (IsLeftOut(damaged, i))
            continue;
        if (!packet) {
            ar.WriteWord(0);  // a hole in the list stores as an empty packet
        } else if (packet->GetLength() > 0xFFFF) {
            ar.Fail(StrPrintf("%s packet %zu is %u bytes long; a document file holds packets of "
                              "at most 65,535 bytes",
                              name, i + 1, static_cast<unsigned>(packet->GetLength())));
            return false;
        } else {
            // Packets reads a length word and then the bytes at this place, so that is what must
            // be written.
            packet->Serialize(ar);
        }
        if (!Drain(ar, drain))
            return false;
    }
    return true;
}

// There may be fewer records than packets; the count then says so, and MakeParallel fills the gap
// at the next load. Indexes in damaged refer to packets and apply to the records unchanged.
template <class Record>
bool StoreRecords(CArchive& ar, std::deque<Record>& records, size_t skip,
                  const std::vector<size_t>& damaged, const std::function<bool(CArchive&)>& drain)
{
    // Records run parallel to their packets, so the ones of the packets left
    // out stay out too.
    if (skip > records.size())
        skip = records.size();
    // Gathered before anything is written, because the count comes first. The limit also holds
    // back surplus records when there are more records than packets.
    std::vector<size_t> stored;
    for (size_t i = skip; i < records.size() && stored.size() < kMaxStoredEntries; ++i)
        if (!IsLeftOut(damaged, i))
            stored.push_back(i);
    ar.WriteWord(static_cast<uint16_t>(stored.size()));
    for (size_t i : stored) {
        records[i].Serialize(ar);
        if (!Drain(ar, drain))
            return false;
    }
    return true;
}

// An archive over bytes in memory.
class CArchiveSource : public CDocumentSource {
public:
    // Lets ReadDocument run on an archive, which must outlive this object.
    explicit CArchiveSource(CArchive& ar) : m_ar(ar) {}
    uint64_t Offset() const override { return m_ar.Position(); }
    uint64_t Remaining() const override { return m_ar.Remaining(); }
    const uint8_t* Read(size_t n) override
    {
        if (n > m_ar.Remaining() || !m_ar.ReadBytes(n, m_bytes))
            return nullptr;
        // An empty vector's data() may be null, which Take would report as a failure. The address
        // of a static byte gives an empty read a valid pointer that nobody reads through.
        static const uint8_t kNothing = 0;
        return n ? m_bytes.data() : &kNothing;
    }

private:
    CArchive& m_ar;
    std::vector<uint8_t> m_bytes;
};

} // namespace

// Returns an empty text for a sound packet, otherwise a phrase for the messages. The order
// matters: the length field sits in bytes 2 and 3 and can be read only once the size is known to
// be sufficient. A packet of 18 stored bytes whose field says 20 fails the second test.
std::string StoredPacketFault(const uint8_t* bytes, size_t length)
{
    if (length < 7)
        return StrPrintf("%zu byte%s, shorter than a packet's 7-byte envelope", length,
                         length == 1 ? "" : "s");
    if (LengthField(bytes) != length)
        return StrPrintf("its length field says %u bytes, but %zu are stored", LengthField(bytes),
                         length);
    const CPkt packet(static_cast<uint32_t>(length), bytes);
    if (!packet.IsChecksumValid())
        return "its checksum does not verify";
    return {};
}

// On failure out may be partly filled and report is untouched, so callers should read into a fresh
// object, as SerializeDocumentFile does.
bool ReadDocument(CDocumentSource& source, CDocumentFileData& out, CDocumentFileReport* report,
                  std::string& error)
{
    CReader reader(source, error);
    const uint8_t* h = reader.Take(kHeaderSize, [] {
        return std::string("the port settings and the next mha_ref_num");
    });
    if (!h)
        return false;
    out.portNumber = h[0];
    // Low byte first: 80 25 00 00 is 0x2580, or 9600. The cast keeps a top byte of 128 or more
    // from being shifted into the sign bit of an int.
    out.baudRate = h[1] | (h[2] << 8) | (h[3] << 16) | (static_cast<uint32_t>(h[4]) << 24);
    out.parity = h[5];
    out.stopBits = h[6];
    out.dataBits = h[7];
    out.mhaRefNum = h[8];
    if (!reader.Packets(kReceive, out.receiveLog) ||
        !reader.Records(kReceive, out.rcvLogRecords) || !reader.Packets(kSend, out.sendLog) ||
        !reader.Records(kSend, out.sendLogRecords))
        return false;
    // Collected locally because the repairs are made whether or not the caller asked for a report.
    CDocumentFileReport repairs;
    // Bytes after the last record are left where they are, unread.
    repairs.trailingBytesIgnored = source.Remaining();
    MakeParallel(out, repairs);
    MendPortSettings(out, repairs);
    if (report)
        *report = repairs;
    return true;
}

// Entries left out are not removed from data, so the caller can still keep them elsewhere. On
// false the archive may hold an incomplete document, and its bytes must not be used as a file.
bool WriteDocument(CArchive& ar, CDocumentFileData& data, CDocumentFileReport* report,
                   const std::function<bool(CArchive&)>& drain)
{
    ar.WriteByte(data.portNumber);
    ar.WriteDword(data.baudRate);
    ar.WriteByte(data.parity);
    ar.WriteByte(data.stopBits);
    ar.WriteByte(data.dataBits);
    ar.WriteByte(data.mhaRefNum);
    // Both skips come from the packet lists and are used for the records too, which keeps the
    // pairs together.
    size_t receiveSkip = LeftOut(data.receiveLog.size());
    size_t sendSkip = LeftOut(data.sendLog.size());
    if (report) {
        *report = CDocumentFileReport();
        report->receiveLogLeftOut = receiveSkip;
        report->sendLogLeftOut = sendSkip;
    }
    // What the loader would refuse is never written: the file would not open.
    const std::vector<size_t> receiveDamaged =
        DamagedPackets(data.receiveLog, receiveSkip, kReceive.list, report);
    const std::vector<size_t> sendDamaged = DamagedPackets(data.sendLog, sendSkip, kSend.list, report);
    // The chain stops at the first part that fails. The last ar.Ok() is needed because Drain runs
    // only after an entry: with empty lists, nothing before it would notice a failure.
    return StorePackets(ar, data.receiveLog, receiveSkip, receiveDamaged, kReceive.list, drain) &&
           StoreRecords(ar, data.rcvLogRecords, receiveSkip, receiveDamaged, drain) &&
           StorePackets(ar, data.sendLog, sendSkip, sendDamaged, kSend.list, drain) &&
           StoreRecords(ar, data.sendLogRecords, sendSkip, sendDamaged, drain) && ar.Ok();
}

// Returns nothing in either direction; the caller learns of a failure from ar.Ok().
void SerializeDocumentFile(CArchive& ar, CDocumentFileData& data, CDocumentFileReport* report)
{
    if (ar.IsStoring()) {
        WriteDocument(ar, data, report, nullptr);
        return;
    }
    if (!ar.Ok())
        return;
    CArchiveSource source(ar);
    // A separate object receives the load, so data keeps its old contents if the bytes turn out to
    // be damaged halfway.
    CDocumentFileData loaded;
    std::string error;
    if (!ReadDocument(source, loaded, report, error)) {
        ar.Fail(error);
        return;
    }
    data = std::move(loaded);
}

// Opening and saving show the summary only when this is false, so a field added to the report must
// be tested here or its message is not shown.
bool CDocumentFileReport::IsEmpty() const
{
    return receiveLogLeftOut == 0 && sendLogLeftOut == 0 && rcvRecordsAdded == 0 &&
           rcvRecordsDropped == 0 && sendRecordsAdded == 0 && sendRecordsDropped == 0 &&
           trailingBytesIgnored == 0 && mendedPortFields.empty() && damagedLeftOut.empty();
}

// Each sentence ends with a line break, so a caller can append its own; an empty report gives an
// empty text.
std::string CDocumentFileReport::Summary() const
{
    std::string text;
    auto leftOut = [&](size_t n, const char* list) {
        if (n)
            AppendPrintf(text,
                         "The %s holds more entries than a document file can keep: the oldest "
                         "%zu were not saved.\n",
                         list, n);
    };
    // The extra words go before the full stop of the sentence on added records; only the Send Log
    // uses them, for the acceptance assumed in MakeParallel.
    auto repaired = [&](size_t added, size_t dropped, const char* list, const char* extra) {
        if (added)
            AppendPrintf(text,
                         "The file had fewer records than %s packets: %zu packet%s got a new "
                         "record with no time%s.\n",
                         list, added, added == 1 ? "" : "s", extra);
        if (dropped)
            AppendPrintf(text,
                         "The file had more records than %s packets: %zu record%s without a "
                         "packet %s dropped.\n",
                         list, dropped, dropped == 1 ? "" : "s", dropped == 1 ? "was" : "were");
    };
    leftOut(receiveLogLeftOut, kReceive.list);
    leftOut(sendLogLeftOut, kSend.list);
    for (const std::string& packet : damagedLeftOut)
        text += packet + " was not saved: the file could not be opened again with it. It stays in the "
                         "list, and the document stays modified.\n";
    repaired(rcvRecordsAdded, rcvRecordsDropped, kReceive.list, "");
    repaired(sendRecordsAdded, sendRecordsDropped, kSend.list,
             ", taken as accepted so that it is not sent again");
    if (trailingBytesIgnored)
        AppendPrintf(text,
                     "The file holds %llu byte%s after the end of the Send Log records; %s "
                     "ignored and the file was not changed.\n",
                     U(trailingBytesIgnored), trailingBytesIgnored == 1 ? "" : "s",
                     trailingBytesIgnored == 1 ? "it was" : "they were");
    for (const std::string& field : mendedPortFields) {
        std::string sentence = "In the port settings, " + field + ".\n";
        text += sentence;
    }
    return text;
}
