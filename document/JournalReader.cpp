#include "document/JournalReader.h"

#include "document/Crc32.h"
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
constexpr size_t kBeginPayload = 4 + 1 + 1 + 8 + 8 + 4 + 4;

uint32_t Dword(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A packet record (length (2), bytes) that must end the payload or be
// followed by exactly `after` bytes.
bool TakePacket(CArchive& ar, size_t after, std::vector<uint8_t>& packet)
{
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

bool ParseBegin(const uint8_t* p, size_t n, CJournalBase& base)
{
    if (n != kBeginPayload || std::memcmp(p, kMagic, sizeof kMagic) != 0 || p[4] != kJournalVersion ||
        p[5] > 1)
        return false;
    base.hasFile = p[5] == 1;
    base.fileSize = Dword(p + 6) | static_cast<uint64_t>(Dword(p + 10)) << 32;
    base.fileMtimeSec = static_cast<int64_t>(Dword(p + 14) | static_cast<uint64_t>(Dword(p + 18)) << 32);
    base.fileMtimeNsec = Dword(p + 22);
    base.started = Dword(p + 26);
    return true;
}

// The entry at offset: its size, or 0 with why set when it is torn or
// damaged.
size_t NextEntry(const uint8_t* bytes, size_t count, size_t offset, JournalKind& kind,
                 const uint8_t*& payload, size_t& payloadSize, std::string& why)
{
    const size_t left = count - offset;
    const uint8_t* p = bytes + offset;
    if (left < kJournalEntryHeader) {
        why = StrPrintf("an entry cut short at byte %zu (%zu of its %zu header bytes)", offset, left,
                        kJournalEntryHeader);
        return 0;
    }
    const uint32_t length = Dword(p + 4);
    if (length > kJournalMaxPayload) {
        why = StrPrintf("the entry at byte %zu claims %u bytes", offset, length);
        return 0;
    }
    if (left - kJournalEntryHeader < length) {
        why = StrPrintf("an entry cut short at byte %zu (%zu of its %zu bytes)", offset, left,
                        kJournalEntryHeader + length);
        return 0;
    }
    if (Crc32(p + 4, 5 + length) != Dword(p)) {
        why = StrPrintf("the entry at byte %zu fails its checksum", offset);
        return 0;
    }
    kind = static_cast<JournalKind>(p[8]);
    payload = p + kJournalEntryHeader;
    payloadSize = length;
    return kJournalEntryHeader + length;
}

} // namespace

bool ReadJournal(const uint8_t* bytes, size_t count, CJournalContents& out, std::string& error)
{
    out = CJournalContents();
    JournalKind kind{};
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    std::string why;
    size_t offset = NextEntry(bytes, count, 0, kind, payload, payloadSize, why);
    if (offset == 0) {
        error = "not a receive journal: " + why;
        return false;
    }
    if (kind != JournalKind::Begin || !ParseBegin(payload, payloadSize, out.base)) {
        error = "not a receive journal of this version: its first entry is not its beginning";
        return false;
    }
    while (offset < count) {
        const size_t size = NextEntry(bytes, count, offset, kind, payload, payloadSize, why);
        CJournalEntry entry;
        if (size != 0 && !ParsePayload(kind, payload, payloadSize, entry))
            why = StrPrintf("the entry at byte %zu (kind %u) is not one this program writes", offset,
                            static_cast<unsigned>(kind));
        else if (size != 0) {
            entry.crc = Dword(bytes + offset);
            out.entries.push_back(std::move(entry));
            offset += size;
            continue;
        }
        out.damage = why;
        out.droppedBytes = count - offset;
        break;
    }
    out.validLength = offset;
    return true;
}

bool ReadJournalFile(const std::string& path, CJournalContents& out, std::string& error)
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
    return ReadJournal(bytes.data(), bytes.size(), out, error);
}
