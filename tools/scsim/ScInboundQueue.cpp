/*
 * Keeps the submissions taken from the DTE and sends them one at a time, oldest first, passing
 * over those held to be polled. Take turns a packet into a Submission and queues it; ScheduleHead
 * picks the next one and books OnDue with the host; OnDue hands it to Send, which removes it,
 * books its responses and calls ScheduleHead again. m_headId names the submission that is booked,
 * 0 for none, and a booked call whose id no longer matches does nothing. The booked calls hold
 * this object's address, so it must outlive them.
 */
#include "tools/scsim/ScInboundQueue.h"

#include "packets/Formatters.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint8_t Low8(int v) { return static_cast<uint8_t>(v & 0xFF); }

} // namespace

CScInboundQueue::CScInboundQueue(Settings settings, Host host)
    : m_settings(settings), m_host(std::move(host)), m_nextGwyRef(settings.firstGwyRefNum ? settings.firstGwyRefNum : 1)
{
}

uint8_t CScInboundQueue::Take(const CPkt& p, const CScParamStore& params)
{
    Submission s;
    // Two queued submissions may carry the same mha_ref_num, so the booked calls go by this id
    // instead.
    s.id = m_nextId++;
    s.mhaRef = SubmissionMhaRef(p);
    const std::vector<uint8_t> payload = PayloadOf(p);
    // The packet's own payload counts against the capacity, not the longer reference payload that
    // may be built from it below.
    s.size = payload.size();
    const uint8_t defGwy = Low8(params.IntValue("S01"));
    const uint8_t defPolled = Low8(params.IntValue("S02"));
    const uint8_t defServ = Low8(params.IntValue("S08"));
    const uint8_t defRepOrInd = Low8(params.IntValue("S04"));
    switch (p.GetType()) {
    case kScIbMsg:
        s.gwyId = p.GetByte(5);
        s.polled = p.GetByte(6) != 0;
        s.ackLevel = p.GetByte(7);
        s.refType = kScIbMsgRef;
        s.refPayload = payload;
        break;
    case kScIbDefMsg: {
        // The SC applies its defaults and lists it as a full message.
        ScIbMessageFields f;
        f.gwyId = defGwy;
        f.polled = defPolled;
        f.ackLevel = Low8(params.IntValue("S06"));
        f.priority = Low8(params.IntValue("S03"));
        f.bodyType = Low8(params.IntValue("S07"));
        // The auxiliary type is the number after the comma: a value of "14,3" gives 3, and one
        // without a comma gives 0.
        const std::string bodyType = params.Value("S07");
        const size_t comma = bodyType.find(',');
        f.auxBodyType = comma == std::string::npos ? 0 : Low8(std::atoi(bodyType.c_str() + comma + 1));
        f.mhaRef = s.mhaRef;
        f.recipientIndicator = Low8(params.IntValue("S05"));
        // The first payload byte is not part of the body; an empty payload gives an empty body.
        f.body.assign(payload.begin() + (payload.empty() ? 0 : 1), payload.end());
        s.gwyId = f.gwyId;
        s.polled = f.polled != 0;
        s.ackLevel = f.ackLevel;
        s.refType = kScIbMsgRef;
        s.refPayload = EncodeIbMessage(f);
        break;
    }
    case kScIbReport:
        s.gwyId = p.GetByte(5);
        s.polled = p.GetByte(6) != 0;
        s.ackLevel = static_cast<uint8_t>(p.GetByte(7) % 5);  // service type 0, 2, 4, 10 -> level 0, 2, 4, 0
        s.refType = kScIbReportRef;
        s.refPayload = payload;
        break;
    case kScIbDefReport:
    case kScIbPosReport: {
        uint8_t data[6];
        for (int i = 0; i < 6; ++i)
            data[i] = p.GetByte(6 + i);
        s.gwyId = defGwy;
        s.polled = defPolled != 0;
        s.ackLevel = static_cast<uint8_t>(defServ % 5);
        s.refType = p.GetType() == kScIbPosReport ? kScIbPosReportRef : kScIbReportRef;
        s.refPayload = EncodeIbReport(defGwy, defPolled, defServ, defRepOrInd, s.mhaRef, data);
        break;
    }
    default:  // IB GGram
        s.gwyId = p.GetByte(5);
        s.ackLevel = 4;
        s.refType = kScIbGGramRef;
        s.refPayload = payload;
        break;
    }
    // Only the id used for the responses is replaced; the reference payload built above stays as
    // it is.
    if (s.gwyId == 0)
        s.gwyId = defGwy;

    // S48 counts units of 1024 bytes, and a value below 1 is taken as 1.
    const size_t capacity = static_cast<size_t>(std::max(1, params.IntValue("S48"))) * 1024;
    size_t used = 0;
    for (const Submission& q : m_queue)
        used += q.size;
    // Refused before the loop, which would otherwise overwrite the whole queue for a submission
    // that still does not fit.
    if (s.size > capacity)
        return kScAckQueueCapacity;
    // Only S45 = 1 allows overwriting, from the oldest on. With a capacity of 1024, two entries of
    // 450 and a new one of 300, the sum of 1200 is too much; dropping one entry leaves 750, which
    // fits.
    while (used + s.size > capacity) {
        if (params.IntValue("S45") != 1 || m_queue.empty())
            return kScAckQueueCapacity;
        m_host.event(StrPrintf("inbound queue full: mha_ref_num %u overwritten",
                               static_cast<unsigned>(m_queue.front().mhaRef)));
        used -= m_queue.front().size;
        m_queue.pop_front();
    }
    m_host.event(StrPrintf("submission mha_ref_num %u (ack level %u%s) taken into the inbound queue",
                           static_cast<unsigned>(s.mhaRef), static_cast<unsigned>(s.ackLevel),
                           s.polled ? ", held to be polled" : ""));
    m_queue.push_back(std::move(s));
    // Books a new head if the old one was overwritten or there was none; otherwise the delay
    // already running goes on.
    ScheduleHead();
    return kScAckNoError;
}

// Adds a report without a capacity check. ScheduleHead is not called, as it passes over polled
// entries anyway.
void CScInboundQueue::AddHeldReport(uint8_t mhaRef, const CScParamStore& params)
{
    Submission s;
    s.id = m_nextId++;
    s.mhaRef = mhaRef;
    s.polled = true;
    s.gwyId = Low8(params.IntValue("S01"));
    s.refType = kScIbReportRef;
    const uint8_t data[6] = {mhaRef, 0, 0, 0, 0, 0};
    s.refPayload = EncodeIbReport(s.gwyId, 1, Low8(params.IntValue("S08")), Low8(params.IntValue("S04")), mhaRef, data);
    s.size = s.refPayload.size();
    m_queue.push_back(std::move(s));
}

void CScInboundQueue::ForEachReference(
    const std::function<void(uint8_t type, const std::vector<uint8_t>& payload)>& fn) const
{
    for (const Submission& s : m_queue)
        fn(s.refType, s.refPayload);
}

void CScInboundQueue::Delete(uint8_t mhaRef)
{
    // With duplicates of the number, the one queued first is deleted.
    auto it = std::find_if(m_queue.begin(), m_queue.end(), [mhaRef](const Submission& s) { return s.mhaRef == mhaRef; });
    if (it == m_queue.end()) {
        m_host.event(StrPrintf("no queued submission with mha_ref_num %u", static_cast<unsigned>(mhaRef)));
        return;
    }
    m_queue.erase(it);
    m_host.event(StrPrintf("submission mha_ref_num %u deleted", static_cast<unsigned>(mhaRef)));
    ScheduleHead();
}

void CScInboundQueue::DeleteAll()
{
    m_host.event(StrPrintf("inbound queue cleared (%zu deleted)", m_queue.size()));
    m_queue.clear();
    ScheduleHead();
}

// False also when m_headId names a submission that has left the queue, which is how ScheduleHead
// notices that its head was deleted.
bool CScInboundQueue::GetHead(uint8_t& mhaRef) const
{
    for (const Submission& s : m_queue)
        if (s.id == m_headId) {
            mhaRef = s.mhaRef;
            return true;
        }
    return false;
}

void CScInboundQueue::ScheduleHead()
{
    uint8_t ignored;
    // A head that is still queued has its call booked or waits for a satellite; booking again
    // would send it on a second timer.
    if (GetHead(ignored))
        return;
    m_headId = 0;
    m_headWaitsForSatellite = false;
    for (const Submission& s : m_queue) {
        if (s.polled)
            continue;
        const uint64_t id = s.id;
        m_headId = id;
        m_host.at(m_host.now() + m_settings.sendDelayMs, [this, id] { OnDue(id); });
        return;
    }
}

void CScInboundQueue::SatellitesChanged()
{
    if (!m_headWaitsForSatellite || m_host.satellitesInView() == 0)
        return;
    // Cleared first, so that another change before the call runs does not book it twice. The
    // submission goes out without a second sendDelayMs.
    m_headWaitsForSatellite = false;
    const uint64_t id = m_headId;
    m_host.at(m_host.now(), [this, id] { OnDue(id); });
}

void CScInboundQueue::OnDue(uint64_t id)
{
    if (id != m_headId)
        return;  // deleted or overwritten meanwhile
    if (m_host.satellitesInView() == 0) {
        m_headWaitsForSatellite = true;
        m_host.event("no satellite in view: the submission waits");
        return;
    }
    for (size_t i = 0; i < m_queue.size(); ++i)
        if (m_queue[i].id == id) {
            Send(i);
            return;
        }
}

void CScInboundQueue::Send(size_t index)
{
    // Copied, because the erase below destroys the queue's own entry.
    const Submission s = m_queue[index];
    m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(index));
    m_headId = 0;
    // Outcomes set in advance are used up one per submission; after them the default applies.
    ScOutcome outcome = m_default;
    if (!m_outcomes.empty()) {
        outcome = m_outcomes.front();
        m_outcomes.pop_front();
    }
    const uint16_t gwyRef = m_nextGwyRef;
    m_nextGwyRef = static_cast<uint16_t>(m_nextGwyRef + 1);
    // The number runs from 65535 back to 1, as 0 is not given out.
    if (m_nextGwyRef == 0)
        m_nextGwyRef = 1;
    m_host.event(StrPrintf("submission mha_ref_num %u sent, gwy_ref_num %u", static_cast<unsigned>(s.mhaRef),
                           static_cast<unsigned>(gwyRef)));

    const int64_t now = m_host.now();
    // This response goes out at once and does not depend on the ack level.
    if (outcome.satelliteResponse) {
        ScSysResponseFields r;
        r.origin = 0;
        r.originId = m_settings.satelliteId;
        r.status = kScRespAck;
        r.mhaRef = s.mhaRef;
        m_host.sendSysResponse(EncodeSysResponse(r));
    }
    const bool gwyNack = outcome.gwyStatus != kScRespAck;
    const bool recipientNack = outcome.recipientStatus != kScRespAck;
    // Level 0 asks for neither response, 1 for the gwy response only if it is not an ack, 2 for it
    // in any case, 3 adds the recipient's if that is not an ack, and 4 has both. When the gwy
    // status is not an ack, no recipient response follows at any level.
    const bool sendGwy = s.ackLevel >= 2 || (s.ackLevel == 1 && gwyNack);
    const bool sendRecipient = !gwyNack && (s.ackLevel >= 4 || (s.ackLevel == 3 && recipientNack));
    if (sendGwy) {
        ScSysResponseFields r;
        r.origin = 1;
        r.originId = s.gwyId;
        r.status = outcome.gwyStatus;
        r.diagCode = outcome.gwyDiagCode;
        r.mhaRef = s.mhaRef;
        r.gwyRef = gwyRef;
        const auto payload = EncodeSysResponse(r);
        m_host.at(now + m_settings.gwyDelayMs, [this, payload] { m_host.sendSysResponse(payload); });
    }
    if (sendRecipient) {
        ScSysResponseFields r;
        r.origin = 2;
        r.status = outcome.recipientStatus;
        r.diagCode = outcome.recipientDiagCode;
        r.mhaRef = s.mhaRef;
        r.gwyRef = gwyRef;
        r.ackMask = recipientNack ? 0x00 : 0x01;
        const auto payload = EncodeSysResponse(r);
        // Both times count from the sending: delays of 500 and 700 ms put the gwy response at 500
        // ms and the recipient's at 1200 ms.
        m_host.at(now + m_settings.gwyDelayMs + m_settings.recipientDelayMs,
                  [this, payload] { m_host.sendSysResponse(payload); });
    }
    // The next submission's delay starts now, without waiting for the responses booked above.
    ScheduleHead();
}
