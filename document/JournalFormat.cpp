#include "document/JournalFormat.h"

#include "document/Crc32.h"
#include "packets/Archive.h"
#include "platform/Files.h"

#include <sys/stat.h>

namespace {

constexpr uint8_t kMagic[4] = {'C', 'R', 'V', 'J'};

void PutPacket(CArchive& ar, const uint8_t* packet, uint32_t length)
{
    ar.WriteWord(static_cast<uint16_t>(length));
    ar.WriteBytes(packet, length);
}

void PutRecord(CArchive& ar, const CSendLog& record)
{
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
    const int64_t sec = ns / 1000000000 - (ns % 1000000000 < 0 ? 1 : 0);
    base.fileMtimeSec = sec;
    base.fileMtimeNsec = static_cast<uint32_t>(ns - sec * 1000000000);
    return base;
}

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
    }
    return nullptr;
}

std::vector<uint8_t> EncodeJournalEntry(JournalKind kind, const std::vector<uint8_t>& payload)
{
    CArchive ar;
    ar.WriteDword(0);  // the CRC, below
    ar.WriteDword(static_cast<uint32_t>(payload.size()));
    ar.WriteByte(static_cast<uint8_t>(kind));
    ar.WriteBytes(payload.data(), payload.size());
    std::vector<uint8_t> bytes = ar.TakeBuffer();
    const uint32_t crc = Crc32(bytes.data() + 4, bytes.size() - 4);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(crc >> (8 * i));
    return bytes;
}

std::vector<uint8_t> EncodeJournalBegin(const CJournalBase& base)
{
    CArchive ar;
    ar.WriteBytes(kMagic, sizeof kMagic);
    ar.WriteByte(base.version);
    ar.WriteByte(base.hasFile ? 1 : 0);
    ar.WriteDword(static_cast<uint32_t>(base.fileSize));
    ar.WriteDword(static_cast<uint32_t>(base.fileSize >> 32));
    const auto sec = static_cast<uint64_t>(base.fileMtimeSec);
    ar.WriteDword(static_cast<uint32_t>(sec));
    ar.WriteDword(static_cast<uint32_t>(sec >> 32));
    ar.WriteDword(base.fileMtimeNsec);
    ar.WriteDword(base.started);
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
    PutPacket(ar, packet, length);
    PutRecord(ar, record);
    ar.WriteByte(nextMhaRefNum);
    return ar.TakeBuffer();
}

std::vector<uint8_t> EncodeJournalSendRecord(uint32_t index, const CSendLog& record)
{
    CArchive ar;
    ar.WriteDword(index);
    PutRecord(ar, record);
    return ar.TakeBuffer();
}

std::vector<uint8_t> EncodeJournalErased(uint8_t list, uint32_t index)
{
    CArchive ar;
    ar.WriteByte(list);
    ar.WriteDword(index);
    return ar.TakeBuffer();
}

std::vector<uint8_t> EncodeJournalCleared(uint8_t list)
{
    CArchive ar;
    ar.WriteByte(list);
    return ar.TakeBuffer();
}
