#include "document/JournalReplay.h"

#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"

#include <cstdint>
#include <iterator>
#include <utility>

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
    case JournalKind::SendRecordFromEnd:
    case JournalKind::ErasedFromEnd:
        return true;
    case JournalKind::IbQueueCleared:
    case JournalKind::Acked:
    case JournalKind::Begin:
    case JournalKind::MhaRefNum:
    case JournalKind::PortSettings:
    case JournalKind::OlderReceived:
    case JournalKind::OlderSubmitted:
        break;
    }
    return false;
}

// The counter and the port settings are the document's too.
bool ChangesSettings(const CJournalEntry& e)
{
    return e.kind == JournalKind::MhaRefNum || e.kind == JournalKind::PortSettings;
}

// Entries of the lists older than the file's: they lead the journal.
bool IsOlder(const CJournalEntry& e)
{
    return e.kind == JournalKind::OlderReceived || e.kind == JournalKind::OlderSubmitted;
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
    // The record list may be shorter than the packet list, so it gets a bound of its own.
    if (index < records.size())
        records.erase(records.begin() + index);
    return true;
}

// A row counted from the newest entry (0) of a list of size entries, as a
// row from the oldest; size when there is no such row.
uint32_t RowFromEnd(uint32_t fromEnd, size_t size)
{
    return fromEnd < size ? static_cast<uint32_t>(size - 1 - fromEnd) : UINT32_MAX;
}

bool SetSendRecord(std::deque<CSendLog>& records, uint32_t row, const CSendLog& record)
{
    if (row >= records.size())
        return false;
    CSendLog& r = records[row];
    const uint64_t id = r.m_id;
    r = record;
    r.m_id = id;
    return true;
}

bool EraseIn(CDocumentFileData& d, uint8_t list, uint32_t row)
{
    return list == 0 ? EraseAt(d.receiveLog, d.rcvLogRecords, row) : EraseAt(d.sendLog, d.sendLogRecords, row);
}

// Settings the file loader would mend are not taken from a journal either.
bool IsUsablePort(const CPortSettings& s)
{
    CDocumentFileData probe;
    probe.portNumber = s.portNumber;
    probe.baudRate = s.baudRate;
    probe.parity = s.parity;
    probe.stopBits = s.stopBits;
    probe.dataBits = s.dataBits;
    CDocumentFileReport report;
    MendPortSettings(probe, report);
    return report.mendedPortFields.empty();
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
    case JournalKind::SendRecord:
        return SetSendRecord(d.sendLogRecords, e.index, e.record);
    case JournalKind::SendRecordFromEnd:
        return SetSendRecord(d.sendLogRecords, RowFromEnd(e.index, d.sendLogRecords.size()), e.record);
    case JournalKind::Erased:
        return EraseIn(d, e.list, e.index);
    case JournalKind::ErasedFromEnd:
        return EraseIn(d, e.list, RowFromEnd(e.index, e.list == 0 ? d.receiveLog.size() : d.sendLog.size()));
    case JournalKind::Cleared:
        if (e.list == 0) {
            d.receiveLog.clear();
            d.rcvLogRecords.clear();
        } else {
            d.sendLog.clear();
            d.sendLogRecords.clear();
        }
        return true;
    case JournalKind::MhaRefNum:
        // 255 is "no number", never the counter's.
        if (e.nextMhaRefNum == 255)
            return false;
        d.mhaRefNum = e.nextMhaRefNum;
        return true;
    case JournalKind::PortSettings:
        if (!IsUsablePort(e.port))
            return false;
        d.portNumber = e.port.portNumber;
        d.baudRate = e.port.baudRate;
        d.parity = e.port.parity;
        d.stopBits = e.port.stopBits;
        d.dataBits = e.port.dataBits;
        return true;
    case JournalKind::IbQueueCleared:
    case JournalKind::Acked:
    case JournalKind::Begin:
    case JournalKind::OlderReceived:  // by COlderEntries
    case JournalKind::OlderSubmitted:
        break;
    }
    return false;
}

template <class List>
void Prepend(List& front, List& list)
{
    if (front.empty())
        return;
    front.insert(front.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    list = std::move(front);
    front.clear();
}

// The Older entries at the head of a journal, gathered and put in front of
// the lists in one step.
class COlderEntries {
public:
    void Take(const CJournalEntry& e)
    {
        if (e.kind == JournalKind::OlderReceived) {
            m_lists.receiveLog.push_back(PacketOf(e));
            m_lists.rcvLogRecords.emplace_back(e.time);
            return;
        }
        m_lists.sendLog.push_back(PacketOf(e));
        CSendLog record = e.record;
        record.m_id = CSendLog().m_id;
        m_lists.sendLogRecords.push_back(record);
    }
    void PutInFront(CDocumentFileData& d)
    {
        Prepend(m_lists.receiveLog, d.receiveLog);
        Prepend(m_lists.rcvLogRecords, d.rcvLogRecords);
        Prepend(m_lists.sendLog, d.sendLog);
        Prepend(m_lists.sendLogRecords, d.sendLogRecords);
    }

private:
    CDocumentFileData m_lists;  // only its lists
};

} // namespace

CJournalCounts CountJournal(const CJournalContents& journal)
{
    CJournalCounts counts;
    bool pastOlder = false;
    for (const CJournalEntry& e : journal.entries) {
        if (IsOlder(e) && !pastOlder) {
            ++counts.changes;
            ++(e.kind == JournalKind::OlderReceived ? counts.packetsReceived : counts.submissions);
            continue;
        }
        if (ChangesSettings(e))
            ++counts.changes;
        if (!ChangesLogs(e))
            continue;
        pastOlder = true;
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
    // The Older entries go in front of the file's entries before the first
    // change that needs the lists as they are; one found after it is out of
    // place.
    COlderEntries older;
    bool pastOlder = false;
    size_t applied = 0;
    for (const CJournalEntry& e : journal.entries) {
        if (IsOlder(e)) {
            if (!pastOlder) {
                older.Take(e);
                ++applied;
            }
            continue;
        }
        if (!pastOlder && ChangesLogs(e)) {
            older.PutInFront(data);
            pastOlder = true;
        }
        applied += Apply(e, data) ? 1 : 0;
    }
    if (!pastOlder)
        older.PutInFront(data);
    return applied;
}

std::vector<CJournalEntry> UnacknowledgedPackets(const CJournalContents& journal)
{
    // Each Acked entry names the Received entries it covers by their CRCs;
    // equal CRCs are those of equal entries, which are told apart by order.
    std::vector<const CJournalEntry*> open;
    // An earlier program noted no acknowledgments: of its packets only the
    // last may not have been told to the SC.
    const bool notesAcks = journal.base.version >= 2;
    for (const CJournalEntry& e : journal.entries) {
        if (!notesAcks)
            continue;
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
    // The last packet's acknowledgment, though written, may have been lost
    // on the line: the SC then sends it again too, and the program that
    // remembered it last is gone.
    for (auto it = journal.entries.rbegin(); it != journal.entries.rend(); ++it) {
        if (it->kind != JournalKind::Received)
            continue;
        if (open.empty() || open.back() != &*it)
            packets.push_back(*it);
        break;
    }
    return packets;
}
