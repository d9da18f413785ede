#pragma once
// CLink: the DTE's end of the link with the SC.
//
// It owns the frame assembler, the link state, the send queue and the hold
// list, and runs the stop-and-wait transmission: the head of the send queue
// goes out, is repeated every 5 s within its allowance of six transmissions,
// and leaves the queue on the SC's acknowledgment (or waits 30 s in the hold
// list when the SC has no buffer for it). Received bytes become frames,
// frames tested packets, and the packets are acknowledged and handed to the
// client. It writes to the port, runs the retransmission and hold timers, and
// reaches the rest of the program only through CLinkClient.
//
// Group commit: the frames of a chunk are tested as they complete and the
// packets to be kept are staged with the client; at the end of the chunk one
// CommitAccepted puts them all on the disk, and only then are they
// acknowledged and handed up, each frame's work done in the order the frames
// came. A chunk that filled the receive buffer is followed by more bytes: the
// commit then waits for the end of the next chunk that does not (or for the
// commit timer). When the commit fails nothing it covered is acknowledged.
//
// Every call is made on the user-interface thread.

#include "packets/ControlPackets.h"
#include "packets/PacketList.h"
#include "serial/FrameAssembler.h"
#include "serial/LinkState.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

class CLinkClient;
class CLinkTimers;
class CSerialPort;

class CLink {
public:
    CLink(CSerialPort& port, CLinkTimers& timers, CLinkClient& client);

    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    // WM_SERIAL_DATA outside Terminal mode: consumes count bytes of the
    // port's receive buffer, then frees the buffer for the next chunk.
    void OnDataReceived(size_t count);
    // WM_SERIAL_DATA in Terminal mode: the chunk goes to the client as text.
    void OnTerminalData(size_t count);
    // The frame assembler; true when b completed a frame.
    bool PutRxByte(uint8_t b) { return m_assembler.PutRxByte(b); }
    // Back to waiting for a start byte. The receive buffer is the port's and
    // the chunk's consumer's: a chunk still announced frees it itself.
    void ResetReceiver() { m_assembler.Reset(); }
    // Tests, acknowledges and hands on the frame just completed, then offers
    // the head of the send queue to the link again. False when the frame's
    // checksum failed.
    bool OnFrameReceived();

    // Transmits the head of the send queue when the link allows it;
    // retransmit = true only when timer 2 expired.
    void SendNextPacket(bool retransmit);
    // Timer 3: the held packets rejoin the end of the send queue.
    void ReleaseHeldPackets();
    // Writes a Link Level Acknowledgment with the code straight to the port.
    void SendLinkAck(uint8_t code);
    // Timers 2, 3 and the commit timer; false for any other id.
    bool OnTimer(int id);
    // Whatever received frames still wait for (their packets to be on the
    // disk) is done now: before the connection is torn down.
    void FlushReceived();
    // Received frames wait for their packets to be on the disk: the chunk
    // just handled was one of a run of full chunks, which are committed and
    // acknowledged together when the run ends (or the commit timer expires).
    bool IsCommitDeferred() const { return !m_work.empty(); }

    // Empties the send queue: nothing is in flight any more and timer 2
    // stops.
    void ClearSendQueue();
    void ClearHoldList();

    CFrameAssembler& Assembler() { return m_assembler; }
    CLinkState& State() { return m_state; }
    const CLinkState& State() const { return m_state; }
    // Packets waiting for the SC; the head is the packet in flight.
    PacketList& SendQueue() { return m_sendQueue; }
    const PacketList& SendQueue() const { return m_sendQueue; }
    // Packets the SC refused with "Buffer unavailable", waiting for timer 3.
    PacketList& HoldList() { return m_holdList; }
    const PacketList& HoldList() const { return m_holdList; }

private:
    // What a received frame asks for once the packets staged up to it are
    // on the disk, kept in the order the frames came.
    struct CFrameWork {
        enum class Kind {
            Answer,    // an acknowledgment with code (or none), nothing else
            LinkAck,   // the SC's acknowledgment of our packet in flight
            Accepted,  // acknowledge with 0, then hand the packet up
        };
        Kind kind = Kind::Answer;
        std::unique_ptr<CPkt> packet;
        uint8_t code = 0;
        bool write = false;         // Answer: an acknowledgment is written
        bool confirms = false;      // Answer: it tells the SC we have a packet
        uint8_t startByte = 0;      // of the acknowledgment, as the mode was
        uint64_t needs = 0;         // the stagings that must be on the disk first
        bool withheld = false;      // their commit failed: no acknowledgment
    };

    // Tests a frame and stages what is to be kept: the work it leaves.
    CFrameWork TestFrame(std::unique_ptr<CPkt> p);
    // Does the work now when nothing waits before it, or queues it.
    void Schedule(CFrameWork work);
    void DoWork(CFrameWork& work);
    // Does the queued work in order; commit: commits when the work at the
    // front waits for it, otherwise stops there.
    void RunQueued(bool commit);
    void Commit();
    bool WriteAck(uint8_t code, uint8_t startByte);
    // The frame just completed, and those found again inside it when it
    // turns out damaged.
    void OnFramesCompleted();
    // The frames among the bytes the assembler feeds again.
    void HandleFedAgain();
    // A Link Level Acknowledgment from the SC; true when the packet it
    // retired awaits a reply, which holds back the next transmission.
    bool OnLinkAck(const CPkt& ack);
    void Transmit(CPkt& head);
    void DropHeadAfterRetries();

    CSerialPort& m_port;
    CLinkTimers& m_timers;
    CLinkClient& m_client;
    CFrameAssembler m_assembler;
    CLinkState m_state;
    PacketList m_sendQueue;
    PacketList m_holdList;
    // A transmission is waiting for the user to close "SC isn't active".
    bool m_ctsWarningOpen = false;
    std::deque<CFrameWork> m_work;
    uint64_t m_staged = 0;     // packets staged with the client so far
    uint64_t m_committed = 0;  // of them, covered by a commit
    bool m_running = false;    // RunQueued is under way (a box may be open)
    // The acknowledgment WriteAck rewrites and writes; in use while handed on.
    CLinkAckPkt m_ack{kDteStart, CLinkAckPkt::kNoError};
    bool m_ackInUse = false;
};
