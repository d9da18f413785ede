#pragma once
// What the Message dialog's OK does, for the tests that run the document
// against a simulated SC: the next reference number, a copy in the Send Log
// with its record, the packet and a status request queued.

#include "document/VeltraxDoc.h"
#include "packets/MessagePackets.h"

#include <memory>
#include <string>

inline void SubmitMessage(CVeltraxDoc& doc, const std::string& body)
{
    const uint8_t ref = doc.NextMhaRefNum();
    const uint8_t recipient = 0x01;
    auto packet = std::make_unique<CIbMsgPkt>(0x85, 130, 0, 4, 1, 14, ref, 1, 0, &recipient, 1, nullptr, 0,
                                              reinterpret_cast<const uint8_t*>(body.data()),
                                              static_cast<uint32_t>(body.size()), 0);
    doc.QueueAndRecord(std::move(packet), ref, 4);
}
