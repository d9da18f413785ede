#include "document/JournalReader.h"

#include "document/Crc32.h"
#include "document/DocumentFile.h"
#include "packets/Archive.h"
#include "packets/Formatters.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint8_t kMagic[4] = {'C', 'R', 'V', 'J'};

uint32_t Dword(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A packet record (length (2), bytes) that must end the payload or be
// followed by exactly `after` bytes.
bool TakePacket(CArchive& ar, size_t after, std::vector<uint8_t>& packet)
{
    // The minimum of five bytes lets later code read the type at packet[1] without a check of its
    // own. For a Received entry after is 0, so a length of 10 needs exactly 10 bytes left; for a
    // Submitted one the record and the counter byte must remain as well.
    const uint16_t length = ar.ReadWord();
    if (!ar.Ok() || length < 5 || ar.Remaining() != length + after)
        return false;
    return ar.ReadBytes(length, packet);
}

bool TakeRecord(CArchive& ar, CSendLog& record)
{
    if (ar.Remaining() < CSendLog::kStoredSize)
        return false;
    record.Serialize(ar);
    return ar.Ok();
}

bool ValidList(uint8_t list) { return list <= 1; }

// The payload of an entry other than Begin; false when it is not one of
// its kind.
bool ParsePayload(JournalKind kind, const uint8_t* p, size_t n, CJournalEntry& e)
{
    CArchive ar(p, n);
    e.kind = kind;
    switch (kind) {
    case JournalKind::Received:
        e.time = ar.ReadDword();
        return ar.Ok() && TakePacket(ar, 0, e.packet);
    case JournalKind::Submitted:
        if (!TakePacket(ar, CSendLog::kStoredSize + 1, e.packet) || !TakeRecord(ar, e.record))
            return false;
        e.nextMhaRefNum = ar.ReadByte();
        return ar.Ok() && ar.Remaining() == 0;
    case JournalKind::OlderReceived:
        e.time = ar.ReadDword();
        return ar.Ok() && TakePacket(ar, 0, e.packet);
    case JournalKind::OlderSubmitted:
        return TakePacket(ar, CSendLog::kStoredSize, e.packet) && TakeRecord(ar, e.record) &&
               ar.Remaining() == 0;
    case JournalKind::SendRecord:
    case JournalKind::SendRecordFromEnd:
        e.index = ar.ReadDword();
        return ar.Ok() && TakeRecord(ar, e.record) && ar.Remaining() == 0;
    case JournalKind::Erased:
    case JournalKind::ErasedFromEnd:
        e.list = ar.ReadByte();
        e.index = ar.ReadDword();
        return ar.Ok() && ar.Remaining() == 0 && ValidList(e.list);
    case JournalKind::Cleared:
        e.list = ar.ReadByte();
        return ar.Ok() && ar.Remaining() == 0 && ValidList(e.list);
    case JournalKind::IbQueueCleared:
        return n == 0;
    case JournalKind::Acked:
        if (n == 0 || n % 4 != 0)
            return false;
        for (size_t i = 0; i < n; i += 4)
            e.acked.push_back(Dword(p + i));
        return true;
    case JournalKind::MhaRefNum:
        e.nextMhaRefNum = ar.ReadByte();
        return ar.Ok() && ar.Remaining() == 0;
    case JournalKind::PortSettings:
        e.port.portNumber = ar.ReadByte();
        e.port.baudRate = ar.ReadDword();
        e.port.parity = ar.ReadByte();
        e.port.stopBits = ar.ReadByte();
        e.port.dataBits = ar.ReadByte();
        return ar.Ok() && ar.Remaining() == 0;
    case JournalKind::Begin:
        break;
    }
    return false;
}

constexpr size_t kBeginPayloadV1 = 4 + 1 + 1 + 8 + 8 + 4 + 4;
constexpr size_t kBeginPayloadV2 = kBeginPayloadV1 + 8 + 8;

uint64_t Qword(const uint8_t* p) { return Dword(p) | static_cast<uint64_t>(Dword(p + 4)) << 32; }

bool ParseBegin(const uint8_t* p, size_t n, CJournalBase& base)
{
    if (n < kBeginPayloadV1 || std::memcmp(p, kMagic, sizeof kMagic) != 0 || p[5] > 1)
        return false;
    const uint8_t version = p[4];
    if (!(version == 1 && n == kBeginPayloadV1) && !(version == 2 && n == kBeginPayloadV2))
        return false;
    base.version = version;
    base.hasFile = p[5] == 1;
    base.fileSize = Qword(p + 6);
    base.fileMtimeSec = static_cast<int64_t>(Qword(p + 14));
    base.fileMtimeNsec = Dword(p + 22);
    base.started = Dword(p + 26);
    if (version >= 2) {
        base.fileVolume = Qword(p + 30);
        base.fileIndex = Qword(p + 38);
    }
    return true;
}

// "a received packet entry", "an IB Queue clearing entry".
std::string EntryOfKind(const char* name)
{
    const bool vowel = std::strchr("AEIOUaeiou", name[0]) != nullptr;
    return std::string(vowel ? "an " : "a ") + name + " entry";
}

// Finds the intact entries of a journal and what lies between them.
class CJournalScan {
public:
    CJournalScan(const uint8_t* bytes, size_t count)
        : m_bytes(bytes), m_count(count), m_budget(2 * static_cast<uint64_t>(count) + (16u << 20))
    {
    }

    // The entry at offset when it is intact: its size, with e filled. 0 with
    // why set otherwise. The checksums are paid from a budget: a journal
    // read whole pays for each byte once, and a search for intact entries
    // after damage with what is left; when it is gone (Exhausted), nothing
    // more is intact.
    size_t Intact(size_t offset, CJournalEntry& e, std::string& why)
    {
        const size_t left = m_count - offset;
        const uint8_t* p = m_bytes + offset;
        if (left < kJournalEntryHeader) {
            why = StrPrintf("it is cut short (%zu of its %zu header bytes)", left, kJournalEntryHeader);
            return 0;
        }
        const uint32_t length = Dword(p + 4);
        if (length > kJournalMaxPayload) {
            why = StrPrintf("it claims %u bytes, more than an entry holds", length);
            return 0;
        }
        if (left - kJournalEntryHeader < length) {
            why = StrPrintf("it is cut short (%zu of its %zu bytes)", left, kJournalEntryHeader + length);
            return 0;
        }
        if (m_exhausted || m_budget < 5u + length) {
            m_exhausted = true;
            why = "the journal is too damaged to read on";
            return 0;
        }
        m_budget -= 5u + length;
        if (Crc32(p + 4, 5 + length) != Dword(p)) {
            why = "its checksum does not hold";
            return 0;
        }
        const uint8_t kind = p[8];
        if (kind == static_cast<uint8_t>(JournalKind::Begin) || !JournalKindName(kind)) {
            why = StrPrintf("its kind %u is not one this program writes here", kind);
            return 0;
        }
        e = CJournalEntry();
        if (!ParsePayload(static_cast<JournalKind>(kind), p + kJournalEntryHeader, length, e)) {
            why = "its contents are not those of " + EntryOfKind(JournalKindName(kind));
            return 0;
        }
        // Replayed, the packet would go into the document file: what the
        // file's loader refuses is damage here already.
        if (!e.packet.empty()) {
            const std::string fault = StoredPacketFault(e.packet.data(), e.packet.size());
            if (!fault.empty()) {
                why = "its packet is damaged: " + fault;
                return 0;
            }
        }
        e.offset = offset;
        e.crc = Dword(p);
        e.size = static_cast<uint32_t>(kJournalEntryHeader + length);
        return e.size;
    }

    // Where the entry at offset ends by its length; 0 when its header is cut
    // short or the length is beyond the end.
    size_t ClaimedEnd(size_t offset) const
    {
        if (m_count - offset < kJournalEntryHeader)
            return 0;
        const uint32_t length = Dword(m_bytes + offset + 4);
        if (length > kJournalMaxPayload || m_count - offset - kJournalEntryHeader < length)
            return 0;
        return offset + kJournalEntryHeader + length;
    }

    // Whether the header at offset names a kind of entry after Begin.
    bool NamesKind(size_t offset) const
    {
        if (m_count - offset < kJournalEntryHeader)
            return false;
        const uint8_t kind = m_bytes[offset + 8];
        return kind != static_cast<uint8_t>(JournalKind::Begin) && JournalKindName(kind);
    }

    // Where reading goes on after the entry at offset, which is not intact:
    // the next offset where an intact entry begins, or the end.
    size_t Resync(size_t offset)
    {
        const size_t claimed = ClaimedEnd(offset);
        const size_t first = Search(offset + 1);
        if (claimed == 0 || first >= claimed || m_exhausted)
            return first;
        // An intact entry inside the damaged one's length: either that length
        // is what was damaged, and the intact entries from there lead up to
        // its end, or the bytes of a packet in it look like an entry.
        CJournalEntry e;
        std::string why;
        if (claimed < m_count && !Intact(claimed, e, why))
            return m_exhausted ? m_count : first;
        size_t at = first;
        while (at < claimed) {
            const size_t size = Intact(at, e, why);
            if (size == 0)
                break;
            at += size;
        }
        if (m_exhausted)
            return m_count;
        return at == claimed ? first : claimed;
    }

    bool Exhausted() const { return m_exhausted; }

    // A write cut off by the end of the program: an entry cut short, or
    // zero bytes, from offset to the end.
    bool IsTornTail(size_t offset) const
    {
        const size_t left = m_count - offset;
        if (left < kJournalEntryHeader)
            return true;
        const uint32_t length = Dword(m_bytes + offset + 4);
        if (length <= kJournalMaxPayload && left - kJournalEntryHeader < length)
            return true;
        for (size_t i = offset; i < m_count; ++i)
            if (m_bytes[i] != 0)
                return false;
        return true;
    }

private:
    // The first offset from `from` on where an intact entry begins; the end
    // when there is none (or the budget is gone).
    size_t Search(size_t from)
    {
        CJournalEntry e;
        std::string why;
        for (size_t at = from; at + kJournalEntryHeader <= m_count; ++at) {
            // What the header alone tells first: most offsets end here.
            if (ClaimedEnd(at) == 0 || !NamesKind(at))
                continue;
            if (Intact(at, e, why))
                return at;
            if (m_exhausted)
                break;
        }
        return m_count;
    }

    const uint8_t* m_bytes;
    size_t m_count;
    uint64_t m_budget;
    bool m_exhausted = false;
};

} // namespace

bool ReadJournal(const uint8_t* bytes, size_t count, CJournalContents& out, std::string& error)
{
    out = CJournalContents();
    CJournalScan scan(bytes, count);
    std::string why;
    size_t offset = 0;
    if (count < kJournalEntryHeader) {
        error = StrPrintf("not a receive journal: it is %zu bytes long", count);
        return false;
    }
    const uint32_t beginLength = Dword(bytes + 4);
    if (beginLength > kJournalMaxPayload || count - kJournalEntryHeader < beginLength ||
        Crc32(bytes + 4, 5 + beginLength) != Dword(bytes)) {
        error = "not a receive journal: its first entry is not whole";
        return false;
    }
    if (bytes[8] != static_cast<uint8_t>(JournalKind::Begin) ||
        !ParseBegin(bytes + kJournalEntryHeader, beginLength, out.base)) {
        error = "not a receive journal of a version this program reads: its first entry is not its beginning";
        return false;
    }
    offset = kJournalEntryHeader + beginLength;
    while (offset < count) {
        CJournalEntry entry;
        const size_t size = scan.Intact(offset, entry, why);
        if (size != 0) {
            out.entries.push_back(std::move(entry));
            offset += size;
            continue;
        }
        const size_t next = scan.Resync(offset);
        if (next == count && !scan.Exhausted() && scan.IsTornTail(offset)) {
            out.droppedBytes = count - offset;
            break;
        }
        // The bytes up to next are damaged: one part for each entry whose
        // length ends inside them where another header names a kind.
        while (offset < next) {
            CJournalDamage damage;
            damage.offset = offset;
            damage.kind = count - offset >= kJournalEntryHeader ? bytes[offset + 8] : -1;
            const size_t claimed = scan.ClaimedEnd(offset);
            const size_t end = claimed != 0 && claimed < next && scan.NamesKind(offset) &&
                                       scan.NamesKind(claimed)
                                   ? claimed
                                   : next;
            damage.size = end - offset;
            damage.why = why;
            out.damaged.push_back(std::move(damage));
            offset = end;
            CJournalEntry entry;
            if (offset < next)
                scan.Intact(offset, entry, why);
        }
    }
    out.validLength = count - out.droppedBytes;
    return true;
}

std::string DescribeJournalDamage(const CJournalContents& journal)
{
    constexpr size_t kShown = 8;
    std::string text;
    for (size_t i = 0; i < journal.damaged.size() && i < kShown; ++i) {
        const CJournalDamage& d = journal.damaged[i];
        const char* name = d.kind >= 0 ? JournalKindName(static_cast<uint8_t>(d.kind)) : nullptr;
        const std::string what = name          ? EntryOfKind(name)
                                 : d.kind >= 0 ? StrPrintf("an entry of unknown kind %d", d.kind)
                                               : std::string("an entry");
        AppendPrintf(text, "%s%s at byte %llu, %llu byte%s: %s", text.empty() ? "" : "\n", what.c_str(),
                     static_cast<unsigned long long>(d.offset), static_cast<unsigned long long>(d.size),
                     d.size == 1 ? "" : "s", d.why.c_str());
    }
    if (journal.damaged.size() > kShown)
        AppendPrintf(text, "\nand %zu more", journal.damaged.size() - kShown);
    return text;
}

bool ReadJournalFile(const std::string& path, CJournalContents& out, std::string& error,
                     std::vector<uint8_t>* bytesOut)
{
    const int fd = OpenRegularFile(path, O_RDONLY, 0, error);
    if (fd < 0)
        return false;
    struct stat st;
    const char* fault = nullptr;
    if (::fstat(fd, &st) != 0)
        fault = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        fault = "not a regular file";
    else if (static_cast<uint64_t>(st.st_size) > kMaxJournalFile)
        fault = "the file is too large for a journal";
    if (fault) {
        error = fault;
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    bytes.resize(got);
    const bool ok = ReadJournal(bytes.data(), bytes.size(), out, error);
    if (bytesOut)
        bytesOut->swap(bytes);
    return ok;
}
