/*
 * Walks PacketTypeTable in its own order and picks a payload by type code, so the result has one
 * frame per table entry. Payloads are pieced together with Text and Join, then Packet wraps each
 * in a checksummed frame. Nothing is kept between calls, and the same table gives the same
 * payloads.
 */
#pragma once
// One realistic packet of every kind in the type table, for the decoding
// benchmarks.

#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace bench {

inline std::vector<uint8_t> Packet(uint8_t type, std::vector<uint8_t> payload)
{
    // Framing adds 7 bytes to the payload: 6 payload bytes make a 13-byte frame, and an empty
    // payload still makes 7.
    uint32_t length = static_cast<uint32_t>(payload.size() + 7);
    CPkt p(kScStart, type, length, payload.data());
    // Has to come before the copy below, which is what the caller gets; p ends with this function.
    p.SetChecksum();
    return std::vector<uint8_t>(p.GetData(0), p.GetData(0) + length);
}

// Stops at the first NUL and leaves it out, so fields with zeros inside must be given as byte
// lists.
inline std::vector<uint8_t> Text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One realistic packet of every kind in the type table.
inline std::vector<std::vector<uint8_t>> MixedCapture()
{
    std::vector<std::vector<uint8_t>> packets;
    auto message = Join({{0, 0, 2, 1, 0, 7, 2, 1, 0x02}, Text("ops@example"), {0x90}, Text("Position"), {0, 5},
                         Text("Water 14.2 C, wave 1.3 m, battery 12.6 V, all well")});
    auto obMessage = Join({{1, 1, 0, 2, 0x03, 0x05}, Text("Buoy 17"), {0, 5}, Text("Storm warning for sector 4, seek shelter")});
    auto ioRef = Join({{0, 0, 2, 1, 0, 255, 1, 0, 0x02, 24, 6, 30, 12, 5, 9, 3, 5}, Text("DIO 1 0 1 1")});
    for (const PacketTypeEntry& e : PacketTypeTable) {
        std::vector<uint8_t> payload;
        switch (e.code) {
        case 0x05: payload = {0, 0, 0, 2, 2, 1, 0, 12, 0, 1, 0, 0xE8, 0x03, 0x10, 0x0E, 0x00, 24, 20, 0}; break;
        case 0x06: case 0x31: case 0x4A: payload = message; break;
        case 0x36: case 0x3C: {
            payload = message;
            // Changes only this copy; message stays as it was for the other codes that use it.
            payload[5] = 255;
            payload[6] = 1;
            payload[7] = 0;
            break;
        }
        case 0x07: payload = Join({{7}, Text("Default message body text")}); break;
        case 0x0A: case 0x0E: case 0x33: case 0x38: case 0x4C:
            payload = Join({{1, 255, 3}, Text("GlobalGram storm warning")});
            break;
        case 0x0C: payload = obMessage; break;
        case 0x13: payload = {5, 2, 0x34, 0x12, 0}; break;
        case 0x14: payload = {0, 50, 4, 'A', 'B', 0, 'C', 0}; break;
        case 0x39: case 0x3D: case 0x3E: case 0x3F: case 0x40: case 0x41: payload = ioRef; break;
        case 0x50: payload = Join({{2}, Text("Subject one\0\0\0\0Subject two\0\0\0\0")}); payload.resize(1 + 30); break;
        case 0x60: payload = Join({{3}, Text("03/01 12:00 sent 3 msgs")}); break;
        case 0x70: payload = Text("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M"); break;
        case 0x71: payload = Text("QZS43=4,2,1,8\r\n"); break;
        default:
            // A fixed length of 13 gives 6 payload bytes, so the frame comes out at 13 again; a
            // fixedLength of 7 or less gives 8.
            payload.assign(e.fixedLength > 7 ? e.fixedLength - 7 : 8, 0);
            for (size_t i = 0; i < payload.size(); ++i)
                payload[i] = static_cast<uint8_t>((i * 37 + e.code) % 16);
            break;
        }
        packets.push_back(Packet(e.code, payload));
    }
    return packets;
}

} // namespace bench
