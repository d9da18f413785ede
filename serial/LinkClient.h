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

// What the client made of a packet that passed every test.
enum class AcceptedAs {
    // Kept for the disk: its acknowledgment waits for CommitAccepted.
    Staged,
    // Nothing of it needs to outlive the SC's copy (a Status, an answer, or
    // the SC's repetition of a packet kept already): acknowledged at once.
    Transient,
};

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
    // before the SC may forget it is staged here.
    virtual AcceptedAs OnPacketAccepted(const CPkt& packet) = 0;
    // Everything staged since the last call is put on the disk at once (the
    // frames of one chunk, or of a run of full chunks): true when it is, and
    // their acknowledgments go out. False: it is not, and nothing staged is
    // acknowledged (the SC keeps its copies and sends them again).
    virtual bool CommitAccepted() = 0;
    // A packet once its acknowledgment was written (acknowledged false: the
    // write failed, so the SC still holds it): it is filed or acted upon.
    virtual void OnPacketReceived(std::unique_ptr<CPkt> packet, bool acknowledged) = 0;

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
