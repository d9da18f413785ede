#pragma once
// CLinkHarness: the link alone (CLink) on a port on an in-memory line, run on
// a virtual clock (CVirtualLoop) with a scripted far end.
//
// The harness is the link's client: it records what the link hands up, in
// order, and shows the link's messages as the scripted user's modal boxes
// (Ui().Messages()), so that data and timers go on being handled while one
// is open. The timers are the scripted user's (Ui().TimerDue and so on).

#include "serial/Link.h"
#include "serial/LinkClient.h"
#include "serial/SerialPort.h"
#include "support/VirtualLoop.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLinkHarness : public CVirtualLoop, private CLinkClient {
public:
    CLinkHarness();
    ~CLinkHarness() override;

    CLink& Link() { return m_link; }
    CSerialPort& Port() { return m_port; }
    // Opens the port at 4800 baud; the link is idle.
    bool OpenPort();

    // The commits from now on fail (the disk takes nothing) or succeed.
    void SetCommitsFail(bool fail) { m_commitsFail = fail; }

    // What the link handed up, one line each, in order: "accepted <type>"
    // (staged, before the acknowledgment), "committed" / "commit failed",
    // "received <type>" ("received <type>, unacknowledged" when the
    // acknowledgment could not be written), "taken <id>",
    // "refused <id>", "answered" / "answered, awaits reply", "given up",
    // "wrote <type>" for every frame written.
    const std::vector<std::string>& Events() const { return m_events; }
    // The packets handed up after their acknowledgment.
    const std::vector<std::unique_ptr<CPkt>>& Received() const { return m_received; }

private:
    void OnSerialNotification(uint32_t message, size_t count) override;
    void OnTimer(int id) override;

    void OnChunkBegin() override {}
    void OnChunkEnd() override {}
    void OnLinkTraffic(const CPkt& packet, bool incoming) override;
    AcceptedAs OnPacketAccepted(const CPkt& packet) override;
    bool CommitAccepted() override;
    void OnPacketReceived(std::unique_ptr<CPkt> packet, bool acknowledged) override;
    void OnSubmissionAccepted(uint64_t submissionId) override;
    void OnSubmissionRefused(uint64_t submissionId) override;
    void OnHeadAnswered(bool awaitsReply) override;
    void OnHeadSent(const CPkt& /*head*/) override {}
    void OnHeadGivenUp() override { m_events.push_back("given up"); }
    void TellUser(std::string_view text, LinkAlert alert) override;
    void OnTerminalText(std::string_view text) override;

    CSerialPort m_port;
    CLink m_link;
    std::vector<std::string> m_events;
    std::vector<std::unique_ptr<CPkt>> m_received;
    bool m_commitsFail = false;
};
