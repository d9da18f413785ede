/*
 * Tracks what became of each submitted packet, from its acceptance to the acknowledgments that
 * come back. ApplySysResponse picks the record a response belongs to, and ApplyResponse does the
 * matching and stores the outcome that the text functions show. A gateway's response also brings
 * the number by which later recipient responses are matched. Serialize stores and loads all of
 * this except the record id, which each program run hands out afresh.
 */
#include "document/SendLog.h"

#include "document/LogTime.h"
#include "packets/Archive.h"
#include "packets/Formatters.h"

#include <atomic>

namespace {

// Statuses that report a failed delivery; 15 reports success.
bool IsNackStatus(uint8_t status) { return status == 0 || status == 1 || status == 10; }
constexpr uint8_t kAckStatus = 15;
// The diag_code that comes with a negative acknowledgment but names no error.
constexpr uint8_t kNoErrorDiag = 112;

// The stored accepted word.
constexpr uint32_t kStoredWaiting = 0;
constexpr uint32_t kStoredAccepted = 1;
constexpr uint32_t kStoredRefused = 2;

// Ids start at 1, and the atomic counter gives threads different ones.
uint64_t NextRecordId()
{
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

} // namespace

const char* AckLevelName(uint8_t level)
{
    static const char* const names[] = {"None", "Gwy Nack", "Gwy Ack", "Recipient Nack",
                                        "Recipient Ack"};
    return level < 5 ? names[level] : "(Undefined)";
}

const char* OriginName(uint8_t origin)
{
    static const char* const names[] = {"Satellite", "Gwy", "Recipient", "SC"};
    return origin < 4 ? names[origin] : "(Undefined)";
}

CSendLog::CSendLog() : CSendLog(0, 0) {}

CSendLog::CSendLog(uint8_t mhaRef, uint8_t ackLevel, uint32_t time)
    : m_accepted(false), m_time(time), m_notified(false), m_ackMask(0),
      m_gwyRefNum(0), m_diagCode(0), m_status(0), m_originId(0), m_origin(0),
      m_ackLevel(ackLevel), m_mhaRef(mhaRef)
{
    m_id = NextRecordId();
}

bool CSendLog::MarkAccepted(uint8_t ref)
{
    if (ref != m_mhaRef)
        return false;
    m_accepted = true;
    return true;
}

bool CSendLog::ApplyResponse(const CSysResponseFields& r, bool* changed)
{
    // Cleared before any return, so a response that does not match leaves it false.
    if (changed)
        *changed = false;
    if (!r.complete)
        return false;
    switch (r.origin) {
    case 0:  // Satellite
    case 3:  // SC
        if (m_mhaRef != r.mhaRefNum)
            return false;
        break;
    case 1:  // Gwy: the gateway gives the submission its own number
        if (m_mhaRef != r.mhaRefNum)
            return false;
        if (m_gwyRefNum != r.gwyRefNum) {
            // Taken even when the status below is not recorded, since recipient responses are
            // matched by this number.
            m_gwyRefNum = r.gwyRefNum;
            if (changed)
                *changed = true;
        }
        break;
    case 2:  // Recipient: known only by the gateway's number
        if (m_gwyRefNum != r.gwyRefNum)
            return false;
        break;
    default:
        return false;
    }

    // A recipient's status 15 counts only with bit 0 of ackMask set: mask 3 is recorded, mask 2 is
    // not. From other origins the mask does not matter. A status outside 0, 1, 10 and 15 still
    // matches but records nothing.
    bool record = IsNackStatus(r.status) ||
                  (r.status == kAckStatus && !(r.origin == 2 && !(r.ackMask & 1)));
    if (record) {
        // Compared before the fields are overwritten. The m_notified test makes a first response
        // count as a change even when its values are all 0, like those of a new record.
        bool differs = !m_notified || m_origin != r.origin || m_originId != r.originId ||
                       m_status != r.status || m_diagCode != r.diagCode || m_ackMask != r.ackMask;
        m_notified = true;
        m_origin = r.origin;
        m_originId = r.originId;
        m_status = r.status;
        m_diagCode = r.diagCode;
        m_ackMask = r.ackMask;
        // Only ever raised here, so a change of the gateway number noted above is not lost.
        if (changed && differs)
            *changed = true;
    }
    // True means the response belongs to this record, not that something was stored.
    return true;
}

std::string CSendLog::GetTimeText() const { return FormatLogTime(static_cast<std::time_t>(m_time)); }

std::string CSendLog::GetRequestAckText() const { return AckLevelName(m_ackLevel); }

std::string CSendLog::GetReceiveAckText() const
{
    // A refusal shows only until a response has been recorded; from then on the response's text
    // takes its place.
    if (!m_notified)
        return m_refused ? "Refused" : std::string();
    std::string text = OriginName(m_origin);
    // Origin 1 with status 10 reads "Gwy Nack", with status 15 "Gwy Ack"; another status, possible
    // in a loaded record, leaves the origin alone.
    if (IsNackStatus(m_status))
        text += " Nack";
    else if (m_status == kAckStatus)
        text += " Ack";
    return text;
}

std::string CSendLog::GetErrorCodeText() const
{
    if (m_notified && IsNackStatus(m_status) && m_diagCode != kNoErrorDiag)
        return StrPrintf("%d", m_diagCode);
    return {};
}

void CSendLog::Serialize(CArchive& ar)
{
    // Both branches must keep the same field order and widths: two dwords, seven bytes, a word and
    // a dword, 21 bytes in all.
    if (ar.IsStoring()) {
        ar.WriteDword(m_accepted ? kStoredAccepted : m_refused ? kStoredRefused : kStoredWaiting);
        ar.WriteDword(m_notified ? 1 : 0);
        ar.WriteByte(m_ackLevel);
        ar.WriteByte(m_ackMask);
        ar.WriteByte(m_diagCode);
        ar.WriteByte(m_mhaRef);
        ar.WriteByte(m_origin);
        ar.WriteByte(m_originId);
        ar.WriteByte(m_status);
        ar.WriteWord(m_gwyRefNum);
        ar.WriteDword(m_time);
        return;
    }
    // Read everything first so that a record cut short changes nothing.
    const uint32_t acceptedWord = ar.ReadDword();
    bool notified = ar.ReadDword() != 0;
    uint8_t ackLevel = ar.ReadByte();
    uint8_t ackMask = ar.ReadByte();
    uint8_t diagCode = ar.ReadByte();
    uint8_t mhaRef = ar.ReadByte();
    uint8_t origin = ar.ReadByte();
    uint8_t originId = ar.ReadByte();
    uint8_t status = ar.ReadByte();
    uint16_t gwyRefNum = ar.ReadWord();
    uint32_t time = ar.ReadDword();
    if (!ar.Ok())
        return;
    m_refused = acceptedWord == kStoredRefused;
    // A word other than 0 and 2 loads as accepted, not just the 1 written above.
    m_accepted = acceptedWord != kStoredWaiting && !m_refused;
    m_notified = notified;
    m_ackLevel = ackLevel;
    m_ackMask = ackMask;
    m_diagCode = diagCode;
    m_mhaRef = mhaRef;
    m_origin = origin;
    m_originId = originId;
    m_status = status;
    m_gwyRefNum = gwyRefNum;
    m_time = time;
}

int FindSendLogRecord(const std::deque<CSendLog>& records, uint64_t id)
{
    // Searches from the newest back. The test comes before the decrement, so index 0 is reached
    // and an empty list is skipped without the unsigned index wrapping.
    for (size_t i = records.size(); i-- > 0;)
        if (records[i].m_id == id)
            return static_cast<int>(i);
    return -1;
}

int ApplySysResponse(std::deque<CSendLog>& records, const CSysResponseFields& response, bool& changed)
{
    changed = false;
    // The newest record the response names, preferring one the SC took: a
    // probe on a copy finds it without touching the others.
    int newest = -1;
    int target = -1;
    // If record 2 does not match, 1 matches unaccepted and 0 matches accepted, newest becomes 1
    // and target 0, which wins. The search stops at the first accepted match.
    for (size_t i = records.size(); i-- > 0 && target < 0;) {
        CSendLog probe = records[i];
        if (!probe.ApplyResponse(response))
            continue;
        if (newest < 0)
            newest = static_cast<int>(i);
        if (records[i].m_accepted)
            target = static_cast<int>(i);
    }
    // No accepted record matched: the newest match is used, if there is one.
    if (target < 0)
        target = newest;
    if (target < 0)
        return -1;
    // Applied again to the record itself, as the probe changed only a copy; this call also sets
    // changed.
    records[target].ApplyResponse(response, &changed);
    return target;
}
