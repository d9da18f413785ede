/*
 * Turns changes to a document into the bytes of journal entries. The Encode functions build
 * payloads with CArchive, and EncodeJournalEntry or AppendJournalEntry puts a header before them;
 * Received and Acked entries can also be laid out straight in the output buffer. Either way
 * OpenEntry reserves the space, the payload is filled in and SealEntry computes the checksum last.
 * The layouts must stay in step with ParsePayload and ParseBegin in the reader.
 */
#include "document/JournalFormat.h"

#include "document/Crc32.h"
#include "packets/Archive.h"
#include "platform/Files.h"

#include <cstring>
#include <sys/stat.h>

namespace {

constexpr uint8_t kMagic[4] = {'C', 'R', 'V', 'J'};

// length must fit in 16 bits: the stored count is cut to a word while all length bytes are
// written, and the reader takes the packet's end from that count.
void PutPacket(CArchive& ar, const uint8_t* packet, uint32_t length)
{
    ar.WriteWord(static_cast<uint16_t>(length));
    ar.WriteBytes(packet, length);
}

void PutRecord(CArchive& ar, const CSendLog& record)
{
    // The reader fills records through the same Serialize, so it is called on a copy and the
    // caller's const record stays untouched.
    CSendLog copy = record;
    copy.Serialize(ar);
}

} // namespace

CJournalBase JournalBaseOf(const std::string& path)
{
    CJournalBase base;
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return base;
    if (!FileIdentity(path, base.fileVolume, base.fileIndex))
        return base;
    base.hasFile = true;
    base.fileSize = static_cast<uint64_t>(st.st_size);
    const int64_t ns = ModifiedTimeNs(path);
    // Division rounds toward zero, so a time before 1970 with a fraction needs one second less to
    // keep the nanoseconds from 0 to 999,999,999: ns = -1 gives sec = 0 - 1 = -1 and fileMtimeNsec
    // = 999,999,999.
    const int64_t sec = ns / 1000000000 - (ns % 1000000000 < 0 ? 1 : 0);
    base.fileMtimeSec = sec;
    base.fileMtimeNsec = static_cast<uint32_t>(ns - sec * 1000000000);
    return base;
}

namespace {

void PutDword(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Makes room for an entry of size payload bytes at the end of out and writes
// its length and kind; the payload goes after the header, and SealEntry then
// puts in the CRC.
uint8_t* OpenEntry(std::vector<uint8_t>& out, JournalKind kind, size_t size)
{
    // Kept as an offset because resize may move the buffer; for the same reason the returned
    // pointer holds only until out grows again.
    const size_t at = out.size();
    out.resize(at + kJournalEntryHeader + size);
    uint8_t* entry = out.data() + at;
    PutDword(entry + 4, static_cast<uint32_t>(size));
    entry[8] = static_cast<uint8_t>(kind);
    return entry;
}

// The checksum starts at byte 4, leaving out its own field: for a one-byte payload it covers 9 - 4
// + 1 = 6 bytes. The payload must be in place by then.
uint32_t SealEntry(uint8_t* entry, size_t size)
{
    const uint32_t crc = Crc32(entry + 4, kJournalEntryHeader - 4 + size);
    PutDword(entry, crc);
    return crc;
}

} // namespace

const char* JournalKindName(uint8_t kind)
{
    switch (static_cast<JournalKind>(kind)) {
    case JournalKind::Begin:
        return "beginning";
    case JournalKind::Received:
        return "received packet";
    case JournalKind::Submitted:
        return "submission";
    case JournalKind::SendRecord:
        return "Send Log record change";
    case JournalKind::Erased:
        return "deletion";
    case JournalKind::Cleared:
        return "list clearing";
    case JournalKind::IbQueueCleared:
        return "IB Queue clearing";
    case JournalKind::Acked:
        return "acknowledgment note";
    case JournalKind::MhaRefNum:
        return "message counter change";
    case JournalKind::PortSettings:
        return "port settings change";
    case JournalKind::OlderReceived:
        return "received packet older than the file";
    case JournalKind::OlderSubmitted:
        return "submission older than the file";
    case JournalKind::SendRecordFromEnd:
        return "Send Log record change";
    case JournalKind::ErasedFromEnd:
        return "deletion";
    }
    // The reader treats a kind without a name as damage, so a new kind needs a case above before
    // its entries can be read back.
    return nullptr;
}

std::vector<uint8_t> EncodeJournalEntry(JournalKind kind, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes;
    AppendJournalEntry(bytes, kind, payload.data(), payload.size());
    return bytes;
}

uint32_t AppendJournalEntry(std::vector<uint8_t>& out, JournalKind kind, const uint8_t* payload, size_t size)
{
    uint8_t* entry = OpenEntry(out, kind, size);
    if (size > 0)
        std::memcpy(entry + kJournalEntryHeader, payload, size);
    return SealEntry(entry, size);
}

uint32_t AppendJournalReceived(std::vector<uint8_t>& out, uint32_t time, const uint8_t* packet, uint32_t length)
{
    // As EncodeJournalReceived lays it out: time, packet length, packet.
    const size_t size = 4 + 2 + static_cast<size_t>(length);
    uint8_t* entry = OpenEntry(out, JournalKind::Received, size);
    uint8_t* p = entry + kJournalEntryHeader;
    PutDword(p, time);
    // Low byte first: a packet of 300 bytes stores 44, then 1, and its payload is 4 + 2 + 300 =
    // 306 bytes.
    p[4] = static_cast<uint8_t>(length);
    p[5] = static_cast<uint8_t>(length >> 8);
    if (length > 0)
        std::memcpy(p + 6, packet, length);
    return SealEntry(entry, size);
}

uint32_t AppendJournalAcked(std::vector<uint8_t>& out, const std::vector<uint32_t>& entryCrcs)
{
    // Three checksums make 12 bytes. entryCrcs must not be empty, since the reader refuses an
    // Acked entry without a payload.
    const size_t size = 4 * entryCrcs.size();
    uint8_t* entry = OpenEntry(out, JournalKind::Acked, size);
    uint8_t* p = entry + kJournalEntryHeader;
    for (const uint32_t crc : entryCrcs) {
        PutDword(p, crc);
        p += 4;
    }
    return SealEntry(entry, size);
}

std::vector<uint8_t> EncodeJournalBegin(const CJournalBase& base)
{
    CArchive ar;
    ar.WriteBytes(kMagic, sizeof kMagic);
    ar.WriteByte(base.version);
    ar.WriteByte(base.hasFile ? 1 : 0);
    ar.WriteDword(static_cast<uint32_t>(base.fileSize));
    ar.WriteDword(static_cast<uint32_t>(base.fileSize >> 32));
    // Unsigned, so that the two halves carry a negative time's bits unchanged; the reader joins
    // them and casts back to signed.
    const auto sec = static_cast<uint64_t>(base.fileMtimeSec);
    ar.WriteDword(static_cast<uint32_t>(sec));
    ar.WriteDword(static_cast<uint32_t>(sec >> 32));
    ar.WriteDword(base.fileMtimeNsec);
    ar.WriteDword(base.started);
    // A version 1 payload ends here at 30 bytes and version 2 adds 16; the reader accepts no other
    // length for either.
    if (base.version >= 2) {
        ar.WriteDword(static_cast<uint32_t>(base.fileVolume));
        ar.WriteDword(static_cast<uint32_t>(base.fileVolume >> 32));
        ar.WriteDword(static_cast<uint32_t>(base.fileIndex));
        ar.WriteDword(static_cast<uint32_t>(base.fileIndex >> 32));
    }
    return ar.TakeBuffer();
}

std::vector<uint8_t> EncodeJournalReceived(uint32_t time, const uint8_t* packet, uint32_t length)
{
    CArchive ar;
    ar.WriteDword(time);
    PutPacket(ar, packet, length);
    return ar.TakeBuffer();
}

std::vector<uint8_t> EncodeJournalSubmitted(const uint8_t* packet, uint32_t length,
                                            const CSendLog& record, uint8_t nextMhaRefNum)
{
    CArchive ar;
    // The record's size is not stored: the reader checks that exactly the record and one more byte
    // follow the packet.
    PutPacket(ar, packet, length);
    PutRecord(ar, record);
    ar.WriteByte(nextMhaRefNum);
    return ar.TakeBuffer();
}

std::vector<uint8_t> EncodeJournalSendRecord(uint32_t row, const CSendLog& record)
{
    CArchive ar;
    ar.WriteDword(row);
    PutRecord(ar, record);
    return ar.TakeBuffer();
}

std::vector<uint8_t> EncodeJournalErased(uint8_t list, uint32_t row)
{
    CArchive ar;
    ar.WriteByte(list);
    ar.WriteDword(row);
    return ar.TakeBuffer();
}

std::vector<uint8_t> EncodeJournalCleared(uint8_t list)
{
    CArchive ar;
    ar.WriteByte(list);
    return ar.TakeBuffer();
}

std::vector<uint8_t> EncodeJournalAcked(const std::vector<uint32_t>& entryCrcs)
{
    CArchive ar;
    for (const uint32_t crc : entryCrcs)
        ar.WriteDword(crc);
    return ar.TakeBuffer();
}

uint32_t JournalEntryCrc(const std::vector<uint8_t>& entry)
{
    if (entry.size() < 4)
        return 0;
    return static_cast<uint32_t>(entry[0]) | static_cast<uint32_t>(entry[1]) << 8 |
           static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[3]) << 24;
}

std::vector<uint8_t> EncodeJournalMhaRefNum(uint8_t value) { return {value}; }

std::vector<uint8_t> EncodeJournalPortSettings(const CPortSettings& settings)
{
    CArchive ar;
    ar.WriteByte(settings.portNumber);
    ar.WriteDword(settings.baudRate);
    ar.WriteByte(settings.parity);
    ar.WriteByte(settings.stopBits);
    ar.WriteByte(settings.dataBits);
    return ar.TakeBuffer();
}

std::vector<uint8_t> EncodeJournalOlderSubmitted(const uint8_t* packet, uint32_t length, const CSendLog& record)
{
    CArchive ar;
    // Without the counter byte that ends a Submitted payload, so the two are not interchangeable:
    // here the reader wants the record alone after the packet.
    PutPacket(ar, packet, length);
    PutRecord(ar, record);
    return ar.TakeBuffer();
}
