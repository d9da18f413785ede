// The envelope, the checksum, the persistence record and the shared formatters.

#include "packets/Archive.h"
#include "packets/CalendarDate.h"
#include "packets/Formatters.h"
#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"
#include "support/PacketFromBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Checksum, DteAcknowledgmentVerifiesAndAnyChangedByteBreaksIt)
{
    std::vector<uint8_t> ack = {0x85, 0x01, 0x07, 0x00, 0x00, 0xC1, 0xB2};
    EXPECT_TRUE(Packet(ack)->IsChecksumValid());
    for (size_t i = 0; i < ack.size(); ++i) {
        // Added with wraparound, 0xFF is the same as subtracting 1 and 0x80 flips the top bit.
        // None of the three leaves a byte unchanged, so each of the 21 variants differs from the
        // intact packet in exactly one byte.
        for (int delta : {1, 0x80, 0xFF}) {
            auto changed = ack;
            changed[i] = static_cast<uint8_t>(changed[i] + delta);
            EXPECT_FALSE(Packet(changed)->IsChecksumValid()) << "byte " << i << " +" << delta;
        }
    }
}

TEST(Checksum, FieldConstructorAndSetChecksumGiveTheCommunicationCommandExample)
{
    uint8_t payload[6] = {16, 0, 0, 0, 0, 0};
    // The field constructor takes the total length, not the payload size: 13 is five leading
    // bytes, the six of the payload and two of checksum. It leaves the sequence number to
    // SetStartAndSeq, after which the checksum must still be right.
    CPkt p(0x85, 0x03, 13, payload);
    p.SetStartAndSeq(0x85, 1);
    EXPECT_EQ(p.HexDump(), "85 03 0D 00 01 10 00 00 00 00 00 A9 B1 \n");
    EXPECT_TRUE(p.IsChecksumValid());
}

TEST(Checksum, PacketsShorterThanTheEnvelopeAreNeverIntact)
{
    // Zero bytes add up to zero, so a bare comparison of sums could accept such a fragment. The
    // length has to rule it out first.
    for (size_t n = 0; n < 7; ++n) {
        std::vector<uint8_t> zeros(n, 0);
        EXPECT_FALSE(Packet(zeros)->IsChecksumValid()) << n;
    }
}

TEST(Accessors, ReadLittleEndianAndYieldZeroOutsideThePacket)
{
    // The length is passed separately because the data holds a NUL byte. Six bytes are used, so
    // the last valid index is 5.
    CPkt p(6, (const uint8_t*)"\x05\x10\x06\x00\x34\x12");
    EXPECT_EQ(p.GetWord(4), 0x1234);
    // Bytes 3, 4 and 5 are 00, 34 and 12, the lowest first.
    EXPECT_EQ(p.GetTriple(3), 0x123400u);
    EXPECT_EQ(p.GetByte(6), 0);
    // Only byte 5 exists. The missing high byte counts as 0, so a read that crosses the end keeps
    // the part that is there.
    EXPECT_EQ(p.GetWord(5), 0x12);
    // The position just past the last byte is still a valid pointer, as an empty range at the end
    // needs it; one further gives null.
    EXPECT_EQ(p.GetData(6), p.GetData(0) + 6);
    EXPECT_EQ(p.GetData(7), nullptr);
    p.SetByte(100, 1);  // ignored
    EXPECT_EQ(p.GetLength(), 6u);
}

TEST(Factory, UnknownTypeIsAPlainPacketRenderedAsItsHexDump)
{
    auto p = Packet({0x05, 0x42, 0x08, 0x00, 0x00, 0xAB, 0x00, 0x00});
    // The name comes back with a line feed, for unknown types as well as known ones.
    EXPECT_EQ(GetPacketTypeName(0x42), "Undefined Packet Type\n");
    EXPECT_FALSE(IsKnownPacketType(0x42));
    // With no fields to show, neither flag makes a difference and the dump is the rendering in all
    // four combinations.
    for (bool all : {false, true})
        for (bool hex : {false, true})
            EXPECT_EQ(p->Describe(all, hex), "05 42 08 00 00 AB 00 00 \n");
}

TEST(Factory, TableHasEveryTypeOnceInAscendingOrder)
{
    // Starting at -1 lets code 0 pass as a first entry. The comparison is strict, so a duplicate
    // fails just as a wrong order does.
    int previous = -1;
    for (const auto& e : PacketTypeTable) {
        EXPECT_GT(e.code, previous);
        previous = e.code;
        EXPECT_TRUE(IsKnownPacketType(e.code));
        EXPECT_EQ(GetPacketTypeName(e.code), std::string(e.name) + "\n");
    }
    EXPECT_EQ(GetPacketTypeName(0x71), "(Q)Function Command\n");
}

TEST(Factory, AFixedLengthIsTheOneItsKindAccepts)
{
    int fixed = 0;
    for (const auto& e : PacketTypeTable) {
        // A zero marks a type whose length is not constant, which this test cannot judge.
        if (e.fixedLength == 0)
            continue;
        ++fixed;
        // One below, equal and one above. The length field in byte 2 is set to the real size each
        // time, so a rejection comes from the rule of the kind and not from a header that
        // disagrees with the buffer.
        for (uint32_t length : {e.fixedLength - 1u, uint32_t{e.fixedLength}, e.fixedLength + 1u}) {
            std::vector<uint8_t> b(length, 0);
            b[0] = kScStart;
            b[1] = e.code;
            b[2] = static_cast<uint8_t>(length);
            EXPECT_EQ(CreatePacket(length, b.data(), e.code)->IsLengthValid(), length == e.fixedLength)
                << e.name << " at " << length;
        }
    }
    // Without this the test would pass with nothing checked if the table had no fixed lengths.
    EXPECT_GT(fixed, 0);
}

TEST(Factory, TypePredicatesFollowTheirRanges)
{
    // Every byte value is tried, so the edges are covered from both sides. Type 11, the system
    // response, lies between the two traffic ranges and belongs to neither.
    for (int t = 0; t < 256; ++t) {
        EXPECT_EQ(IsIbTrafficType(t), t >= 6 && t <= 10) << t;
        EXPECT_EQ(IsObTrafficType(t), t >= 12 && t <= 14) << t;
        EXPECT_EQ(IsIbQueueRefType(t), (t >= 49 && t <= 65) || (t >= 74 && t <= 77)) << t;
    }
}

TEST(Persistence, RecordIsCountThenBytesAndReloadsByteIdentical)
{
    auto p = Packet({0x05, 0x42, 0x08, 0x00, 0x00, 0xAB, 0x01, 0x02});
    CArchive out;
    p->Serialize(out);
    ASSERT_TRUE(out.Ok());
    // The count takes two bytes, low byte first, and covers the whole packet with envelope and
    // checksum. The packet's last bytes 01 02 are stored as they are, not computed anew.
    std::vector<uint8_t> expected = {0x08, 0x00, 0x05, 0x42, 0x08, 0x00, 0x00, 0xAB, 0x01, 0x02};
    EXPECT_EQ(out.GetBuffer(), expected);

    CArchive in(out.GetBuffer().data(), out.GetBuffer().size());
    CPkt loaded;
    loaded.Serialize(in);
    ASSERT_TRUE(in.Ok());
    EXPECT_EQ(loaded.HexDump(), p->HexDump());
}

TEST(Persistence, TruncatedRecordFailsWithoutAllocatingItsClaimedSize)
{
    // The count claims 65535 bytes and two follow. The load must mark the archive as failed and
    // leave the packet empty, so callers have to look at Ok() before using it.
    std::vector<uint8_t> record = {0xFF, 0xFF, 0x05, 0x01};
    CArchive in(record.data(), record.size());
    CPkt loaded;
    loaded.Serialize(in);
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(loaded.GetLength(), 0u);
}

struct TextCase {
    std::vector<uint8_t> bytes;
    const char* text;
};

class FormatTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(FormatTextCases, NulBytesShowAsMarkers)
{
    const auto& c = GetParam();
    // The size is passed along, so a NUL does not end the text. In the empty case the data pointer
    // may be null.
    EXPECT_EQ(FormatText(c.bytes.data(), c.bytes.size()), c.text);
}

// Each NUL gets a marker of its own, two in a row giving two, and a line feed is added even to
// empty text.
INSTANTIATE_TEST_SUITE_P(Formatters, FormatTextCases,
    ::testing::Values(TextCase{{0x41, 0x42, 0x00, 0x00, 0x43}, "AB<NULL><NULL>C\n"},
                      TextCase{{}, "\n"},
                      TextCase{{0x00}, "<NULL>\n"},
                      TextCase{{0x61, 0x62}, "ab\n"}));

TEST(Formatters, HexIndicatorAndUserData)
{
    uint8_t b[] = {0x00, 0x0A, 0xFF};
    EXPECT_EQ(FormatHex(b, 3), "00 0A FF \n");
    EXPECT_EQ(FormatHex(nullptr, 0), "\n");
    EXPECT_EQ(FormatUserData(true, b, 3), "00 0A FF \n");
    // The one byte shown is 0x0A, itself a line feed, and the text form adds another. The true
    // flag above selected the hex dump instead.
    EXPECT_EQ(FormatUserData(false, b + 1, 1), "\n\n");
    EXPECT_EQ(FormatIndicator(15), "Indicator 15");
    // A width is a minimum: 1.5 prints with the default six decimals, which is longer than 4 and
    // is not cut.
    EXPECT_EQ(StrPrintf("%3d|%-3s|%4lf", 7, "a", 1.5), "  7|a  |1.500000");
}

struct DateCase {
    // Years have two digits here, so 0 follows 99.
    CalendarDate base;
    uint64_t seconds;
    CalendarDate expected;
};

class AddSecondsCases : public ::testing::TestWithParam<DateCase> {};

TEST_P(AddSecondsCases, CarriesAcrossMonthsAndYears)
{
    const auto& c = GetParam();
    CalendarDate d = AddSecondsToDate(c.base, c.seconds);
    EXPECT_EQ(d.year, c.expected.year);
    EXPECT_EQ(d.month, c.expected.month);
    EXPECT_EQ(d.day, c.expected.day);
    EXPECT_EQ(d.hour, c.expected.hour);
    EXPECT_EQ(d.minute, c.expected.minute);
    EXPECT_EQ(d.second, c.expected.second);
}

// 59 days from 1 January end on 1 March in an ordinary year (31 + 28) but on 29 February in 96.
// Year 0 is a leap year as well: 36 hours after noon on 28 February it is midnight on 1 March.
INSTANTIATE_TEST_SUITE_P(CalendarDate, AddSecondsCases, ::testing::Values(
    DateCase{{93, 1, 1, 0, 0, 0}, 59 * 86400ull, {93, 3, 1, 0, 0, 0}},
    DateCase{{96, 1, 1, 0, 0, 0}, 59 * 86400ull, {96, 2, 29, 0, 0, 0}},
    DateCase{{99, 12, 31, 0, 0, 0}, 86400ull, {0, 1, 1, 0, 0, 0}},
    DateCase{{80, 1, 6, 0, 0, 0}, 0, {80, 1, 6, 0, 0, 0}},
    DateCase{{80, 1, 6, 0, 0, 0}, 1000ull * 604800, {99, 3, 7, 0, 0, 0}},
    DateCase{{93, 1, 1, 23, 59, 59}, 1, {93, 1, 2, 0, 0, 0}},
    DateCase{{0, 2, 28, 12, 0, 0}, 86400ull + 3600 * 12, {0, 3, 1, 0, 0, 0}}));

} // namespace

#include "packets/ControlPackets.h"
#include "packets/ExtStatusPackets.h"
#include "packets/MessagePackets.h"
#include "packets/ParamPackets.h"
#include "packets/PositionPackets.h"
#include "packets/ReportPackets.h"

#include <typeinfo>

namespace {

const std::type_info& KindOf(uint8_t type)
{
    // Seven bytes are a bare envelope, too short for many kinds. The class must follow from the
    // type alone, since a packet of wrong length still has to be built and rendered by its own
    // kind.
    std::vector<uint8_t> b = {0x05, type, 0x07, 0x00, 0x00, 0x00, 0x00};
    auto p = CreatePacket(7, b.data(), type);
    const CPkt& ref = *p;
    // Applied to a reference to a polymorphic class, typeid gives the class of the object itself,
    // not CPkt. The result outlives the packet, so returning a reference to it is valid.
    return typeid(ref);
}

TEST(Factory, SharedKindsAreBuiltByTheSameClass)
{
    EXPECT_EQ(KindOf(0x11), typeid(CIbDefReportPkt));
    EXPECT_EQ(KindOf(0x09), typeid(CIbDefReportPkt));
    EXPECT_EQ(KindOf(0x47), typeid(COnOffStatusPkt));
    EXPECT_EQ(KindOf(0x48), typeid(COnOffStatusPkt));
    for (uint8_t t : {0x0A, 0x0E, 0x33, 0x38, 0x4C})
        EXPECT_EQ(KindOf(t), typeid(CGGramPkt)) << int(t);
    for (uint8_t t : {0x39, 0x3D, 0x3E, 0x3F, 0x40, 0x41})
        EXPECT_EQ(KindOf(t), typeid(CIbIoMsgRefPkt)) << int(t);
    EXPECT_EQ(KindOf(0x71), typeid(CFunctionCmdPkt));
    EXPECT_EQ(KindOf(0x01), typeid(CLinkAckPkt));
    // An unknown type gives the base class itself, not a derived one.
    EXPECT_EQ(KindOf(0x42), typeid(CPkt));
}

TEST(Persistence, ReloadedThroughTheFactoryKeepsItsKind)
{
    CIbDefMsgPkt original(0x85, 7, (const uint8_t*)"hello", 5);
    CArchive out;
    original.Serialize(out);
    CArchive in(out.GetBuffer().data(), out.GetBuffer().size());
    // The record holds bytes and no class, so it is read into a plain packet first. CreatePacket
    // then picks the class from the type byte; using temp directly would lose the fields'
    // rendering.
    CPkt temp;
    temp.Serialize(in);
    auto loaded = CreatePacket(temp.GetLength(), temp.GetData(0), temp.GetType());
    const CPkt& ref = *loaded;
    EXPECT_EQ(typeid(ref), typeid(CIbDefMsgPkt));
    EXPECT_EQ(loaded->HexDump(), original.HexDump());
    EXPECT_EQ(loaded->Describe(true, false), original.Describe(true, false));
}

} // namespace

namespace {

// Walking month by month, as the conversion is defined, for comparison.
CalendarDate AddDaysByMonths(CalendarDate d, uint64_t days)
{
    for (;;) {
        // Days still to come in this month after d.day. When the remaining days exceed that, they
        // are reduced by it and the walk goes on at day 0 of the next month, so reaching the 1st
        // costs one day. From 99/12/31 with 1 day left is 0, the date becomes day 0 of January in
        // year 0, and the result is 0/1/1.
        int left = DaysInMonth(d.month, d.year) - d.day;
        if (days <= static_cast<uint64_t>(left))
            break;
        days -= static_cast<uint64_t>(left);
        d.day = 0;
        if (++d.month > 12) {
            d.month = 1;
            d.year = d.year >= 99 ? 0 : d.year + 1;
        }
    }
    d.day += static_cast<int>(days);
    return d;
}

TEST(CalendarDate, WholeYearStepsGiveTheSameDateAsWalkingTheMonths)
{
    const CalendarDate bases[] = {{80, 1, 6, 0, 0, 0}, {93, 1, 1, 0, 0, 0}, {99, 12, 31, 0, 0, 0}, {0, 2, 29, 0, 0, 0}};
    for (const CalendarDate& base : bases) {
        // 40000 days are about 109 years, so every base passes the change from 99 to 0. The step
        // of 37 is longer than a month and lands on changing days.
        for (uint64_t days = 0; days < 40000; days += 37) {
            CalendarDate fast = AddSecondsToDate(base, days * 86400);
            CalendarDate slow = AddDaysByMonths(base, days);
            ASSERT_EQ(fast.year, slow.year) << days;
            ASSERT_EQ(fast.month, slow.month) << days;
            ASSERT_EQ(fast.day, slow.day) << days;
        }
    }
}

} // namespace
