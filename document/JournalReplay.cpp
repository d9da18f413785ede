#include "document/JournalReplay.h"

#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"

namespace {

bool ChangesLogs(const CJournalEntry& e)
{
    switch (e.kind) {
    case JournalKind::Received: {
        const uint8_t type = e.packet[1];
        return IsObTrafficType(type) || type == CSysResponsePkt::kType;
    }
    case JournalKind::Submitted:
    case JournalKind::SendRecord:
    case JournalKind::Erased:
    case JournalKind::Cleared:
        return true;
    case JournalKind::IbQueueCleared:
    case JournalKind::Acked:
    case JournalKind::Begin:
        break;
    }
    return false;
}

std::unique_ptr<CPkt> PacketOf(const CJournalEntry& e)
{
    const auto length = static_cast<uint32_t>(e.packet.size());
    return CreatePacket(length, e.packet.data(), e.packet[1]);
}

// As Edit > Delete does it: the packet, and its record when there is one.
template <class Records>
bool EraseAt(PacketList& list, Records& records, uint32_t index)
{
    if (index >= list.size())
        return false;
    list.erase(list.begin() + index);
    if (index < records.size())
        records.erase(records.begin() + index);
    return true;
}

bool Apply(const CJournalEntry& e, CDocumentFileData& d)
{
    switch (e.kind) {
    case JournalKind::Received: {
        const uint8_t type = e.packet[1];
        if (IsObTrafficType(type)) {
            d.receiveLog.push_back(PacketOf(e));
            d.rcvLogRecords.emplace_back(e.time);
            return true;
        }
        if (type == CSysResponsePkt::kType) {
            const CSysResponsePkt response(static_cast<uint32_t>(e.packet.size()), e.packet.data());
            bool changed = false;
            return ApplySysResponse(d.sendLogRecords, response, changed) >= 0 && changed;
        }
        return false;  // the IB Queue is not part of the document
    }
    case JournalKind::Submitted: {
        d.sendLog.push_back(PacketOf(e));
        // The record gets an identity of its own in this program, as a
        // loaded one does.
        CSendLog record = e.record;
        record.m_id = CSendLog().m_id;
        d.sendLogRecords.push_back(record);
        d.mhaRefNum = e.nextMhaRefNum;
        return true;
    }
    case JournalKind::SendRecord: {
        if (e.index >= d.sendLogRecords.size())
            return false;
        CSendLog& r = d.sendLogRecords[e.index];
        const uint64_t id = r.m_id;
        r = e.record;
        r.m_id = id;
        return true;
    }
    case JournalKind::Erased:
        return e.list == 0 ? EraseAt(d.receiveLog, d.rcvLogRecords, e.index)
                           : EraseAt(d.sendLog, d.sendLogRecords, e.index);
    case JournalKind::Cleared:
        if (e.list == 0) {
            d.receiveLog.clear();
            d.rcvLogRecords.clear();
        } else {
            d.sendLog.clear();
            d.sendLogRecords.clear();
        }
        return true;
    case JournalKind::IbQueueCleared:
    case JournalKind::Acked:
    case JournalKind::Begin:
        break;
    }
    return false;
}

} // namespace

CJournalCounts CountJournal(const CJournalContents& journal)
{
    CJournalCounts counts;
    for (const CJournalEntry& e : journal.entries) {
        if (!ChangesLogs(e))
            continue;
        ++counts.changes;
        if (e.kind == JournalKind::Received && IsObTrafficType(e.packet[1]))
            ++counts.packetsReceived;
        else if (e.kind == JournalKind::Submitted)
            ++counts.submissions;
    }
    return counts;
}

size_t ReplayJournal(const CJournalContents& journal, CDocumentFileData& data)
{
    size_t applied = 0;
    for (const CJournalEntry& e : journal.entries)
        applied += Apply(e, data) ? 1 : 0;
    return applied;
}

std::vector<CJournalEntry> UnacknowledgedPackets(const CJournalContents& journal)
{
    // Each Acked entry names the Received entries it covers by their CRCs;
    // equal CRCs are those of equal entries, which are told apart by order.
    std::vector<const CJournalEntry*> open;
    for (const CJournalEntry& e : journal.entries) {
        if (e.kind == JournalKind::Received) {
            open.push_back(&e);
            continue;
        }
        if (e.kind != JournalKind::Acked)
            continue;
        for (const uint32_t crc : e.acked)
            for (auto it = open.begin(); it != open.end(); ++it)
                if ((*it)->crc == crc) {
                    open.erase(it);
                    break;
                }
    }
    std::vector<CJournalEntry> packets;
    for (const CJournalEntry* e : open)
        packets.push_back(*e);
    return packets;
}
