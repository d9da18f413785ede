#pragma once
// The packet type table and the factory that turns received bytes into an
// object of the right kind.

#include "packets/Pkt.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using PacketCreator = std::unique_ptr<CPkt> (*)(uint32_t length, const uint8_t* bytes);

struct PacketTypeEntry {
    uint8_t code;
    uint16_t fixedLength;  // 0 = variable; informational, IsLengthValid decides
    PacketCreator create;
    const char* name;      // as displayed, without the newline
};

constexpr size_t kPacketTypeCount = 54;
extern const PacketTypeEntry PacketTypeTable[kPacketTypeCount];

// The entry for a type code, or nullptr.
const PacketTypeEntry* FindPacketType(uint8_t type);

// A new packet of the kind the table names for type, built from the bytes;
// a plain CPkt for a type the table does not know. Never fails.
std::unique_ptr<CPkt> CreatePacket(uint32_t length, const uint8_t* bytes, uint8_t type);

// The display name followed by "\n", or "Undefined Packet Type\n".
std::string GetPacketTypeName(uint8_t type);

bool IsKnownPacketType(uint8_t type);
bool IsIbTrafficType(uint8_t type);    // 6 to 10: inbound traffic the DTE builds
bool IsIbQueueRefType(uint8_t type);   // 49 to 65, 74 to 77: filed into the IB Queue
bool IsObTrafficType(uint8_t type);    // 12 to 14: filed into the Receive Log
