#pragma once
// The frame assembler: collects the bytes one side of the line sends into
// whole frames. The DTE's link collects the SC's frames; the simulated SC
// collects the DTE's with the same assembler. The two differ only in their
// start bytes (FrameSender).
//
// A frame starts with one of its sender's two start bytes (0x05 or 0x06 from
// the SC, 0x85 or 0x86 from the DTE); bytes 2 and 3 are its total length. Bytes
// before a start byte are dropped. A length field below 5 can never complete a
// frame: such a frame is dropped as soon as its length is known and the
// assembler waits for the next start byte. Frames are stored in place in a
// fixed 65,536-byte buffer, one byte at a time, with no allocation; the
// 16-bit length field keeps every frame inside it.
//
// Resynchronisation. A stray start byte (line noise) or a damaged length
// field makes the assembler take the frames that follow as the body of one
// long frame. Two things bound the damage:
//  - a completed frame that its receiver finds damaged (RejectFrame) is
//    looked at again from its second byte: the bytes after the false start
//    are fed once more, so the whole frames inside the span are found;
//  - a partial frame is given up when the line has been idle for longer than
//    IdleGapMs before the next byte arrives (RejectIfIdle): the SC writes a
//    frame in one go, so a frame still open after such a gap is not one, and
//    its bytes after the start byte are looked at again the same way.
// Inside a span looked at again, a start byte counts only when a length of at
// least 7 follows it, and a known packet type when that lies in the span too.
// Frames that arrive whole are collected exactly as without these.

#include <cstddef>
#include <cstdint>

// Whose frames an assembler collects, which decides its start bytes.
enum class FrameSender { Sc, Dte };

class CFrameAssembler {
public:
    explicit CFrameAssembler(FrameSender sender = FrameSender::Sc);

    // Feeds one byte; true when it completed a frame, which then occupies
    // GetFrame()[0 .. GetFrameLength() - 1] until the next byte is fed.
    bool PutRxByte(uint8_t b);
    // Feeds bytes as PutRxByte would, one after another, up to the first
    // that completes a frame (true) or leaves bytes to be fed again; *used
    // tells how many went in. A frame's body goes in at once.
    bool PutRxBytes(const uint8_t* bytes, size_t count, size_t& used);

    // Back to waiting for a start byte; a partial frame and the bytes still to
    // be looked at again are dropped.
    void Reset();

    // The frame just completed is damaged (its checksum fails): its bytes
    // after the start byte are looked at again by FeedAgain.
    void RejectFrame();
    // Feeds the bytes RejectFrame kept, in order, until one completes a frame
    // (true: the frame is there as after PutRxByte) or none are left (false).
    // Call it after each completed frame until it returns false, before
    // feeding the next received byte.
    bool FeedAgain();
    // True when bytes wait to be fed again (a header inside a damaged span
    // was refused): call FeedAgain before feeding the next received byte.
    bool HasBytesToFeedAgain() const { return m_againPos < m_againEnd; }

    // A chunk of bytes arrives after the line was idle for idleMs: a partial
    // frame is given up when that is longer than gapMs, its bytes after the
    // start byte to be looked at by FeedAgain. True when one was given up.
    bool RejectIfIdle(int64_t idleMs, int64_t gapMs);

    // The idle gap after which a partial frame is dropped, at a baud rate:
    // 200 character times (10 bits each), and never less than 500 ms: 500 ms
    // from 4,000 baud up, 1,667 ms at 1,200 baud, 6,667 ms at 300 baud. A
    // frame's bytes follow one another within a character time or two.
    static int64_t IdleGapMs(uint32_t baudRate);

    const uint8_t* GetFrame() const { return m_rxFrame; }
    int GetFrameLength() const { return m_rxFrameLength; }
    // True while a frame has been started but not completed.
    bool InFrame() const { return m_rxPos != 0; }

private:
    uint8_t m_start;          // the sender's start bytes
    uint8_t m_startNumbered;
    uint8_t m_rxFrame[65536];
    int m_rxPos = 0;
    uint16_t m_rxExpected = 0;
    int m_rxFrameLength = 0;
    // Bytes to be fed again: m_again[m_againPos .. m_againEnd - 1]. Every
    // frame completed while feeding them consists of them alone, so they
    // never outgrow one frame.
    uint8_t m_again[65536];
    int m_againPos = 0;
    int m_againEnd = 0;
    bool m_feedingAgain = false;
    // The frame being collected began with a byte fed again.
    bool m_startedAgain = false;
    bool m_typeFedAgain = false;  // and so did its type byte

    void LookAtHeaderAgain();
};
