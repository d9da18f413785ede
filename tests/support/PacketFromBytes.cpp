/*
 * Turns raw bytes into packet objects, with or without a correct checksum.
 */
#include "support/PacketFromBytes.h"

#include "packets/PacketTypeTable.h"

std::unique_ptr<CPkt> Packet(const Bytes& bytes)
{
    // The type is byte 1, or 0 when the input is too short.
    return CreatePacket(static_cast<uint32_t>(bytes.size()), bytes.data(), bytes.size() > 1 ? bytes[1] : 0);
}

std::unique_ptr<CPkt> SealedPacket(const Bytes& bytes)
{
    std::unique_ptr<CPkt> p = Packet(bytes);
    p->SetChecksum();
    return p;
}
