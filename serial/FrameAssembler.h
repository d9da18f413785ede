#pragma once
// The frame assembler: collects the bytes the SC sends into whole frames.
//
// A frame starts with 0x05 or 0x06; bytes 2 and 3 are its total length. Bytes
// before a start byte are dropped. A length field below 5 can never complete a
// frame: such a frame is dropped as soon as its length is known and the
// assembler waits for the next start byte. Frames are stored in place in a
// fixed 65,536-byte buffer, one byte at a time, with no allocation; the
// 16-bit length field keeps every frame inside it.

#include <cstdint>

class CFrameAssembler {
public:
    // Feeds one byte; true when it completed a frame, which then occupies
    // GetFrame()[0 .. GetFrameLength() - 1] until the next byte is fed.
    bool PutRxByte(uint8_t b);

    // Back to waiting for a start byte; a partial frame is dropped.
    void Reset();

    const uint8_t* GetFrame() const { return m_rxFrame; }
    int GetFrameLength() const { return m_rxFrameLength; }
    // True while a frame has been started but not completed.
    bool InFrame() const { return m_rxPos != 0; }

private:
    uint8_t m_rxFrame[65536];
    int m_rxPos = 0;
    uint16_t m_rxExpected = 0;
    int m_rxFrameLength = 0;
};
