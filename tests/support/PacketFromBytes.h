#pragma once
// Packet objects over raw bytes, for tests: of a kind the test names, or of
// the kind the factory picks for the type byte, as received packets are.

#include "packets/Pkt.h"
#include "support/Frames.h"

#include <cstdint>
#include <functional>
#include <memory>

// The packet of the kind over bytes.
template <class Kind>
Kind Make(const Bytes& bytes)
{
    return Kind(static_cast<uint32_t>(bytes.size()), bytes.data());
}

// The packet of the kind over Frame(type, payload): from the SC, checksum set.
template <class Kind>
std::unique_ptr<Kind> Make(uint8_t type, const Bytes& payload)
{
    const Bytes bytes = Frame(type, payload);
    return std::make_unique<Kind>(static_cast<uint32_t>(bytes.size()), bytes.data());
}

// Builds a packet of the kind from received bytes: for tables of kinds.
template <class Kind>
std::function<std::unique_ptr<CPkt>(uint32_t, const uint8_t*)> Creator()
{
    return [](uint32_t length, const uint8_t* bytes) { return std::make_unique<Kind>(length, bytes); };
}

// The packet the factory builds for bytes by their type byte (0 when they
// have none).
std::unique_ptr<CPkt> Packet(const Bytes& bytes);

// As Packet, with the last two bytes made the checksum of the others: a
// packet as the program files or builds it.
std::unique_ptr<CPkt> SealedPacket(const Bytes& bytes);
