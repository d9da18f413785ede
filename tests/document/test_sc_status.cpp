// CScStatus: the record of the SC's last Status and its status-bar line.

#include "document/ScStatus.h"

#include "packets/ControlPackets.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

namespace {

// Turns a raw frame into a packet and passes it to Update, so every case goes through real packet
// parsing. In the StatusFrame calls below, the second argument is the state and the third the
// satellite, followed by the gateway ids, the outbound count and the inbound count.
void Apply(CScStatus& s, const Bytes& frame)
{
    CStatusPkt p(static_cast<uint32_t>(frame.size()), frame.data());
    s.Update(p);
}

TEST(ScStatus, StatusLine)
{
    CScStatus s;
    EXPECT_EQ(s.GetStatusText(), "");
    Apply(s, StatusFrame(0, 0, 2, {1, 12}, 0, 0));
    // Each gateway id takes four columns, so 1 and 12 print as "   1  12". With no ids, only the
    // gap before "Status" is left.
    EXPECT_EQ(s.GetStatusText(), "Sat 2     Gwy   1  12      Status Idle");
    Apply(s, StatusFrame(0, 5, 1, {}, 0, 0));
    EXPECT_EQ(s.GetStatusText(), "Sat 1     Gwy      Status Receiving");
    Apply(s, StatusFrame(0, 0, 0, {7}, 0, 0));
    // Satellite 0 replaces the whole line, even though the frame lists gateway 7.
    EXPECT_EQ(s.GetStatusText(), "No Satellite in view");
    s.Clear();
    EXPECT_EQ(s.GetStatusText(), "");
}

TEST(ScStatus, StateNames)
{
    // The values sit on the edges of the ranges: 1 to 3 send, 4 to 6 receive, and 7 up to 255
    // count as testing.
    const std::pair<uint8_t, const char*> names[] = {{0, "Idle"},      {1, "Sending"},   {3, "Sending"},
                                                     {4, "Receiving"}, {6, "Receiving"}, {7, "Testing"},
                                                     {255, "Testing"}};
    for (auto [state, name] : names)
        EXPECT_STREQ(CScStatus::GetStateName(state), name) << int(state);
}

TEST(ScStatus, InboundCountChangesAndClear)
{
    CScStatus s;
    Apply(s, StatusFrame(0, 0, 1, {3, 4, 5}, 2, 3));
    // The flag compares each Status with the one before it: 0 to 3 is a change, 3 to 3 is not, 3
    // to 2 is again.
    EXPECT_TRUE(s.HasIbCountChanged());
    EXPECT_EQ(s.GetQueuedIb(), 3);
    EXPECT_EQ(s.GetQueuedOb(), 2);
    EXPECT_EQ(s.GetGwyCount(), 3);
    EXPECT_EQ(s.GetGwyId(2), 5);
    Apply(s, StatusFrame(0, 0, 1, {}, 0, 3));
    EXPECT_FALSE(s.HasIbCountChanged());
    Apply(s, StatusFrame(0, 0, 1, {}, 0, 2));
    EXPECT_TRUE(s.HasIbCountChanged());

    s.Clear();
    EXPECT_FALSE(s.IsValid());
    EXPECT_EQ(s.GetQueuedIb(), 0);
    EXPECT_FALSE(s.HasIbCountChanged());
}

TEST(ScStatus, ShortStatusTakesNoGatewayFromTheChecksum)
{
    // gwy_quan 4 but no room for the entries: they read as 0.
    const Bytes f = MakeFrame(0x05, 0x05, 0, {0, 0, 0, 1, 4});
    CScStatus s;
    Apply(s, f);
    // The count stays as received; only the ids past the payload's end are replaced by 0, so the
    // checksum bytes that follow never show up as gateways.
    EXPECT_EQ(s.GetGwyCount(), 4);
    EXPECT_EQ(s.GetStatusText(), "Sat 1     Gwy   0   0   0   0      Status Idle");
}

} // namespace
