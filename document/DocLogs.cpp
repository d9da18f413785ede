/*
 * Keeps the packet lists and their record deques in step: a change to a list and its records is
 * finished first, and only then are the views told. Saving moves the Receive Log and Send Log out
 * and back in silence, while loading moves new ones in and resets both lists for the views.
 */
#include "document/DocLogs.h"

#include "document/DocViews.h"
#include "document/DocumentFile.h"

void CDocLogs::AppendReceived(std::unique_ptr<CPkt> packet, CRcvLog record)
{
    m_lists[kReceiveLog].push_back(std::move(packet));
    m_rcvRecords.push_back(std::move(record));
    TellAppended(kReceiveLog);
}

uint64_t CDocLogs::AppendSent(std::unique_ptr<CPkt> packet, CSendLog record)
{
    m_lists[kSendLog].push_back(std::move(packet));
    m_sendRecords.push_back(std::move(record));
    TellAppended(kSendLog);
    // Read from the stored record, because the parameter has been moved from.
    return m_sendRecords.back().m_id;
}

void CDocLogs::AppendIbRef(std::unique_ptr<CPkt> packet)
{
    m_lists[kIbQueue].push_back(std::move(packet));
    TellAppended(kIbQueue);
}

void CDocLogs::Erase(int list, size_t row)
{
    if (list < 0 || list >= kLogCount || row >= m_lists[list].size())
        return;
    const auto at = [row](auto& deque) { return deque.begin() + static_cast<std::ptrdiff_t>(row); };
    // Records can be fewer than packets: with 5 packets and 3 records, erasing row 4 removes only
    // the packet, row 1 removes both.
    if (list == kReceiveLog && row < m_rcvRecords.size())
        m_rcvRecords.erase(at(m_rcvRecords));
    else if (list == kSendLog && row < m_sendRecords.size())
        m_sendRecords.erase(at(m_sendRecords));
    m_lists[list].erase(at(m_lists[list]));
    TellReset(list);
}

void CDocLogs::Clear(int list)
{
    if (list < 0 || list >= kLogCount)
        return;
    m_lists[list].clear();
    if (list == kReceiveLog)
        m_rcvRecords.clear();
    else if (list == kSendLog)
        m_sendRecords.clear();
    TellReset(list);
}

void CDocLogs::ClearAll()
{
    for (int i = 0; i < kLogCount; ++i)
        Clear(i);
}

CSendLog* CDocLogs::FindSendRecord(uint64_t id)
{
    const int i = FindSendLogRecord(m_sendRecords, id);
    // The pointer survives later appends, as a deque's push_back keeps references valid, but must
    // not be kept across Erase or Clear.
    return i < 0 ? nullptr : &m_sendRecords[static_cast<size_t>(i)];
}

int CDocLogs::ApplySysResponse(const CSysResponsePkt& response, bool& changed)
{
    // The :: is needed to reach the free function, which this member's name hides.
    const int row = ::ApplySysResponse(m_sendRecords, response, changed);
    if (row >= 0 && changed)
        TellRowChanged(kSendLog, static_cast<size_t>(row));
    return row;
}

void CDocLogs::TellRowChanged(int list, size_t row)
{
    if (m_views && list >= 0 && list < kLogCount && row < m_lists[list].size())
        m_views->RowChanged(list, row);
}

void CDocLogs::TellAppended(int list)
{
    // The packet is already in the list, so the fifth one is reported as row 4; on an empty list
    // the subtraction would wrap.
    if (m_views)
        m_views->RowsAppended(list, m_lists[list].size() - 1, 1);
}

void CDocLogs::TellReset(int list)
{
    if (m_views)
        m_views->ListReset(list);
}

// Until ReturnFileData or TakeFileData runs, both logs here are moved-from and must not be relied
// on; the IB Queue stays.
void CDocLogs::LendFileData(CDocumentFileData& data)
{
    // A deque moves without copying its packets.
    data.receiveLog = std::move(m_lists[kReceiveLog]);
    data.rcvLogRecords = std::move(m_rcvRecords);
    data.sendLog = std::move(m_lists[kSendLog]);
    data.sendLogRecords = std::move(m_sendRecords);
}

void CDocLogs::ReturnFileData(CDocumentFileData& data)
{
    m_lists[kReceiveLog] = std::move(data.receiveLog);
    m_rcvRecords = std::move(data.rcvLogRecords);
    m_lists[kSendLog] = std::move(data.sendLog);
    m_sendRecords = std::move(data.sendLogRecords);
}

void CDocLogs::TakeFileData(CDocumentFileData& data)
{
    ReturnFileData(data);
    TellReset(kReceiveLog);
    TellReset(kSendLog);
}
