/*
 * Builds complete frames byte by byte. The specific builders only lay out a payload and leave the
 * header, length and checksum to MakeFrame, so every frame is well formed until WithBadChecksum
 * spoils it.
 */
#include "support/Frames.h"

#include "packets/Pkt.h"

Bytes MakeFrame(uint8_t start, uint8_t type, uint8_t seq, const Bytes& payload)
{
    // The length counts the whole frame: five header bytes, the payload and two checksum bytes.
    // Six payload bytes give 13, sent low byte first as 0x0D 0x00.
    const size_t length = payload.size() + 7;
    Bytes f;
    f.reserve(length);
    f.push_back(start);
    f.push_back(type);
    f.push_back(static_cast<uint8_t>(length & 0xFF));
    f.push_back(static_cast<uint8_t>(length >> 8));
    f.push_back(seq);
    f.insert(f.end(), payload.begin(), payload.end());
    uint8_t c0 = 0, c1 = 0;
    // The checksum covers everything before it, start byte included, so it is computed once the
    // payload is in.
    ComputeChecksum(f.data(), f.size(), c0, c1);
    f.push_back(c0);
    f.push_back(c1);
    return f;
}

Bytes WithBadChecksum(Bytes frame)
{
    if (frame.size() >= 2) {
        frame[frame.size() - 1] ^= 0xFF;
        frame[frame.size() - 2] ^= 0xFF;
    }
    return frame;
}

Bytes TextBytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Frame(uint8_t type, const Bytes& payload, uint8_t start)
{
    return MakeFrame(start, type, 0, payload);
}

Bytes AckFrame(uint8_t code, uint8_t start)
{
    // The code travels in the byte that holds the sequence number in other frames, and there is no
    // payload.
    return MakeFrame(start, 0x01, code);
}

Bytes StatusFrame(uint8_t seq, uint8_t state, uint8_t satInView, std::initializer_list<uint8_t> gwyIds,
                  uint8_t queuedOb, uint8_t queuedIb, uint8_t start)
{
    // The payload grows by two bytes per gateway id: one id makes 17 bytes and so a frame of 24.
    Bytes p = {state, 0, 0, satInView, static_cast<uint8_t>(gwyIds.size())};
    for (uint8_t id : gwyIds) {
        p.push_back(id);
        p.push_back(0);
    }
    p.push_back(queuedOb);
    p.push_back(queuedIb);
    // week, seconds, total_sats, stored_sats, check_errs
    p.insert(p.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    return MakeFrame(start, 0x05, seq, p);
}

Bytes UserCommandFrame(uint8_t seq, uint8_t tag, uint8_t start)
{
    return MakeFrame(start, 0x0D, seq, {1, tag, 2, 3, 4, 5});
}

Bytes IbReportRefFrame(uint8_t seq, uint8_t mhaRef, uint8_t start)
{
    // Four zero bytes come first, which puts mhaRef at byte 9 of the frame.
    return MakeFrame(start, 0x32, seq, {0, 0, 0, 0, mhaRef, 1, 2, 3, 4, 5, 6});
}

Bytes SysResponseFrame(uint8_t seq, uint8_t origin, uint8_t status, uint8_t mhaRef, uint16_t gwyRef,
                       uint8_t ackMask, uint8_t start)
{
    return MakeFrame(start, 0x0B, seq,
                     {origin, 0, status, 0, mhaRef, static_cast<uint8_t>(gwyRef & 0xFF),
                      static_cast<uint8_t>(gwyRef >> 8), ackMask});
}

Bytes SysAnnounceFrame(uint8_t seq, uint8_t code, uint8_t destOrInd, uint8_t start)
{
    return MakeFrame(start, 0x04, seq, {code, 0, destOrInd});
}

Bytes FunctionAnswerFrame(uint8_t seq, std::string_view text, uint8_t start)
{
    return MakeFrame(start, 0x71, seq, TextBytes(text));
}

std::string_view FunctionTextOf(const Bytes& f)
{
    // The size test also keeps the subtraction below from wrapping around on a short frame.
    if (FrameType(f) != 0x71 || f.size() < 7)
        return {};
    // The view points into f, so it is valid only as long as that frame is.
    return std::string_view(reinterpret_cast<const char*>(f.data()) + 5, f.size() - 7);
}
