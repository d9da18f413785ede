/*
 * Opens the port without connection set-up, so that the send queue holds only what a test appends
 * and the far end sends only what the test tells it to.
 */
#include "support/LinkFixture.h"

#include "packets/ControlPackets.h"
#include "support/DocTestAccess.h"

LinkFixture::LinkFixture()
{
    EXPECT_TRUE(h.OpenPortOnly());
}

const CPkt* LinkFixture::Queue(uint8_t tag)
{
    const uint8_t value[4] = {tag, 0, 0, 0};
    CDocTestAccess::SendQueue(Doc()).push_back(
        std::make_unique<CCommCmdPkt>(0x85, CCommCmdPkt::kDeleteIbMessage, 0, value));
    // The queue owns the packet; the pointer is good only until the packet is destroyed.
    return CDocTestAccess::SendQueue(Doc()).back().get();
}

const CPkt* LinkFixture::QueueStatusRequest()
{
    Doc().QueueStatusRequest();
    return CDocTestAccess::SendQueue(Doc()).back().get();
}

void LinkFixture::FarSends(const Bytes& bytes)
{
    Far().Send(bytes);
    h.Pump();
}

int LinkFixture::TagOf(const Bytes& frame)
{
    // Byte 5 is the type code and the value starts at byte 6, where Queue put the tag.
    return CommTypeCode(frame) == CCommCmdPkt::kDeleteIbMessage && frame.size() > 6 ? frame[6] : -1;
}
