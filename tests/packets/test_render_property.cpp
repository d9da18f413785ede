// Every packet kind renders any bytes of any length without reading outside
// the packet: every type code, short and long packets, random and adversarial
// contents, every display option. The sanitizer build turns any stray read into
// a failure.

#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"
#include "support/ExercisePacket.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Fills the packet by pattern, then overwrites the start, type and length bytes where the packet
// is long enough to have them.
std::vector<uint8_t> Bytes(uint8_t type, size_t length, int pattern, std::mt19937& rng)
{
    std::vector<uint8_t> b(length);
    for (size_t i = 0; i < length; ++i) {
        switch (pattern) {
        case 0: b[i] = static_cast<uint8_t>(rng()); break;
        case 1: b[i] = 0x00; break;
        case 2: b[i] = 0xFF; break;
        case 3: b[i] = (i % 3 == 0) ? 0x90 : (i % 3 == 1) ? 0x41 : 0x07; break;  // address-like
        // Text of capital letters with about a quarter of the bytes zero, which gives many short
        // NUL-terminated runs.
        default: b[i] = static_cast<uint8_t>(rng() % 4 == 0 ? 0 : 'A' + rng() % 26); break;
        }
    }
    if (length > 0)
        b[0] = 0x05;
    if (length > 1)
        b[1] = type;
    // Pattern 2 keeps 0xFF in the length field, so there the field disagrees with the real size
    // for most lengths.
    if (length > 3 && pattern != 2) {
        b[2] = static_cast<uint8_t>(length);
        b[3] = static_cast<uint8_t>(length >> 8);
    }
    return b;
}

TEST(RenderProperty, EveryTypeEveryShortLengthEveryPattern)
{
    std::mt19937 rng(1234);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int type = 0; type < 256; ++type) {
        for (size_t length = 0; length <= 96; ++length) {
            for (int pattern = 0; pattern < 5; ++pattern) {
                auto b = Bytes(static_cast<uint8_t>(type), length, pattern, rng);
                auto p = CreatePacket(static_cast<uint32_t>(b.size()), b.data(), static_cast<uint8_t>(type));
                // The packet must keep the size it was given, whatever its own length field says.
                ASSERT_EQ(p->GetLength(), length);
                ExercisePacket(*p);
            }
        }
    }
}

TEST(RenderProperty, KnownTypesAtLongAndRandomLengths)
{
    std::mt19937 rng(99);
    for (const PacketTypeEntry& e : PacketTypeTable) {
        // Covers both sides of the one-byte limit and the largest size a 16-bit length field can
        // state.
        for (size_t length : {255u, 256u, 1000u, 4096u, 65535u}) {
            for (int pattern = 0; pattern < 5; ++pattern) {
                auto b = Bytes(e.code, length, pattern, rng);
                auto p = CreatePacket(static_cast<uint32_t>(b.size()), b.data(), e.code);
                ExercisePacket(*p);
            }
        }
        for (int i = 0; i < 300; ++i) {
            size_t length = rng() % 300;
            auto b = Bytes(e.code, length, static_cast<int>(rng() % 5), rng);
            // Adversarial counts at the positions where kinds keep them.
            for (size_t pos : {5u, 6u, 7u, 8u, 9u, 11u, 12u})
                if (pos < b.size() && rng() % 3 == 0)
                    b[pos] = static_cast<uint8_t>(rng() % 2 ? 0xFF : rng() % 8);
            auto p = CreatePacket(static_cast<uint32_t>(b.size()), b.data(), e.code);
            ExercisePacket(*p);
        }
    }
}

// Two packets made separately from the same bytes must render alike under both option pairs. Text
// that depended on uninitialised memory or on state left by an earlier packet could differ here.
TEST(RenderProperty, RenderingIsAFunctionOfTheBytes)
{
    std::mt19937 rng(5);
    for (const PacketTypeEntry& e : PacketTypeTable) {
        auto b = Bytes(e.code, 40, 0, rng);
        auto p = CreatePacket(static_cast<uint32_t>(b.size()), b.data(), e.code);
        auto q = CreatePacket(static_cast<uint32_t>(b.size()), b.data(), e.code);
        EXPECT_EQ(p->Describe(true, false), q->Describe(true, false)) << int(e.code);
        EXPECT_EQ(p->Describe(false, true), q->Describe(false, true)) << int(e.code);
    }
}

} // namespace
