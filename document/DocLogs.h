#pragma once
// CDocLogs: the document's three packet lists and the records that run
// parallel to two of them.
//
// The Receive Log (each packet with a CRcvLog: when it arrived), the Send Log
// (each packet with a CSendLog: its reference, acceptance and delivery) and
// the IB Queue (the SC's inbound references, no records). Packets and their
// records are added, removed and cleared together here and nowhere else.
//
// A document file written by an older program may hold fewer records than
// packets; a packet without its record is shown and kept as it is.
//
// Every change of a list is told to the views as it happens (CDocViews):
// appended packets as RowsAppended, an erase, a clear or lists taken from a
// file as ListReset, a Send Log record that took a delivery notification (or
// one the document marked, TellRowChanged) as RowChanged.

#include "document/RcvLog.h"
#include "document/SendLog.h"
#include "packets/PacketList.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

struct CDocumentFileData;
class CDocViews;
class CSysResponsePkt;

// The lists by index.
constexpr int kReceiveLog = 0;
constexpr int kSendLog = 1;
constexpr int kIbQueue = 2;
constexpr int kLogCount = 3;

class CDocLogs {
public:
    // views (nullptr: none) hears of every change and must outlive the logs.
    explicit CDocLogs(CDocViews* views = nullptr) : m_views(views) {}

    // A packet the SC delivered, with the time it arrived.
    void AppendReceived(std::unique_ptr<CPkt> packet, CRcvLog record = CRcvLog());
    // A copy of a submission, with its record; the record's identity.
    uint64_t AppendSent(std::unique_ptr<CPkt> packet, CSendLog record);
    // One of the SC's inbound references.
    void AppendIbRef(std::unique_ptr<CPkt> packet);

    // The packet at row of list and its record; rows outside the list are
    // ignored.
    void Erase(int list, size_t row);
    // Every packet of the list and its records.
    void Clear(int list);
    void ClearAll();

    // The packet at row (row < Count(list)).
    const CPkt& At(int list, size_t row) const { return *m_lists[list][row]; }
    size_t Count(int list) const { return m_lists[list].size(); }
    const PacketList& List(int list) const { return m_lists[list]; }

    const std::deque<CRcvLog>& RcvRecords() const { return m_rcvRecords; }
    const std::deque<CSendLog>& SendRecords() const { return m_sendRecords; }
    // The Send Log record with this identity (CSendLog::m_id), or nullptr.
    CSendLog* FindSendRecord(uint64_t id);
    // A delivery notification applied to the Send Log's records; the row
    // changed or -1 (ApplySysResponse).
    int ApplySysResponse(const CSysResponsePkt& response, bool& changed);
    // The record at row of list was changed through FindSendRecord (accepted
    // or refused): the views hear of it.
    void TellRowChanged(int list, size_t row);

    // The Receive Log and the Send Log with their records, moved into the
    // file layer's record and back. Lending tells nothing: the lists are
    // either returned as they were (ReturnFileData, after a save) or replaced
    // (TakeFileData: a file read or a journal replayed; both lists reset).
    void LendFileData(CDocumentFileData& data);
    void ReturnFileData(CDocumentFileData& data);
    void TakeFileData(CDocumentFileData& data);

private:
    void TellAppended(int list);
    void TellReset(int list);

    CDocViews* m_views = nullptr;
    PacketList m_lists[kLogCount];
    std::deque<CRcvLog> m_rcvRecords;
    std::deque<CSendLog> m_sendRecords;
};
