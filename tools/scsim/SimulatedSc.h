#pragma once
// CSimulatedSc: a stand-in for the satellite subscriber communicator at the
// far end of the serial line, for tests and for trying the program without a
// device.
//
// It answers every DTE packet with a Link Level Acknowledgment, answers
// status requests, queue requests and "$QZ" text commands, takes the DTE's
// submissions into its inbound queue and later reports their fate with
// System Response packets, holds outbound traffic for the DTE to fetch, and
// sends all of its own packets stop and wait, repeating those the DTE does
// not acknowledge. Faults can be injected on demand.
//
// Transport-agnostic and deterministic: bytes from the DTE come in through
// Receive, bytes to the DTE leave through the output callback, and time moves
// only through AdvanceTo (milliseconds of a clock the caller owns: a virtual
// one in tests, the real one on a serial line). The callbacks may feed bytes
// straight back into Receive; such input is queued and handled once the
// current operation has finished.

#include "serial/FrameAssembler.h"
#include "tools/scsim/ScInboundQueue.h"
#include "tools/scsim/ScParamStore.h"
#include "tools/scsim/ScTransmitter.h"
#include "tools/scsim/ScWire.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One line of the simulator's log: a frame received or sent, or an event.
struct ScLogEntry {
    enum class Kind { Received, Sent, Event };
    int64_t timeMs = 0;
    Kind kind = Kind::Event;
    std::vector<uint8_t> bytes;  // the frame as it went over the line; empty for events
    std::string text;            // what it is, or what happened
};

class CSimulatedSc {
public:
    struct Config {
        // Link.
        bool numbered = false;          // start byte 0x06 and sequence numbers
        int64_t retransmitMs = 5000;    // period before repeating an unacknowledged packet
        int maxTransmissions = 6;       // transmissions of one packet before it is given up
        int64_t extraAckGuardMs = 300;  // wait for late acknowledgments after a repetition
        int64_t answerDelayMs = 0;      // from a request to its answer (Status, text answer)
        bool carrierDetect = true;

        // The device.
        bool dualPort = false;  // two serial ports: S43 answers with both
        std::string romVersion = "X3B0";
        bool gpsPresent = true;
        std::string gpsVersion = "2.10";
        bool userAppPresent = false;
        std::string userAppName = "TRACKER V1.2";

        // The network as the Status reports it.
        uint8_t satellitesInView = 2;
        std::vector<ScGateway> gateways = {{130, 0}};
        uint8_t diagCode = 0;
        uint16_t gpsWeek = 1042;
        uint32_t gpsSecondsOfWeek = 302400;  // at time 0; advances with the clock
        uint8_t totalSats = 36;
        uint8_t storedSats = 36;
        uint8_t checkErrs = 0;

        // Queues at start: held inbound reports (polled, so they stay until
        // deleted) and outbound messages waiting to be fetched.
        int initialQueuedIb = 0;
        int initialQueuedOb = 0;

        // Submissions: from becoming the head of the inbound queue to leaving
        // the SC (only while a satellite is in view); from then to the Gwy
        // response; from that to the Recipient response.
        int64_t sendDelayMs = 3000;
        int64_t gwyDelayMs = 4000;
        int64_t recipientDelayMs = 6000;
        ScOutcome outcome;
        uint8_t satelliteId = 23;
        uint16_t firstGwyRefNum = 4101;

        size_t logCapacity = 10000;  // oldest log lines are dropped beyond this
    };

    using OutputFn = std::function<void(const uint8_t* bytes, size_t count)>;
    using LogFn = std::function<void(const ScLogEntry& entry)>;

    CSimulatedSc();
    explicit CSimulatedSc(Config config);
    ~CSimulatedSc();

    CSimulatedSc(const CSimulatedSc&) = delete;
    CSimulatedSc& operator=(const CSimulatedSc&) = delete;

    // Where the SC's bytes go; where each log line is reported as it is made.
    void SetOutput(OutputFn output) { m_output = std::move(output); }
    void SetLogListener(LogFn listener) { m_logListener = std::move(listener); }

    // Bytes from the DTE, in order, any chunking.
    void Receive(const uint8_t* bytes, size_t count);
    // Moves the clock forward (never back) and does everything due by then.
    void AdvanceTo(int64_t nowMs);
    int64_t Now() const { return m_now; }
    // When something is next due (a time at or before Now() means at once);
    // INT64_MAX when nothing waits for time. A real-line driver sleeps until
    // then or until bytes arrive.
    int64_t NextDeadline() const;

    // Modem lines as the DTE reads them.
    bool Cts() const { return !m_ctsLow; }
    bool Cd() const { return m_carrier; }

    // Line and link.
    void HoldCtsLow(bool low) { m_ctsLow = low; }
    void SetCarrierDetect(bool on) { m_carrier = on; }
    void SetNumbered(bool numbered) { m_tx.SetNumbered(numbered); }
    bool IsNumbered() const { return m_tx.IsNumbered(); }

    // Fault injection.
    void IgnoreDtePackets(int count);          // the next count DTE packets: no acknowledgment, no action
    void LoseAcks(int count);                  // the next count acknowledgments are not sent; the packets are handled
    void LoseDteAcks(int count);               // the next count acknowledgments from the DTE are lost on the way
    void AnswerBufferUnavailable(int count);   // the next count acceptable packets: "Buffer unavailable", not taken
    void CorruptNextPacket() { m_tx.CorruptNext(); }  // next transmission of its own packets
    void CorruptNextAck() { m_corruptNextAck = true; }
    void RepeatNextPacket() { m_tx.RepeatNext(); }    // written twice, same attempt / sequence number
    void SendUnknownPacket(uint8_t type = 0x42);      // a packet of a type the DTE does not know
    void SetSilent(bool silent);                      // answers and sends nothing while set
    void Restart();                                   // numbering of its packets begins anew; the DTE's last packet forgotten
    void AnswerInvalidChecksumAlways(bool on) { m_alwaysInvalidChecksum = on; }  // code 2 to every packet, none taken
    void SetEcho(bool on) { m_echo = on; }            // every byte the DTE sends comes back at once
    void WriteRaw(const std::vector<uint8_t>& bytes); // bytes on the line as they are (a stray byte, a bad header)
    // Every submission taken, in order: its type, length and payload (what a
    // repetition keeps).
    const std::vector<std::vector<uint8_t>>& TakenSubmissions() const { return m_taken; }
    // The payloads of the held outbound packets the DTE acknowledged with
    // "No error", in order: what the SC has handed over and forgotten.
    const std::vector<std::vector<uint8_t>>& DeliveredPayloads() const { return m_delivered; }
    bool IsSilent() const { return m_silent; }

    // Scenario.
    void DeliverMessage(const ScObMessage& message);
    void DeliverGlobalGram(uint8_t gwyId, uint8_t refNum, uint8_t orInd, const std::vector<uint8_t>& data);
    void DeliverUserCommand(uint8_t gwyId, const std::vector<uint8_t>& data);
    void DeliverObPacket(uint8_t type, const std::vector<uint8_t>& payload);  // any held packet, as given
    void SetSatellitesInView(uint8_t count);
    void SetGateways(const std::vector<ScGateway>& gateways);
    void SetDefaultOutcome(const ScOutcome& outcome)
    {
        m_config.outcome = outcome;
        m_inbound.SetDefaultOutcome(outcome);
    }
    // Outcomes for the next submissions, one each, before the default applies.
    void QueueOutcome(const ScOutcome& outcome) { m_inbound.QueueOutcome(outcome); }

    // Observation.
    const std::deque<ScLogEntry>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    CScParamStore& Params() { return m_params; }
    const CScParamStore& Params() const { return m_params; }
    const Config& GetConfig() const { return m_config; }
    size_t InboundQueueSize() const { return m_inbound.Size(); }
    size_t HeldOutboundCount() const { return m_heldOb.size(); }
    size_t PendingTransmitCount() const { return m_tx.QueuedCount(); }
    // The Status the SC would send now.
    ScStatusFields CurrentStatus() const;
    // The version banner answered to "$QZCHK".
    std::string VersionBanner() const;

private:
    struct HeldOb {
        uint64_t id = 0;
        uint8_t type = 0;
        std::vector<uint8_t> payload;
        bool onTheLine = false;
    };
    struct LastAccepted {
        bool valid = false;
        uint8_t start = 0;
        uint8_t seq = 0;
        std::vector<uint8_t> content;  // type, length and payload
    };

    void Drain();
    void HandleFrame(const uint8_t* bytes, uint32_t length);
    bool IsDuplicate(const CPkt& p) const;
    void RememberAccepted(const CPkt& p);
    void SendAck(uint8_t code);
    void Dispatch(const CPkt& p);
    void HandleCommCommand(const CPkt& p);
    void HandleConfigCommand(const CPkt& p);
    void HandleTextCommand(const CPkt& p);
    void QueueReply(uint8_t type, const std::vector<uint8_t>& payload);
    void QueuePacket(uint8_t type, const std::vector<uint8_t>& payload, uint64_t tag = 0);
    void DeliverHeld();
    void OnTransmitted(uint64_t tag, CScTransmitter::Result result, uint8_t code);
    void HoldOb(uint8_t type, std::vector<uint8_t> payload);
    void At(int64_t when, std::function<void()> action);
    void RunDue();
    void Pump();
    void Write(const uint8_t* bytes, size_t count);
    void AddLog(ScLogEntry::Kind kind, const uint8_t* bytes, size_t count, std::string text);
    void Event(std::string text) { AddLog(ScLogEntry::Kind::Event, nullptr, 0, std::move(text)); }

    Config m_config;
    OutputFn m_output;
    LogFn m_logListener;
    // The DTE's frames; 128 KiB, kept off the stack of whoever holds the SC.
    std::unique_ptr<CFrameAssembler> m_rx = std::make_unique<CFrameAssembler>(FrameSender::Dte);
    CScTransmitter m_tx;
    CScParamStore m_params;
    int64_t m_now = 0;
    int64_t m_target = 0;  // the time AdvanceTo asked for

    std::vector<uint8_t> m_inbox;  // bytes received while busy
    bool m_busy = false;

    std::multimap<int64_t, std::function<void()>> m_timed;
    CScInboundQueue m_inbound;
    std::list<HeldOb> m_heldOb;
    uint64_t m_nextHeldId = 1;
    LastAccepted m_last;

    bool m_ctsLow = false;
    bool m_carrier = true;
    bool m_silent = false;
    bool m_corruptNextAck = false;
    int m_ignoreDte = 0;
    int m_loseAcks = 0;
    int m_loseDteAcks = 0;
    int m_bufferUnavailable = 0;
    bool m_alwaysInvalidChecksum = false;
    bool m_echo = false;
    std::vector<std::vector<uint8_t>> m_taken;
    std::vector<std::vector<uint8_t>> m_delivered;

    std::deque<ScLogEntry> m_log;
};
