/*
 * Merges the document's two logs into one list of capture records and writes it through
 * WriteCaptureFile. Each log is appended whole with its own direction, and one sort by time then
 * interleaves them.
 */
#include "capture/LogsCapture.h"

#include "document/VeltraxDoc.h"

#include <algorithm>

namespace {

template <typename Records>
void Append(std::vector<CaptureRecord>& out, const PacketList& list, const Records& records, uint8_t direction)
{
    int64_t time = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        // Past the end of the records the last time stays in force: times 100 and 105 for three
        // packets give 100, 105, 105. With no records at all it is 0.
        if (i < records.size())
            time = records[i].m_time;
        CaptureRecord r;
        r.seconds = time;
        r.direction = direction;
        const CPkt& p = *list[i];
        r.packet.assign(p.GetData(0), p.GetData(0) + p.GetLength());
        out.push_back(std::move(r));
    }
}

} // namespace

std::vector<CaptureRecord> LogsAsCapture(const PacketList& receiveLog, const std::deque<CRcvLog>& rcvRecords,
                                         const PacketList& sendLog, const std::deque<CSendLog>& sendRecords)
{
    std::vector<CaptureRecord> out;
    out.reserve(receiveLog.size() + sendLog.size());
    Append(out, receiveLog, rcvRecords, kFromSc);
    Append(out, sendLog, sendRecords, kToSc);
    // The order at equal seconds rests on the Receive Log being appended first and on the sort
    // being stable.
    std::stable_sort(out.begin(), out.end(),
                     [](const CaptureRecord& a, const CaptureRecord& b) { return a.seconds < b.seconds; });
    return out;
}

bool ExportLogsCapture(const CVeltraxDoc& doc, const std::string& path, std::string& error)
{
    return WriteCaptureFile(path,
                            LogsAsCapture(doc.GetLogs().List(kReceiveLog), doc.GetLogs().RcvRecords(),
                                          doc.GetLogs().List(kSendLog), doc.GetLogs().SendRecords()),
                            error);
}
