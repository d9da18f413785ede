/*
 * Formats a received packet's arrival time and stores or loads it, keeping the old time when a
 * read fails.
 */
#include "document/RcvLog.h"

#include "document/LogTime.h"
#include "packets/Archive.h"

std::string CRcvLog::GetTimeText() const { return FormatLogTime(static_cast<std::time_t>(m_time)); }

void CRcvLog::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteDword(m_time);
        return;
    }
    uint32_t time = ar.ReadDword();
    if (ar.Ok())
        m_time = time;
}
