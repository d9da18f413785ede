#pragma once
// Field readers bounded by the payload, for the packet classes: a field the
// packet is too short to hold (one that would lie in or past the checksum)
// reads as 0.

#include "packets/Pkt.h"

#include <cstdint>

inline uint8_t Field8(const CPkt& p, uint32_t pos)
{
    return p.HasField(pos, 1) ? p.GetByte(pos) : 0;
}

inline uint16_t Field16(const CPkt& p, uint32_t pos)
{
    return p.HasField(pos, 2) ? p.GetWord(pos) : 0;
}

inline uint32_t Field24(const CPkt& p, uint32_t pos)
{
    return p.HasField(pos, 3) ? p.GetTriple(pos) : 0;
}

inline uint32_t Field32(const CPkt& p, uint32_t pos)
{
    return p.HasField(pos, 4) ? p.GetDword(pos) : 0;
}

// The field at pos is absent or no greater than max.
inline bool AtMost(const CPkt& p, uint32_t pos, unsigned max)
{
    return !p.HasField(pos, 1) || p.GetByte(pos) <= max;
}
