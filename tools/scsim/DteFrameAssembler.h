#pragma once
// Collects the bytes the DTE sends into whole frames, on the SC's side of the
// line.
//
// A DTE frame starts with 0x85 or 0x86 (the DTE's start bytes, bit 7 set);
// bytes 2 and 3 are its total length. Bytes before a start byte are dropped.
// A length field below 5 can never complete a frame: such a frame is dropped
// as soon as its length is known and the assembler waits for the next start
// byte. The 16-bit length field keeps every frame inside the fixed buffer.

#include <cstdint>
#include <vector>

class CDteFrameAssembler {
public:
    CDteFrameAssembler();

    // Feeds one byte; true when it completed a frame, which then occupies
    // GetFrame()[0 .. GetFrameLength() - 1] until the next byte is fed.
    bool PutRxByte(uint8_t b);

    // Back to waiting for a start byte; a partial frame is dropped.
    void Reset();

    const uint8_t* GetFrame() const { return m_frame.data(); }
    uint32_t GetFrameLength() const { return m_frameLength; }
    bool InFrame() const { return m_pos != 0; }

private:
    std::vector<uint8_t> m_frame;  // 65,536 bytes, allocated once
    uint32_t m_pos = 0;
    uint16_t m_expected = 0;
    uint32_t m_frameLength = 0;
};
