#pragma once
// Packets the benchmarks fill their documents with: delivered messages as the
// SC sends them (the Receive Log) and message submissions as the mail command
// makes them (the Send Log), the n-th of a series.

#include "packets/MessagePackets.h"
#include "packets/PacketTypeTable.h"
#include "tools/scsim/ScWire.h"

#include <memory>
#include <string>

// A delivered message as the SC sends it, the n-th of a series.
inline std::unique_ptr<CPkt> DeliveredMessage(int n)
{
    ScObMessage m;
    m.originator = "DISPATCH" + std::to_string(n % 97);
    m.subject = "Position check " + std::to_string(n);
    m.body = "Please send your position, vehicle " + std::to_string(n) + ".";
    const std::unique_ptr<CPkt> raw = BuildScPacket(kScObMsg, EncodeObMessage(m));
    return CreatePacket(raw->GetLength(), raw->GetData(0), raw->GetType());
}

// An IB Message to one recipient with a subject and a text body, reference
// number ref, as the Send Log keeps a submission.
inline std::unique_ptr<CPkt> SubmittedMessage(int n, uint8_t ref)
{
    const std::string recipient = "DEPOT" + std::to_string(n % 13) + std::string(1, '\0');
    const std::string subject = "Arrived " + std::to_string(n);
    const std::string body = "Truck " + std::to_string(n) + " arrived at the depot, unloading.";
    return std::make_unique<CIbMsgPkt>(
        0x85, 0, 0, 4, 0, 0, ref, 1, 1, reinterpret_cast<const uint8_t*>(recipient.data()),
        static_cast<uint32_t>(recipient.size()), reinterpret_cast<const uint8_t*>(subject.data()),
        static_cast<uint32_t>(subject.size()), reinterpret_cast<const uint8_t*>(body.data()),
        static_cast<uint32_t>(body.size()), 5);
}
