// The document's SC text commands: queries and settings into the send queue,
// and the read phase the parameter, monitor and mail flows share.

#include "document/VeltraxDoc.h"

#include "packets/ParamPackets.h"
#include "params/ScQueries.h"

void CVeltraxDoc::QueueQueries(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        m_sendQueue.push_back(std::make_unique<CFunctionCmdPkt>(kDteStart, FunctionText::Query, text));
}

void CVeltraxDoc::QueueSetting(std::string_view text)
{
    m_sendQueue.push_back(std::make_unique<CFunctionCmdPkt>(kDteStart, FunctionText::Setting, text));
}

void CVeltraxDoc::QueueDefaultsQueries()
{
    QueueQueries(DefaultsQueries());
}

void CVeltraxDoc::QueueParamQueries()
{
    QueueQueries(ParamQueries());
}

void CVeltraxDoc::QueueMonitorQueries()
{
    QueueQueries(MonitorQueries(m_scParams.m_dualPort));
}

void CVeltraxDoc::QueueVersionQuery()
{
    QueueQueries({VersionQuery()});
}

void CVeltraxDoc::QueuePortQuery()
{
    QueueQueries({PortQuery()});
}

bool CVeltraxDoc::ReadFromSc(std::string_view caption, const std::vector<std::string>& queries)
{
    // The poll restarts after the queries, so its status request follows
    // them and its period starts afresh.
    m_ui.StopTimer(kPollTimer);
    QueueQueries(queries);
    m_ui.StartTimer(kPollTimer, kPollPeriodMs);
    OnPollTimer();

    // Every packet now waiting counts: those queued before the command too.
    const int total = static_cast<int>(m_sendQueue.size());
    if (m_progressDlg.RunProgress(caption, total))
        return true;
    // Cancelled (also the way out when the SC stopped acknowledging): the
    // whole send queue goes, packets queued before the command included.
    ClearSendQueue();
    return false;
}
