// Any bytes as a receive journal, read from memory and from a file: both
// agree; Begin, the intact entries, the damaged parts and the torn tail
// account for every byte, in order; the entries written out again read back
// as the same entries; and made again on an empty document and on one with
// entries of its own, they leave its lists parallel and a document file
// that loads again.

#include "document/DocumentFile.h"
#include "document/JournalReader.h"
#include "document/JournalReplay.h"
#include "packets/Archive.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint8_t> Payload(const CJournalEntry& e)
{
    const auto length = static_cast<uint32_t>(e.packet.size());
    switch (e.kind) {
    case JournalKind::Received:
        return EncodeJournalReceived(e.time, e.packet.data(), length);
    case JournalKind::Submitted:
        return EncodeJournalSubmitted(e.packet.data(), length, e.record, e.nextMhaRefNum);
    case JournalKind::SendRecord:
    case JournalKind::SendRecordFromEnd:
        return EncodeJournalSendRecord(e.index, e.record);
    case JournalKind::Erased:
    case JournalKind::ErasedFromEnd:
        return EncodeJournalErased(e.list, e.index);
    case JournalKind::Cleared:
        return EncodeJournalCleared(e.list);
    case JournalKind::MhaRefNum:
        return EncodeJournalMhaRefNum(e.nextMhaRefNum);
    case JournalKind::PortSettings:
        return EncodeJournalPortSettings(e.port);
    case JournalKind::OlderReceived:
        return EncodeJournalReceived(e.time, e.packet.data(), length);
    case JournalKind::OlderSubmitted:
        return EncodeJournalOlderSubmitted(e.packet.data(), length, e.record);
    case JournalKind::Acked:
        return EncodeJournalAcked(e.acked);
    case JournalKind::IbQueueCleared:
    case JournalKind::Begin:
        break;
    }
    return {};
}

// Puts the Begin entry made from base first, then the entries in their order, giving a whole
// journal that ReadJournal can take from memory.
std::vector<uint8_t> Write(const CJournalContents& c)
{
    std::vector<uint8_t> out = EncodeJournalEntry(JournalKind::Begin, EncodeJournalBegin(c.base));
    for (const CJournalEntry& e : c.entries) {
        const std::vector<uint8_t> entry = EncodeJournalEntry(e.kind, Payload(e));
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

bool SameEntries(const CJournalContents& a, const CJournalContents& b)
{
    if (a.entries.size() != b.entries.size() || !a.base.SameFile(b.base) || a.base.started != b.base.started)
        return false;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const CJournalEntry& x = a.entries[i];
        const CJournalEntry& y = b.entries[i];
        // Kinds are compared first, so both payloads come from the same case. Packets are compared
        // separately because Payload leaves them out for kinds such as Erased.
        if (x.kind != y.kind || x.packet != y.packet || Payload(x) != Payload(y))
            return false;
    }
    return true;
}

bool ReadFromFile(const uint8_t* data, size_t size, CJournalContents& out)
{
    // One memory file serves every input of the process. Cutting it to zero first matters: a
    // 10-byte input after a 50-byte one would otherwise be read with 40 stale bytes behind it.
    static const int fd = ::memfd_create("fuzz.journal", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    std::string error;
    const bool ok = ReadJournalFile("/proc/self/fd/" + std::to_string(fd), out, error);
    if (!ok && error.empty())
        std::abort();
    return ok;
}

void ExpectParallel(const CDocumentFileData& d)
{
    if (d.receiveLog.size() != d.rcvLogRecords.size() || d.sendLog.size() != d.sendLogRecords.size())
        std::abort();
}

// The document saved to bytes loads again, with every packet.
void ExpectLoads(CDocumentFileData& d)
{
    CArchive out;
    SerializeDocumentFile(out, d);
    const std::vector<uint8_t> bytes = out.TakeBuffer();
    CArchive in(bytes.data(), bytes.size());
    CDocumentFileData loaded;
    SerializeDocumentFile(in, loaded);
    if (!in.Ok() || loaded.receiveLog.size() != d.receiveLog.size() ||
        loaded.sendLog.size() != d.sendLog.size())
        std::abort();
}

// Begin, then the entries and the damaged parts in the order of the file
// without a gap, then the torn tail.
void ExpectAccounted(const CJournalContents& c, const uint8_t* data, size_t size)
{
    uint64_t at = 9 + (data[4] | data[5] << 8 | data[6] << 16 | static_cast<uint64_t>(data[7]) << 24);
    size_t entry = 0, damage = 0;
    while (entry < c.entries.size() || damage < c.damaged.size()) {
        if (entry < c.entries.size() && c.entries[entry].offset == at) {
            if (!StoredPacketFault(c.entries[entry].packet.data(), c.entries[entry].packet.size()).empty() &&
                !c.entries[entry].packet.empty())
                std::abort();
            at += c.entries[entry++].size;
        } else if (damage < c.damaged.size() && c.damaged[damage].offset == at && c.damaged[damage].size > 0) {
            at += c.damaged[damage++].size;
        } else {
            std::abort();
        }
    }
    if (at != c.validLength || c.validLength + c.droppedBytes != size)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CJournalContents read;
    std::string error;
    const bool ok = ReadJournal(data, size, read, error);
    CJournalContents fromFile;
    if (ReadFromFile(data, size, fromFile) != ok)
        std::abort();
    if (!ok) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (!SameEntries(read, fromFile) || fromFile.damaged.size() != read.damaged.size())
        std::abort();
    ExpectAccounted(read, data, size);
    const std::vector<uint8_t> written = Write(read);
    CJournalContents again;
    if (!ReadJournal(written.data(), written.size(), again, error) || again.droppedBytes != 0 ||
        !again.damaged.empty() || !SameEntries(read, again))
        std::abort();

    const CJournalCounts counts = CountJournal(read);
    if (counts.packetsReceived + counts.submissions > counts.changes || counts.changes > read.entries.size())
        std::abort();
    CDocumentFileData empty;
    ReplayJournal(read, empty);
    ExpectParallel(empty);
    ExpectLoads(empty);
    // A document with entries of its own, as a recovery meets it (loaded
    // from a file, so their packets are whole).
    CDocumentFileData some;
    const uint8_t message[13] = {0x05, 0x0D, 13, 0, 0, 130, 1, 2, 3, 4, 5, 0, 0};
    auto whole = [&] {
        auto packet = std::make_unique<CPkt>(13, message);
        packet->SetChecksum();
        return packet;
    };
    for (int i = 0; i < 3; ++i) {
        some.receiveLog.push_back(whole());
        some.rcvLogRecords.emplace_back(0u);
        some.sendLog.push_back(whole());
        some.sendLogRecords.emplace_back(static_cast<uint8_t>(i), 2);
    }
    ReplayJournal(read, some);
    ExpectParallel(some);
    ExpectLoads(some);
    return 0;
}
