#pragma once
// CLinkStatistics: what went over the link in this session, counted as it
// happens: packets in and out by type, retransmissions, each Link Level
// Acknowledgment code received and sent, holds, packets dropped after their
// last transmission, delivery notifications, and how long submissions took
// to be accepted by the SC and to be acknowledged by the gateway and the
// recipient.
//
// The link and the document call the On* hooks at the points where these
// things happen; the statistics window only reads. A session starts when the
// object is made and again at each Reset. Times come from the millisecond
// clock it is given (the document gives it the seam's steady clock; a test
// its own); without one they stand at 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <functional>
#include <vector>

class CLinkStatistics {
public:
    using Clock = std::function<uint64_t()>;

    // Counts of one packet type.
    struct TypeCounts {
        uint64_t in = 0;            // received from the SC
        // Sent to the SC: a packet counts once each time it is put on the
        // line anew (its first transmission, and again when it comes back
        // from the hold list).
        uint64_t out = 0;
        // Its repetitions within its allowance of transmissions: no answer
        // within the retransmission period, or "Invalid checksum".
        uint64_t retransmitted = 0;
    };
    // One submission's time from the user's OK to an event, with when (since
    // the session started) it was submitted.
    struct Sample {
        uint64_t submittedMs = 0;
        uint64_t durationMs = 0;
    };
    struct Timing {
        size_t count = 0;
        // The middle duration (of the two middle ones, the shorter); 0 when
        // there is none.
        uint64_t medianMs = 0;
        uint64_t worstMs = 0;
    };
    // Acknowledgment codes 0 .. 7 by code; index kOtherCode counts any other.
    static constexpr size_t kOtherCode = 8;
    using CodeCounts = std::array<uint64_t, kOtherCode + 1>;
    // Submissions still waiting for their events are kept up to this many;
    // beyond it the oldest is forgotten.
    static constexpr size_t kMaxPending = 4096;

    explicit CLinkStatistics(Clock clock = {});

    // The clock in milliseconds; the session starts again on it.
    void SetClock(Clock clock);
    // Everything back to zero; a new session starts now.
    void Reset();

    // ---- Hooks ---------------------------------------------------------
    // Any frame the SC sent, before it is tested.
    void OnPacketReceived(uint8_t type);
    // A transmission of the packet at the head of the send queue; attempt is
    // the link's count of its transmissions (1 for the first).
    void OnPacketTransmitted(uint8_t type, unsigned attempt);
    // A Link Level Acknowledgment the DTE wrote.
    void OnAckSent(uint8_t code);
    // An intact Link Level Acknowledgment from the SC.
    void OnAckReceived(uint8_t code);
    // The SC answered "Buffer unavailable": the packet waits in the hold list.
    void OnHeld();
    // A packet dropped after its last allowed transmission.
    void OnDroppedAfterRetries();
    // A message, report or GlobalGram the user submitted, by its Send Log
    // record's id (ids grow with every record made).
    void OnSubmitted(uint64_t submission);
    // The SC accepted the submission.
    void OnAccepted(uint64_t submission);
    // A delivery notification recorded for the submission: origin 0 .. 3,
    // status as the System Response says (15 an acknowledgment, 0, 1 and 10
    // a refusal).
    void OnNotification(uint64_t submission, uint8_t origin, uint8_t status);

    // ---- Reading ---------------------------------------------------------
    const std::array<TypeCounts, 256>& ByType() const { return m_byType; }
    uint64_t PacketsIn() const;
    uint64_t PacketsOut() const;
    uint64_t Retransmissions() const;
    const CodeCounts& AcksReceived() const { return m_acksReceived; }
    const CodeCounts& AcksSent() const { return m_acksSent; }
    uint64_t Holds() const { return m_holds; }
    uint64_t DropsAfterRetries() const { return m_drops; }
    uint64_t Submissions() const { return m_submissions; }
    // Delivery notifications by origin (0 Satellite, 1 Gwy, 2 Recipient,
    // 3 SC): acknowledgments and refusals.
    const std::array<uint64_t, 4>& NotificationAcks() const { return m_notifyAcks; }
    const std::array<uint64_t, 4>& NotificationNacks() const { return m_notifyNacks; }

    // Submission to the SC's acceptance.
    Timing Acceptance() const { return Summarize(m_acceptance); }
    // Submission to the gateway's acknowledgment.
    Timing GatewayAck() const { return Summarize(m_gatewayAck); }
    // Submission to the recipient's acknowledgment: delivered.
    Timing Delivery() const { return Summarize(m_delivery); }
    const std::vector<Sample>& AcceptanceSamples() const { return m_acceptance; }
    const std::vector<Sample>& GatewayAckSamples() const { return m_gatewayAck; }
    const std::vector<Sample>& DeliverySamples() const { return m_delivery; }

    // Milliseconds since the session started.
    uint64_t SessionMs() const;
    // Changes with every hook that counted something and with Reset, so a
    // window can tell when to draw again.
    uint64_t Generation() const { return m_generation; }

    static Timing Summarize(const std::vector<Sample>& samples);

private:
    struct Pending {
        uint64_t submittedAt = 0; // clock time
        bool accepted = false;
        bool gatewayAcked = false;
        bool delivered = false;
    };
    uint64_t Now() const;
    void Record(std::vector<Sample>& samples, const Pending& pending);

    Clock m_clock;
    uint64_t m_start = 0;
    uint64_t m_generation = 0;
    std::array<TypeCounts, 256> m_byType{};
    CodeCounts m_acksReceived{};
    CodeCounts m_acksSent{};
    uint64_t m_holds = 0;
    uint64_t m_drops = 0;
    uint64_t m_submissions = 0;
    std::array<uint64_t, 4> m_notifyAcks{};
    std::array<uint64_t, 4> m_notifyNacks{};
    std::map<uint64_t, Pending> m_pending;
    std::vector<Sample> m_acceptance;
    std::vector<Sample> m_gatewayAck;
    std::vector<Sample> m_delivery;
};
