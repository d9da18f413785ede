#pragma once
// CLinkClient: what the link hands up to the connection it serves.
//
// The link tests, acknowledges and sequences packets; what a packet means,
// where it is kept and what the user is told is its client's (the connection
// document). Every call is made on the user-interface thread, from inside the
// link's handling of a received chunk, an acknowledgment or a timer.

#include <cstdint>
#include <memory>
#include <string_view>

class CPkt;

// How a message of the link is shown: with the warning icon or the
// information icon.
enum class LinkAlert { Warning, Information };

class CLinkClient {
public:
    virtual ~CLinkClient() = default;

    // A received chunk is being handled: the traffic-log entries between
    // these two calls belong together.
    virtual void OnChunkBegin() = 0;
    virtual void OnChunkEnd() = 0;
    // Every frame received (before it is tested) and every frame written.
    virtual void OnLinkTraffic(const CPkt& packet, bool incoming) = 0;

    // A packet from the SC passed every test and is not a repetition. Called
    // before its acknowledgment is written: whatever must be kept of it
    // before the SC may forget it is kept here.
    virtual void OnPacketAccepted(const CPkt& packet) = 0;
    // The same packet once it has been acknowledged: it is filed or acted
    // upon.
    virtual void OnPacketReceived(std::unique_ptr<CPkt> packet) = 0;

    // The SC took the submission with this identity (codes 0 and 7), or
    // refused it (3, 5, 6).
    virtual void OnSubmissionAccepted(uint64_t submissionId) = 0;
    virtual void OnSubmissionRefused(uint64_t submissionId) = 0;
    // The packet in flight was answered and left the send queue;
    // awaitsReply when it waits for a reply of the SC (its Status, its
    // answer) before it counts as done.
    virtual void OnHeadAnswered(bool awaitsReply) = 0;
    // The packet in flight was written, the first time or again.
    virtual void OnHeadSent(const CPkt& head) = 0;
    // The packet in flight went unanswered six times and left the send
    // queue; the user is told next ("Error!! Retry Failed").
    virtual void OnHeadGivenUp() = 0;

    // A modal message box. Acknowledgments, data and timers go on being
    // handled while it is open and may re-enter the link.
    virtual void TellUser(std::string_view text, LinkAlert alert) = 0;
    // Text the SC sent in Terminal mode.
    virtual void OnTerminalText(std::string_view text) = 0;
};
