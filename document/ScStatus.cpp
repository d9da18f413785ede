#include "document/ScStatus.h"

#include "packets/ControlPackets.h"
#include "packets/Formatters.h"

CScStatus::CScStatus() = default;
CScStatus::~CScStatus() = default;

void CScStatus::Clear()
{
    m_gwyCount = 0;
    m_queuedIb = 0;
    m_prevQueuedIb = 0;
    m_satInView = 0;
    m_state = 0;
    m_valid = false;
    m_noAnswer = false;
}

void CScStatus::Update(const CStatusPkt& status)
{
    m_prevQueuedIb = m_queuedIb;
    m_state = status.GetState();
    m_queuedIb = status.GetQueuedIbMsgs();
    m_queuedOb = status.GetQueuedObMsgs();
    m_satInView = status.GetSatInView();
    m_gwyCount = status.GetGwyQuan();
    // The accessors yield 0 for entries a short packet does not hold.
    for (int i = 0; i < m_gwyCount; ++i)
        m_gwyIds[i] = status.GetGwyId(i);
    m_valid = true;
    m_noAnswer = false;
}

const char* CScStatus::GetStateName(uint8_t state)
{
    if (state == 0)
        return "Idle";
    if (state <= 3)
        return "Sending";
    if (state <= 6)
        return "Receiving";
    return "Testing";
}

std::string CScStatus::GetStatusText() const
{
    // Once the SC has stopped answering, what it said last is not shown as
    // if it were current: the state says so.
    if (m_noAnswer && (!m_valid || m_satInView == 0))
        return "Status No answer";
    if (!m_valid)
        return {};
    if (m_satInView == 0)
        return "No Satellite in view";
    std::string text = StrPrintf("Sat %d     Gwy ", m_satInView);
    for (int i = 0; i < m_gwyCount; ++i)
        AppendPrintf(text, "%3d ", m_gwyIds[i]);
    text += "     Status ";
    text += m_noAnswer ? "No answer" : GetStateName(m_state);
    return text;
}
