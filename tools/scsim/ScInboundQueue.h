#pragma once
// The simulated SC's inbound queue: the submissions the DTE handed over,
// waiting to leave for the network, and the System Responses that report
// their fate.
//
// Submissions leave one at a time, in order: the first one not held for
// polling becomes the head and leaves sendDelayMs later, or as soon as a
// satellite is in view again. When it leaves, the SC sends a Satellite
// response at once, a Gwy response (with a gwy_ref_num allocated now)
// gwyDelayMs later and a Recipient response recipientDelayMs after that, as
// far as the submission's acknowledgment level asks for them:
//   0 none beyond the Satellite response; 1 a Gwy Nack only; 2 the Gwy
//   response; 3 that and a Recipient Nack only; 4 both responses.
// A Recipient response is matched by the gwy_ref_num the Gwy response taught
// the DTE, so no Recipient response follows a Gwy Nack.

#include "tools/scsim/ScParamStore.h"
#include "tools/scsim/ScWire.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// How the far end reports a submission, status by status.
struct ScOutcome {
    bool satelliteResponse = true;   // a Satellite response when the submission leaves the SC
    uint8_t gwyStatus = kScRespAck;  // 15 = Ack; 0, 1 or 10 = a Nack
    uint8_t gwyDiagCode = 0;
    uint8_t recipientStatus = kScRespAck;
    uint8_t recipientDiagCode = 0;
};

class CScInboundQueue {
public:
    struct Settings {
        int64_t sendDelayMs = 3000;
        int64_t gwyDelayMs = 4000;
        int64_t recipientDelayMs = 6000;
        uint8_t satelliteId = 23;
        uint16_t firstGwyRefNum = 4101;
    };

    // What the queue needs from the SC around it.
    struct Host {
        std::function<int64_t()> now;
        std::function<void(int64_t when, std::function<void()> action)> at;
        std::function<uint8_t()> satellitesInView;
        std::function<void(const std::vector<uint8_t>& payload)> sendSysResponse;
        std::function<void(const std::string& text)> event;
    };

    CScInboundQueue(Settings settings, Host host);

    // Takes a submission (IB Message, IB Default Message, IB Report, IB
    // Default Report, IB GGram, IB Position Report), applying the SC's
    // defaults from params where the packet relies on them. Returns the
    // acknowledgment code: 0, or "Size exceeds queue capacity" when the
    // inbound share of the queue memory (S48 kilobytes) has no room; with
    // S45 = 1 the oldest submissions are overwritten to make room.
    uint8_t Take(const CPkt& p, const CScParamStore& params);

    // A report held for polling, as if the DTE had submitted it earlier.
    void AddHeldReport(uint8_t mhaRef, const CScParamStore& params);

    // One reference packet per queued submission, in order.
    void ForEachReference(const std::function<void(uint8_t type, const std::vector<uint8_t>& payload)>& fn) const;

    // Communication Commands 18 and 19.
    void Delete(uint8_t mhaRef);
    void DeleteAll();

    // Called when satellites come back into view.
    void SatellitesChanged();

    void SetDefaultOutcome(const ScOutcome& outcome) { m_default = outcome; }
    void QueueOutcome(const ScOutcome& outcome) { m_outcomes.push_back(outcome); }

    size_t Size() const { return m_queue.size(); }
    // The submission being sent: true with its mha_ref_num.
    bool GetHead(uint8_t& mhaRef) const;

private:
    struct Submission {
        uint64_t id = 0;
        uint8_t mhaRef = 0;
        uint8_t ackLevel = 0;
        bool polled = false;
        uint8_t gwyId = 0;
        uint8_t refType = 0;
        std::vector<uint8_t> refPayload;
        size_t size = 0;
    };

    void ScheduleHead();
    void OnDue(uint64_t id);
    void Send(size_t index);

    Settings m_settings;
    Host m_host;
    std::deque<Submission> m_queue;
    uint64_t m_nextId = 1;
    uint64_t m_headId = 0;  // 0: none
    bool m_headWaitsForSatellite = false;
    uint16_t m_nextGwyRef;
    ScOutcome m_default;
    std::deque<ScOutcome> m_outcomes;
};
