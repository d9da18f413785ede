/*
 * Keeps the session's link counters and measures how long submissions wait for their events.
 * OnSubmitted stores a start time under the submission's id; OnAccepted and OnNotification look it
 * up and append a sample the first time an event occurs, and Summarize condenses the samples when
 * they are read. Session times are relative to m_start, which Reset takes from the clock, and a
 * growing m_generation tells readers that something changed.
 */
#include "document/LinkStatistics.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint8_t kLinkAckType = 0x01;
constexpr uint8_t kAckStatus = 15;

bool IsRefusalStatus(uint8_t status)
{
    return status == 0 || status == 1 || status == 10;
}

size_t CodeIndex(uint8_t code)
{
    return code < CLinkStatistics::kOtherCode ? code : CLinkStatistics::kOtherCode;
}

} // namespace

CLinkStatistics::CLinkStatistics(Clock clock)
    : m_clock(std::move(clock))
{
    Reset();
}

void CLinkStatistics::SetClock(Clock clock)
{
    m_clock = std::move(clock);
    // Start times from the old clock mean nothing on the new one, so the session has to begin
    // again.
    Reset();
}

void CLinkStatistics::Reset()
{
    m_byType = {};
    m_acksReceived = {};
    m_acksSent = {};
    m_holds = 0;
    m_drops = 0;
    m_submissions = 0;
    m_notifyAcks = {};
    m_notifyNacks = {};
    m_pending.clear();
    m_acceptance.clear();
    m_gatewayAck.clear();
    m_delivery.clear();
    // Raised rather than zeroed, so a window that remembers the old value sees the reset.
    ++m_generation;
    m_start = Now();
}

uint64_t CLinkStatistics::Now() const
{
    return m_clock ? m_clock() : 0;
}

uint64_t CLinkStatistics::SessionMs() const
{
    const uint64_t now = Now();
    return now > m_start ? now - m_start : 0;
}

void CLinkStatistics::OnPacketReceived(uint8_t type)
{
    ++m_byType[type].in;
    ++m_generation;
}

void CLinkStatistics::OnPacketTransmitted(uint8_t type, unsigned attempt)
{
    // Attempts 1, 2 and 3 of a packet add one to out and two to retransmitted.
    if (attempt > 1)
        ++m_byType[type].retransmitted;
    else
        ++m_byType[type].out;
    ++m_generation;
}

void CLinkStatistics::OnAckSent(uint8_t code)
{
    ++m_acksSent[CodeIndex(code)];
    // Makes PacketsOut include acknowledgments; OnAckReceived adds no packet, because
    // OnPacketReceived already counts incoming frames.
    ++m_byType[kLinkAckType].out;
    ++m_generation;
}

void CLinkStatistics::OnAckReceived(uint8_t code)
{
    ++m_acksReceived[CodeIndex(code)];
    ++m_generation;
}

void CLinkStatistics::OnHeld()
{
    ++m_holds;
    ++m_generation;
}

void CLinkStatistics::OnDroppedAfterRetries()
{
    ++m_drops;
    ++m_generation;
}

void CLinkStatistics::OnSubmitted(uint64_t submission)
{
    Pending p;
    p.submittedAt = Now();
    m_pending[submission] = p;
    // Ids grow and the map is sorted, so the first entry is the oldest. Later events for it add no
    // sample.
    if (m_pending.size() > kMaxPending)
        m_pending.erase(m_pending.begin());
    ++m_submissions;
    ++m_generation;
}

void CLinkStatistics::Record(std::vector<Sample>& samples, const Pending& pending)
{
    const uint64_t now = Now();
    Sample s;
    // Session start 400, submitted at 1000 and now 3500 give 600 and 2500.
    s.submittedMs = pending.submittedAt > m_start ? pending.submittedAt - m_start : 0;
    s.durationMs = now > pending.submittedAt ? now - pending.submittedAt : 0;
    samples.push_back(s);
}

void CLinkStatistics::OnAccepted(uint64_t submission)
{
    const auto it = m_pending.find(submission);
    if (it != m_pending.end() && !it->second.accepted) {
        // The entry stays in m_pending, as notifications may follow; the flag stops a repeat from
        // adding a second sample.
        it->second.accepted = true;
        Record(m_acceptance, it->second);
    }
    ++m_generation;
}

void CLinkStatistics::OnNotification(uint64_t submission, uint8_t origin, uint8_t status)
{
    if (origin > 3)
        return;
    const bool ack = status == kAckStatus;
    if (ack)
        ++m_notifyAcks[origin];
    else if (IsRefusalStatus(status))
        ++m_notifyNacks[origin];
    else
        return;
    ++m_generation;
    const auto it = m_pending.find(submission);
    // Refusals and origins 0 and 3 end here: counted, but without a timing, and the submission
    // stays pending.
    if (!ack || (origin != 1 && origin != 2) || it == m_pending.end())
        return;
    Pending& p = it->second;
    bool& done = origin == 1 ? p.gatewayAcked : p.delivered;
    if (!done) {
        done = true;
        Record(origin == 1 ? m_gatewayAck : m_delivery, p);
    }
    // Delivered, it waits for nothing more.
    if (p.delivered)
        m_pending.erase(it);
}

uint64_t CLinkStatistics::PacketsIn() const
{
    uint64_t n = 0;
    for (const TypeCounts& c : m_byType)
        n += c.in;
    return n;
}

uint64_t CLinkStatistics::PacketsOut() const
{
    uint64_t n = 0;
    for (const TypeCounts& c : m_byType)
        n += c.out;
    return n;
}

uint64_t CLinkStatistics::Retransmissions() const
{
    uint64_t n = 0;
    for (const TypeCounts& c : m_byType)
        n += c.retransmitted;
    return n;
}

CLinkStatistics::Timing CLinkStatistics::Summarize(const std::vector<Sample>& samples)
{
    Timing t;
    t.count = samples.size();
    if (samples.empty())
        return t;
    std::vector<uint64_t> durations;
    durations.reserve(samples.size());
    for (const Sample& s : samples)
        durations.push_back(s.durationMs);
    // Lower middle: for 4 durations the index is 1, so 5, 9, 20 and 40 give a median of 9.
    const size_t middle = (durations.size() - 1) / 2;
    std::nth_element(durations.begin(), durations.begin() + static_cast<std::ptrdiff_t>(middle), durations.end());
    t.medianMs = durations[middle];
    t.worstMs = *std::max_element(durations.begin(), durations.end());
    return t;
}
