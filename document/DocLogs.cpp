#include "document/DocLogs.h"

#include "document/DocumentFile.h"

void CDocLogs::AppendReceived(std::unique_ptr<CPkt> packet, CRcvLog record)
{
    m_lists[kReceiveLog].push_back(std::move(packet));
    m_rcvRecords.push_back(std::move(record));
}

uint64_t CDocLogs::AppendSent(std::unique_ptr<CPkt> packet, CSendLog record)
{
    m_lists[kSendLog].push_back(std::move(packet));
    m_sendRecords.push_back(std::move(record));
    return m_sendRecords.back().m_id;
}

void CDocLogs::AppendIbRef(std::unique_ptr<CPkt> packet)
{
    m_lists[kIbQueue].push_back(std::move(packet));
}

void CDocLogs::Erase(int list, size_t row)
{
    if (list < 0 || list >= kLogCount || row >= m_lists[list].size())
        return;
    const auto at = [row](auto& deque) { return deque.begin() + static_cast<std::ptrdiff_t>(row); };
    if (list == kReceiveLog && row < m_rcvRecords.size())
        m_rcvRecords.erase(at(m_rcvRecords));
    else if (list == kSendLog && row < m_sendRecords.size())
        m_sendRecords.erase(at(m_sendRecords));
    m_lists[list].erase(at(m_lists[list]));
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
}

void CDocLogs::ClearAll()
{
    for (int i = 0; i < kLogCount; ++i)
        Clear(i);
}

CSendLog* CDocLogs::FindSendRecord(uint64_t id)
{
    const int i = FindSendLogRecord(m_sendRecords, id);
    return i < 0 ? nullptr : &m_sendRecords[static_cast<size_t>(i)];
}

int CDocLogs::ApplySysResponse(const CSysResponsePkt& response, bool& changed)
{
    return ::ApplySysResponse(m_sendRecords, response, changed);
}

void CDocLogs::LendFileData(CDocumentFileData& data)
{
    // A deque moves without copying its packets.
    data.receiveLog = std::move(m_lists[kReceiveLog]);
    data.rcvLogRecords = std::move(m_rcvRecords);
    data.sendLog = std::move(m_lists[kSendLog]);
    data.sendLogRecords = std::move(m_sendRecords);
}

void CDocLogs::TakeFileData(CDocumentFileData& data)
{
    m_lists[kReceiveLog] = std::move(data.receiveLog);
    m_rcvRecords = std::move(data.rcvLogRecords);
    m_lists[kSendLog] = std::move(data.sendLog);
    m_sendRecords = std::move(data.sendLogRecords);
}
