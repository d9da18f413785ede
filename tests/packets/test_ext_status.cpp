// The extension status packets: renderings, length rules, range tests, text
// parts with NUL bytes, and rendering of packets of any length and contents.

#include "packets/ExtStatusPackets.h"
#include "packets/Formatters.h"
#include "support/Frames.h"
#include "support/PacketFromBytes.h"
#include "support/RenderChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------

TEST(ExtSysResponse, StatusCodeAndReservedBytes)
{
    auto ok = Make<CExtSysResponsePkt>(Frame(0x1E, {1, 0, 0, 0}));
    EXPECT_TRUE(ok.IsLengthValid());
    EXPECT_TRUE(ok.AreFieldsValid());
    // The reserved bytes are tested by AreFieldsValid but not rendered, so a packet rejected for
    // one of them looks the same in the text.
    EXPECT_EQ(ok.DescribeFields(), "system_status_code : 1\n");

    // Codes 0 and 1 are valid and 2 is the first that is not. Each reserved byte is then set
    // alone, so a test that skipped one of them would be noticed. The 0x80 in the last covers the
    // top bit.
    struct Case {
        std::vector<uint8_t> payload;
        bool valid;
    } cases[] = {
        {{0, 0, 0, 0}, true}, {{2, 0, 0, 0}, false}, {{0, 1, 0, 0}, false},
        {{0, 0, 1, 0}, false}, {{0, 0, 0, 0x80}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make<CExtSysResponsePkt>(Frame(0x1E, c.payload)).AreFieldsValid(), c.valid)
            << int(c.payload[0]) << int(c.payload[1]) << int(c.payload[2]) << int(c.payload[3]);
    // Reserved bytes that are missing are left to the length test.
    auto cut = Make<CExtSysResponsePkt>(Frame(0x1E, {0, 0}));
    EXPECT_TRUE(cut.AreFieldsValid());
    EXPECT_FALSE(cut.IsLengthValid());
    // Rendering needs only the status code, so a packet that fails the length test still shows it
    // instead of the short text.
    EXPECT_EQ(cut.DescribeFields(), "system_status_code : 0\n");
}

TEST(DigitalIo, LevelsAndSpareDirections)
{
    // The first byte holds the levels, one bit per port from bit 0: 0x81 sets ports 0 and 7. The
    // second holds directions, where a set bit means output: 0x80 makes port 7, the last spare, an
    // output.
    auto p = Make<CDigitalIoStatusPkt>(Frame(0x45, {0x81, 0x80}));
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(p.DescribeFields(), "Output Port 0 (Out) : Hight\n"
                                  "Output Port 1 (Out) : Low \n"
                                  "Input  Port 0 (In ) : Low \n"
                                  "Input  Port 1 (In ) : Low \n"
                                  "Spare  Port 0 (In ) : Low \n"
                                  "Spare  Port 1 (In ) : Low \n"
                                  "Spare  Port 2 (In ) : Low \n"
                                  "Spare  Port 3 (Out) : Hight\n");
    // The fixed ports ignore byte 6; each spare port follows its own bit.
    auto q = Make<CDigitalIoStatusPkt>(Frame(0x45, {0x0C, 0x2F}));
    // Of 0x2F, bits 0 to 3 and 5 are set. Ports 2 and 3 stay inputs in spite of their bits; in the
    // packet above, ports 0 and 1 were outputs with theirs clear. Port 4 is an input because its
    // bit is 0.
    EXPECT_TRUE(q.IsPortOutput(0) && q.IsPortOutput(1));
    EXPECT_FALSE(q.IsPortOutput(2) || q.IsPortOutput(3));
    EXPECT_FALSE(q.IsPortOutput(4));
    EXPECT_TRUE(q.IsPortOutput(5));
    EXPECT_TRUE(q.IsPortHigh(2) && q.IsPortHigh(3));
    // There are eight ports, 0 to 7; a number beyond them reads as low.
    EXPECT_FALSE(q.IsPortHigh(8));
}

TEST(BatteryAndOnOff, StatusTextsAndRanges)
{
    // Out-of-range codes still render, with a placeholder text, so a reader of the text sees
    // something for every byte value. Only AreFieldsValid turns them down.
    struct Case {
        uint8_t status;
        const char* text;
        bool valid;
    } battery[] = {{0, "OK", true}, {1, "LOW", true}, {2, "INVALID", true}, {3, "Error", false},
                   {255, "Error", false}};
    for (const Case& c : battery) {
        auto p = Make<CBatteryStatusPkt>(Frame(0x46, {c.status}));
        EXPECT_TRUE(p.IsLengthValid());
        EXPECT_EQ(p.DescribeFields(), std::string("status : ") + c.text + "\n");
        EXPECT_EQ(p.AreFieldsValid(), c.valid) << int(c.status);
    }
    Case onOff[] = {{0, "OFF", true}, {1, "ON", true}, {2, "(Undefined)", false}};
    // One class serves both types and must give the same texts and ranges for each.
    for (uint8_t type : {COnOffStatusPkt::kTypeTxControl, COnOffStatusPkt::kTypeRfBlock}) {
        for (const Case& c : onOff) {
            auto p = Make<COnOffStatusPkt>(Frame(type, {c.status}));
            EXPECT_TRUE(p.IsLengthValid());
            EXPECT_EQ(p.DescribeFields(), std::string("status : ") + c.text + "\n");
            EXPECT_EQ(p.AreFieldsValid(), c.valid) << int(type) << " " << int(c.status);
        }
    }
    // A second payload byte makes 9 bytes where 8 are accepted.
    EXPECT_FALSE(Make<COnOffStatusPkt>(Frame(0x48, {1, 0})).IsLengthValid());
}

TEST(Analog, EightReadings)
{
    // The eight values differ, so a reading shown under the wrong port would fail. Each is padded
    // to three characters, enough for the largest byte, 255.
    auto p = Make<CAnalogStatusPkt>(Frame(0x49, {0, 7, 42, 100, 255, 1, 2, 3}));
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(p.DescribeFields(),
              "Analog Port 0 :   0\nAnalog Port 1 :   7\nAnalog Port 2 :  42\n"
              "Analog Port 3 : 100\nAnalog Port 4 : 255\nAnalog Port 5 :   1\n"
              "Analog Port 6 :   2\nAnalog Port 7 :   3\n");
    EXPECT_EQ(p.GetReading(8), 0);
}

TEST(IbSubject, LengthFollowsTheEntryCount)
{
    // The lengths are given because the literals contain NULs, at which the plain string
    // constructor would stop. Entries have a fixed 15 bytes: 14 characters and one NUL in the
    // first, 5 and ten in the second.
    std::string entries = std::string("Weather report\0", 15) + std::string("Hello\0\0\0\0\0\0\0\0\0\0", 15);
    std::vector<uint8_t> payload = {2};
    auto t = TextBytes(entries);
    payload.insert(payload.end(), t.begin(), t.end());
    auto p = Make<CIbSubjectPkt>(Frame(0x50, payload));
    // 7 envelope bytes, 1 count and 2 * 15 for the entries. The length rule is therefore 8 + 15 *
    // count.
    ASSERT_EQ(p.GetLength(), 38u);
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(p.DescribeFields(), "ib_queue_msgs : 2\nWeather report<NULL>"
                                  "Hello<NULL><NULL><NULL><NULL><NULL><NULL><NULL><NULL><NULL>"
                                  "<NULL>");
    EXPECT_EQ(p.GetEntryText(0), "Weather report<NULL>");
    // Entries are numbered from 0, so 2 is past the last one and gives empty text.
    EXPECT_EQ(p.GetEntryText(2), "");

    // A count of zero is a complete packet, with no text after the count line.
    auto none = Make<CIbSubjectPkt>(Frame(0x50, {0}));
    ASSERT_EQ(none.GetLength(), 8u);
    EXPECT_TRUE(none.IsLengthValid());
    EXPECT_EQ(none.DescribeFields(), "ib_queue_msgs : 0\n");

    // Count 2 with one entry: wrong length; what is there is shown.
    std::vector<uint8_t> one = {2};
    // The second entry is promised by the count but missing: 23 bytes where 38 are expected.
    one.insert(one.end(), t.begin(), t.begin() + 15);
    auto cut = Make<CIbSubjectPkt>(Frame(0x50, one));
    EXPECT_FALSE(cut.IsLengthValid());
    EXPECT_EQ(cut.DescribeFields(), "ib_queue_msgs : 2\nWeather report<NULL>");
    EXPECT_EQ(cut.GetEntryText(1), "");
    // Without even the count byte there is nothing to derive a length from, and the packet is
    // rejected.
    EXPECT_FALSE(Make<CIbSubjectPkt>(Frame(0x50, {})).IsLengthValid());
}

TEST(TxLog, CountLineThenTheLogText)
{
    // The count says 3 and no text follows, yet the length is accepted: unlike the subject list,
    // the log is not tied to its count. The log text always ends in a line feed, which is why an
    // empty one leaves a blank line.
    auto empty = Make<CTxLogPkt>(Frame(0x60, {3}));
    ASSERT_EQ(empty.GetLength(), 8u);
    EXPECT_TRUE(empty.IsLengthValid());
    EXPECT_EQ(empty.DescribeFields(), "tx_log_msgs : 3\n\n");

    std::vector<uint8_t> payload = {1, 'A', 'B', 0, 'C'};
    auto p = Make<CTxLogPkt>(Frame(0x60, payload));
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(p.DescribeFields(), "tx_log_msgs : 1\nAB<NULL>C\n");

    // The count is the one byte that has to be there; without it the short text appears.
    auto noCount = Make<CTxLogPkt>(Frame(0x60, {}));
    EXPECT_FALSE(noCount.IsLengthValid());
    EXPECT_NE(noCount.DescribeFields().find("too short"), std::string::npos);
}

TEST(GpsPosition, PayloadIsShownAsText)
{
    // 12 characters, a NUL and the X make 14. The text gets no line feed at its end, unlike the
    // log text.
    auto p = Make<CGpsPositionPkt>(Frame(0x70, TextBytes(std::string("N35.1,E139.7\0X", 14))));
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(p.DescribeFields(), "N35.1,E139.7<NULL>X");
    auto empty = Make<CGpsPositionPkt>(Frame(0x70, {}));
    EXPECT_TRUE(empty.IsLengthValid());
    EXPECT_EQ(empty.DescribeFields(), "");
    // Shorter than the envelope, so there is no payload to take. The rendering is empty rather
    // than the short text, and for that reason the robustness table gives this kind a needed
    // length of 0.
    const uint8_t cut[3] = {0x05, 0x70, 0x03};
    CGpsPositionPkt tiny(3, cut);
    EXPECT_FALSE(tiny.IsLengthValid());
    EXPECT_EQ(tiny.DescribeFields(), "");
}

// ---------------------------------------------------------------------------

TEST(ExtStatusRobustness, AnyBytesRenderWithinThePacket)
{
    struct KindCase {
        const char* name;
        std::function<std::unique_ptr<CPkt>(uint32_t, const uint8_t*)> make;
        uint8_t type;
        // Subject and log need just the 8 bytes up to their count, since missing text is simply
        // not shown.
        uint32_t needed;  // length that renders every field
    } kinds[] = {
        {"ext sys", Creator<CExtSysResponsePkt>(), 0x1E, 8},
        {"digital", Creator<CDigitalIoStatusPkt>(), 0x45, 9},
        {"battery", Creator<CBatteryStatusPkt>(), 0x46, 8},
        {"tx control", Creator<COnOffStatusPkt>(), 0x47, 8},
        {"rf block", Creator<COnOffStatusPkt>(), 0x48, 8},
        {"analog", Creator<CAnalogStatusPkt>(), 0x49, 15},
        {"subject", Creator<CIbSubjectPkt>(), 0x50, 8},
        {"tx log", Creator<CTxLogPkt>(), 0x60, 8},
        {"gps", Creator<CGpsPositionPkt>(), 0x70, 0},
    };
    std::mt19937 rng(31);
    for (const auto& k : kinds) {
        // 120 bytes leave room for seven complete subject entries (8 + 7 * 15 = 113) and a partial
        // one.
        for (uint32_t length = 0; length <= 120; ++length) {
            for (int pattern = 0; pattern < 4; ++pattern) {
                std::vector<uint8_t> b(length);
                // The last pattern is about two thirds lower-case letters and one third NULs,
                // which gives the text kinds mixed strings with markers at many positions.
                for (auto& x : b)
                    x = pattern == 0   ? static_cast<uint8_t>(rng())
                        : pattern == 1 ? 0
                        : pattern == 2 ? 0xFF
                                       : static_cast<uint8_t>(rng() % 3 ? 'a' + rng() % 26 : 0);
                if (length > 1)
                    b[1] = k.type;
                auto p = k.make(length, b.data());
                std::string text;
                ASSERT_NO_FATAL_FAILURE(CheckPlainRendering(*p, k.name + (" " + std::to_string(length)), text));
                bool isShort = text.find("too short") != std::string::npos;
                // Tested in both directions, so a kind may neither render with a field missing nor
                // refuse when all of them are present.
                EXPECT_EQ(isShort, length < k.needed) << k.name << " " << length;
                if (p->IsLengthValid()) {
                    EXPECT_FALSE(isShort) << k.name << " " << length;
                }
                // For other kinds the cast gives null and the block is skipped. 0 to 255 covers
                // every entry number a one-byte count can claim, most of them past the data. The
                // texts are dropped; what matters is that each call returns without reading
                // outside the packet.
                if (auto* s = dynamic_cast<CIbSubjectPkt*>(p.get())) {
                    for (int i = 0; i < 256; ++i)
                        (void)s->GetEntryText(i);
                }
            }
        }
    }
}

} // namespace
