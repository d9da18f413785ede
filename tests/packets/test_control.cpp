// Link acknowledgment, command, status and system packets: wire bytes of the
// packets the DTE builds, renderings, length and range tests, and rendering of
// packets of any length and contents.

#include "packets/ControlPackets.h"
#include "packets/Formatters.h"
#include "support/Frames.h"
#include "support/PacketFromBytes.h"
#include "support/RenderChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

// ---------------------------------------------------------------------------

TEST(LinkAck, BuiltAcknowledgmentsCarryTheCodeInByteFour)
{
    // Start byte, type, length 7 with the low byte first, then the status code in byte 4, where a
    // command such as CCommCmdPkt has its sequence number. The last two bytes are the checksum.
    CLinkAckPkt ok(0x85, 0);
    EXPECT_EQ(ok.HexDump(), "85 01 07 00 00 C1 B2 \n");

    CLinkAckPkt unrecognized(0x85, CLinkAckPkt::kUnrecognizedType);
    ASSERT_EQ(unrecognized.GetLength(), 7u);
    // Fifteen characters are the first five bytes at three characters each. The checksum bytes are
    // left out and tested through IsChecksumValid instead.
    EXPECT_EQ(unrecognized.HexDump().substr(0, 15), "85 01 07 00 06 ");
    EXPECT_TRUE(unrecognized.IsChecksumValid());
    EXPECT_EQ(unrecognized.GetStatusCode(), 6);
    EXPECT_EQ(unrecognized.DescribeFields(), "status_code : 6\n");
    EXPECT_EQ(unrecognized.Describe(true, true), "status_code : 6\n");
    EXPECT_TRUE(unrecognized.IsLengthValid());
    // An acknowledgment must not wait for a reply, or each one would call for another.
    EXPECT_FALSE(unrecognized.AwaitsReply());

    CLinkAckPkt numbered(0x86, CLinkAckPkt::kDuplicateSequence);
    EXPECT_EQ(numbered.GetStartByte(), 0x86);
    EXPECT_TRUE(numbered.IsChecksumValid());
}

TEST(LinkAck, StatusCodesAboveSevenAreInvalidAndHaveNoText)
{
    const char* texts[] = {"No error", "Buffer unavailable", "Invalid checksum",
                           "Invalid parameter", "Size exceeds queue capacity", "Ill-formed",
                           "Unrecognized packet type", "Duplicate packet sequence number"};
    for (uint8_t code = 0; code < 8; ++code) {
        EXPECT_STREQ(LinkAckStatusText(code), texts[code]);
        EXPECT_TRUE(CLinkAckPkt(0x05, code).AreFieldsValid()) << int(code);
    }
    // 8 is the first code past the table and 255 the largest a byte can hold. The text is a null
    // pointer for both, so a caller has to test it before printing.
    for (int code : {8, 255}) {
        EXPECT_EQ(LinkAckStatusText(static_cast<uint8_t>(code)), nullptr);
        EXPECT_FALSE(CLinkAckPkt(0x05, static_cast<uint8_t>(code)).AreFieldsValid()) << code;
    }
}

TEST(LinkAck, OnlySevenBytesIsTheRightLength)
{
    auto b = Frame(1, {});
    for (uint32_t n : {5u, 6u, 8u}) {
        std::vector<uint8_t> c(b.begin(), b.end());
        // The buffer is cut or padded with zeros to n, and the kind must judge by the length it
        // was built with. 6 and 8 are the nearest misses on either side of 7.
        c.resize(n, 0);
        CLinkAckPkt p(n, c.data());
        EXPECT_FALSE(p.IsLengthValid()) << n;
    }
    // Six bytes: byte 4 is the first checksum byte, not a status code.
    CLinkAckPkt six(6, b.data());
    EXPECT_EQ(six.GetStatusCode(), 0);
    // The second argument is the length the rendering should name as needed, here the full 7
    // bytes.
    EXPECT_TRUE(IsShortText(six.DescribeFields(), 7));
}

// ---------------------------------------------------------------------------

TEST(CommCmd, StatusRequestHasTheDocumentedWireBytesAndAwaitsAReply)
{
    CCommCmdPkt request(0x85, CCommCmdPkt::kStatusRequest, 0);
    // The sequence number sits in byte 4, which the checksum covers, so setting it after
    // construction has to renew the last two bytes as well. The dump shows the sum for sequence 1.
    request.SetStartAndSeq(0x85, 1);
    // 0x0D is the length 13: five leading bytes, type code 0x10, four value bytes, the gateway id
    // and two checksum bytes.
    EXPECT_EQ(request.HexDump(), "85 03 0D 00 01 10 00 00 00 00 00 A9 B1 \n");
    EXPECT_TRUE(request.AwaitsReply());
    EXPECT_TRUE(request.IsLengthValid());
    EXPECT_TRUE(request.AreFieldsValid());
}

TEST(CommCmd, DeleteCarriesTheReferenceInValueByteZeroAndNeedsNoReply)
{
    // The reference 0x2A is 42, but value bytes are rendered in hex as "2a", while type_code and
    // gwy_id are decimal.
    const uint8_t values[4] = {0x2A, 0, 0, 0};
    CCommCmdPkt del(0x85, CCommCmdPkt::kDeleteIbMessage, 0, values);
    EXPECT_TRUE(del.IsChecksumValid());
    EXPECT_FALSE(del.AwaitsReply());
    EXPECT_EQ(del.GetValueByte(0), 0x2A);
    EXPECT_EQ(del.DescribeFields(), "type_code : 18\nvalue_byte : 2a 00 00 00\ngwy_id : 0\n");

    const uint8_t all[4] = {0xAB, 0x01, 0xFF, 0x10};
    // A type code with no special handling in this test still renders as its number. All four
    // value bytes differ here, so a swapped order would show.
    CCommCmdPkt other(0x85, 99, 7, all);
    EXPECT_EQ(other.DescribeFields(), "type_code : 99\nvalue_byte : ab 01 ff 10\ngwy_id : 7\n");
    // Only indexes 0 to 3 exist. An index on either side of them yields 0 rather than a
    // neighbouring byte of the packet.
    EXPECT_EQ(other.GetValueByte(4), 0);
    EXPECT_EQ(other.GetValueByte(-1), 0);
}

TEST(CommCmd, TruncatedCommandDoesNotAwaitAReplyOrRender)
{
    // In the cut copy byte 5 still holds 0x10, the status request code. A test that looked at the
    // byte without regard to where the payload ends would take the fragment for a request and wait
    // for its reply.
    CCommCmdPkt request(0x85, CCommCmdPkt::kStatusRequest, 0);
    // Six bytes: byte 5 (the type code) is a checksum byte here.
    CCommCmdPkt cut(6, request.GetData(0));
    EXPECT_FALSE(cut.AwaitsReply());
    EXPECT_FALSE(cut.IsLengthValid());
    EXPECT_TRUE(IsShortText(cut.DescribeFields(), 13));
    // Twelve bytes is one short of 13, so even a single missing byte replaces the whole rendering
    // with the short text.
    EXPECT_TRUE(IsShortText(CCommCmdPkt(12, request.GetData(0)).DescribeFields(), 13));
}

// ---------------------------------------------------------------------------

TEST(ConfigCmd, RendersEveryFieldInOrder)
{
    // The pin is stored low byte first: 0x0F, 0x27 is 0x270F, or 9999. The gateway id follows at
    // payload offset 4 and eight single-byte fields at offsets 5 to 12; the two final zeros are
    // surplus.
    auto p = Make<CConfigCmdPkt>(Frame(2, {0x0F, 0x27, 0, 0, 200, 1, 4, 3, 15, 2, 14, 13, 4, 0, 0}));
    ASSERT_EQ(p.GetLength(), 22u);  // two bytes too many: rendered, but the wrong length
    EXPECT_FALSE(p.IsLengthValid());
    EXPECT_EQ(p.DescribeFields(),
              "pin_code : 9999\ndesired_gwy_id : 200\ndef_polled : 1\ndef_ack_level : 4\n"
              "def_rep_or_ind : 3\ndef_msg_or_ind : 15\ndef_priority : 2\n"
              "def_msg_body_type : 14\ndef_serv_type : 13\ngwy_search_mode : 4\n");
    // Range tests and length test are independent: the same packet fails one and passes the other.
    // A caller that wants a sound packet has to ask both.
    EXPECT_TRUE(p.AreFieldsValid());
    // 13 payload bytes and the 7 of the envelope give the accepted length of 20.
    EXPECT_TRUE(Make<CConfigCmdPkt>(Frame(2, std::vector<uint8_t>(13, 0))).IsLengthValid());
}

TEST(ConfigCmd, EachFieldOneAboveItsRangeFailsValidation)
{
    struct Case {
        size_t offset;  // into the payload
        uint8_t firstBad;
    } cases[] = {{5, 2}, {6, 5}, {7, 4}, {8, 16}, {9, 4}, {10, 16}, {11, 16}, {12, 5}};
    // All other fields stay 0, which is in range, so a failure can only come from the field under
    // test. Each is tried at its limit and one above: def_ack_level at offset 6 passes with 4 and
    // fails with 5.
    for (const Case& c : cases) {
        std::vector<uint8_t> payload(13, 0);
        payload[c.offset] = static_cast<uint8_t>(c.firstBad - 1);
        EXPECT_TRUE(Make<CConfigCmdPkt>(Frame(2, payload)).AreFieldsValid()) << c.offset;
        payload[c.offset] = c.firstBad;
        EXPECT_FALSE(Make<CConfigCmdPkt>(Frame(2, payload)).AreFieldsValid()) << c.offset;
    }
    // 9999 passed in the rendering test, so this pins the limit between 9999 and 10000.
    std::vector<uint8_t> pin(13, 0);
    pin[0] = 0x10;  // 10000
    pin[1] = 0x27;
    EXPECT_FALSE(Make<CConfigCmdPkt>(Frame(2, pin)).AreFieldsValid());
    // desired_gwy_id has no range.
    std::vector<uint8_t> gwy(13, 0);
    gwy[4] = 255;
    EXPECT_TRUE(Make<CConfigCmdPkt>(Frame(2, gwy)).AreFieldsValid());
}

// ---------------------------------------------------------------------------

TEST(SysAnnounce, RendersAndLimitsTheDestinationIndicator)
{
    auto p = Make<CSysAnnouncePkt>(Frame(4, {3, 9, 15}));
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(p.DescribeFields(), "announce_code : 3\ngwy_id : 9\ndest_or_ind : 15\n");
    EXPECT_TRUE(p.AreFieldsValid());
    // 15 was accepted above, so 16 marks the first value out of range.
    EXPECT_FALSE(Make<CSysAnnouncePkt>(Frame(4, {3, 9, 16})).AreFieldsValid());
    // Too short to hold dest_or_ind: nothing to test, the length test fails.
    auto cut = Make<CSysAnnouncePkt>(Frame(4, {3, 9}));
    // A field that is not there counts as valid, so AreFieldsValid alone does not show that a
    // packet is complete.
    EXPECT_TRUE(cut.AreFieldsValid());
    EXPECT_FALSE(cut.IsLengthValid());
    EXPECT_TRUE(IsShortText(cut.DescribeFields(), 10));
}

// ---------------------------------------------------------------------------

// A Status payload: the five leading fields, the gateway entries, the tail.
std::vector<uint8_t> StatusPayload(std::vector<uint8_t> gateways, uint16_t week, uint32_t seconds)
{
    // A gateway entry takes two bytes, hence the division. Callers must pass an even number of
    // bytes, or the count would not match the table and the tail would be read one byte off.
    std::vector<uint8_t> p = {3, 0, 17, 4, static_cast<uint8_t>(gateways.size() / 2)};
    p.insert(p.end(), gateways.begin(), gateways.end());
    // Week and seconds are stored low byte first. Seconds have only three bytes, so anything above
    // 0xFFFFFF loses its upper part. The tail is 10 bytes; with 5 leading and 7 envelope bytes
    // that makes 22.
    std::vector<uint8_t> tail = {5,
                                 6,
                                 static_cast<uint8_t>(week),
                                 static_cast<uint8_t>(week >> 8),
                                 static_cast<uint8_t>(seconds),
                                 static_cast<uint8_t>(seconds >> 8),
                                 static_cast<uint8_t>(seconds >> 16),
                                 40,
                                 38,
                                 1};
    p.insert(p.end(), tail.begin(), tail.end());
    return p;
}

TEST(Status, NoGatewaysIsTwentyTwoBytesWithoutTheGatewayTable)
{
    auto p = Make<CStatusPkt>(Frame(5, StatusPayload({}, 0, 0)));
    ASSERT_EQ(p.GetLength(), 22u);
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(p.GetQueuedObMsgs(), 5);
    // Without gateways the tail starts at byte 10: five envelope bytes, then the five leading
    // payload bytes. The first tail field is the outbound queue count.
    EXPECT_EQ(p.GetByte(10), 5);
    EXPECT_EQ(p.DescribeFields(),
              "state : 3\nst_diag_code : 0\nactive_mha_msg_ref : 17\nsat_in_view    : 4\n"
              "gwy_quan       : 0\n"
              "queued_ob_msgs : 5\nqueued_ib_msgs : 6\n"
              "80/ 1/ 6   0:00:00 \n"
              "total_sats : 40\nstored_sats : 38\ncheck_errs : 1\n");
}

TEST(Status, GatewayEntriesShiftTheTailFields)
{
    auto p = Make<CStatusPkt>(Frame(5, StatusPayload({12, 1, 250, 99}, 1000, 0)));
    // Two entries add 4 bytes to the basic 22, and every tail field moves by the same 4. The week,
    // at byte 12 without gateways, is read from byte 16 here.
    ASSERT_EQ(p.GetLength(), 26u);
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(p.GetGwyQuan(), 2);
    EXPECT_EQ(p.GetGwyId(1), 250);
    EXPECT_EQ(p.GetGwySecondByte(1), 99);
    // Gateways are numbered from zero, so with two entries index 2 is past the table. It yields 0,
    // not the first tail byte, which is 5.
    EXPECT_EQ(p.GetGwyId(2), 0);
    EXPECT_EQ(p.GetQueuedIbMsgs(), 6);
    EXPECT_EQ(p.GetWeek(), 1000);
    EXPECT_EQ(p.DescribeFields(),
              "state : 3\nst_diag_code : 0\nactive_mha_msg_ref : 17\nsat_in_view    : 4\n"
              "gwy_quan       : 2\n"
              "  [No.] gwy_min_id\n"
              "  [  0]  12   1\n"
              "  [  1] 250  99\n"
              "queued_ob_msgs : 5\nqueued_ib_msgs : 6\n"
              "99/ 3/ 7   0:00:00 \n"
              "total_sats : 40\nstored_sats : 38\ncheck_errs : 1\n");
}

TEST(Status, LengthMustMatchTheGatewayCount)
{
    auto full = Frame(5, StatusPayload({12, 1, 250, 99}, 0, 0));
    // 24 bytes claiming two gateways: 26 are needed, for the length test and
    // for the rendering.
    std::vector<uint8_t> cut(full.begin(), full.begin() + 24);
    auto p = Make<CStatusPkt>(cut);
    EXPECT_FALSE(p.IsLengthValid());
    // The expected length comes from the gateway count in the packet: 22 + 2 * 2 = 26, whatever
    // the real length is.
    EXPECT_EQ(p.ExpectedLength(), 26u);
    EXPECT_TRUE(IsShortText(p.DescribeFields(), 26));
    // Too short to hold gwy_quan: judged as a gateway-less Status.
    auto tiny = Make<CStatusPkt>(std::vector<uint8_t>(full.begin(), full.begin() + 11));
    // The count is byte 9. In 11 bytes the last two, 9 and 10, belong to the checksum, so the
    // count is taken as 0 and 22 bytes are asked for.
    EXPECT_FALSE(tiny.IsLengthValid());
    EXPECT_TRUE(IsShortText(tiny.DescribeFields(), 22));
    // 255 gateways in a short packet: nothing is read past the payload.
    auto many = Frame(5, StatusPayload({}, 0, 0));
    // Claiming 255 entries puts the needed length at 22 + 2 * 255 = 532 while the packet has 22
    // bytes. Accessors whose offset depends on the count then point far outside and must return 0.
    many[9] = 255;
    auto q = Make<CStatusPkt>(many);
    EXPECT_TRUE(IsShortText(q.DescribeFields(), 532));
    EXPECT_EQ(q.GetGwyId(200), 0);
    EXPECT_EQ(q.GetCheckErrs(), 0);
}

TEST(Status, GpsTimeIsCountedFromTheSixthOfJanuary1980)
{
    struct Case {
        uint16_t week;
        uint32_t seconds;
        const char* line;
    } cases[] = {
        {0, 0, "80/ 1/ 6   0:00:00 \n"},
        {1000, 0, "99/ 3/ 7   0:00:00 \n"},
        {0, 86400 + 3600 + 60 + 1, "80/ 1/ 7   1:01:01 \n"},
        {0, 604799, "80/ 1/12  23:59:59 \n"},
        {1042, 518400, "00/ 1/ 1   0:00:00 \n"},  // across the century
        {1, 0xFFFFFF, "80/ 7/25   4:20:15 \n"},   // seconds beyond one week carry on
    };
    for (const Case& c : cases) {
        auto p = Make<CStatusPkt>(Frame(5, StatusPayload({}, c.week, c.seconds)));
        // The expected text begins with the line before the date, so the date has to follow it
        // directly and cannot match somewhere else in the rendering.
        EXPECT_THAT(p.DescribeFields(), HasSubstr(std::string("queued_ib_msgs : 6\n") + c.line))
            << c.week << " " << c.seconds;
    }
}

TEST(Status, StateAndDiagnosticCodeRanges)
{
    // States run from 0 to 9. Diagnostic codes have a gap: 0 to 7 and 20 to 255 are accepted, 8 to
    // 19 are not, and the cases sit on the edges of that gap.
    struct Case {
        uint8_t state, diag;
        bool valid;
    } cases[] = {{9, 0, true},   {10, 0, false}, {0, 7, true},  {0, 8, false},
                 {0, 19, false}, {0, 20, true},  {0, 255, true}};
    for (const Case& c : cases) {
        auto payload = StatusPayload({}, 0, 0);
        payload[0] = c.state;
        payload[1] = c.diag;
        EXPECT_EQ(Make<CStatusPkt>(Frame(5, payload)).AreFieldsValid(), c.valid)
            << int(c.state) << " " << int(c.diag);
    }
}

// ---------------------------------------------------------------------------

TEST(SysResponse, RendersTheNotificationFields)
{
    auto p = Make<CSysResponsePkt>(Frame(0x0B, {2, 77, 15, 9, 42, 0x34, 0x12, 0xA5}));
    EXPECT_TRUE(p.IsLengthValid());
    // The gateway reference is two bytes, low byte first: 0x34, 0x12 is 0x1234, rendered in
    // decimal as 4660.
    EXPECT_EQ(p.GetGwyRefNum(), 0x1234);
    EXPECT_EQ(p.DescribeFields(), "origin : 2\norigin_id : 77\nstatus : 15\ndiag_code : 9\n"
                                  "mha_ref_num : 42\ngwy_ref_num : 4660\nack_mask : a5\n");
    EXPECT_TRUE(p.AreFieldsValid());
    uint8_t ref = 0;
    // The general reference accessor reports nothing for a response, although the packet carries
    // an mha_ref_num. That number has an accessor of its own, so code asking through GetMhaRefNum
    // does not see it.
    EXPECT_FALSE(p.GetMhaRefNum(ref));
    EXPECT_EQ(p.GetResponseMhaRefNum(), 42);
    // Origin 4 is out of range. The next line does the same for status 16, one above the 15
    // accepted earlier.
    EXPECT_FALSE(Make<CSysResponsePkt>(Frame(0x0B, {4, 0, 0, 0, 0, 0, 0, 0})).AreFieldsValid());
    EXPECT_FALSE(Make<CSysResponsePkt>(Frame(0x0B, {3, 0, 16, 0, 0, 0, 0, 0})).AreFieldsValid());
}

// ---------------------------------------------------------------------------
// Rendering robustness: every kind, any length, any contents.

struct KindCase {
    const char* name;
    // Builds the packet from a length and a buffer, so that one loop can drive classes with
    // different constructors.
    std::function<std::unique_ptr<CPkt>(uint32_t, const uint8_t*)> make;
    uint8_t type;
    uint32_t needed;  // length that renders every field; 0 = depends on the contents
};

TEST(ControlRobustness, AnyBytesRenderWithinThePacket)
{
    const KindCase kinds[] = {
        {"ack", Creator<CLinkAckPkt>(), 0x01, 7},
        {"config", Creator<CConfigCmdPkt>(), 0x02, 20},
        {"comm", Creator<CCommCmdPkt>(), 0x03, 13},
        {"announce", Creator<CSysAnnouncePkt>(), 0x04, 10},
        {"status", Creator<CStatusPkt>(), 0x05, 0},
        {"response", Creator<CSysResponsePkt>(), 0x0B, 15},
    };
    // The seed is constant, so a failing length and pattern come back on the next run.
    std::mt19937 rng(2024);
    for (const KindCase& k : kinds) {
        for (uint32_t length = 0; length <= 80; ++length) {
            for (int pattern = 0; pattern < 4; ++pattern) {
                std::vector<uint8_t> b(length);
                // Pattern 0 is random, 1 is zeros, 2 and 3 are 0xFF.
                for (auto& x : b)
                    x = pattern == 0 ? static_cast<uint8_t>(rng()) : pattern == 1 ? 0 : 0xFF;
                // With 0xFF in byte 9 a Status claims 255 gateways and is too short at every
                // length tried. A count of 0 to 3 needs only 22 to 28 bytes, so this pattern gets
                // the full rendering exercised.
                if (pattern == 3 && length > 9)
                    b[9] = static_cast<uint8_t>(rng() % 4);  // small gateway counts
                // Written after the fill, since the pattern would otherwise overwrite the type.
                if (length > 1)
                    b[1] = k.type;
                auto p = k.make(length, b.data());
                std::string text;
                // A fatal failure inside a helper only leaves the helper. The wrapper ends this
                // test too, so the checks below do not run on a text that was never filled.
                ASSERT_NO_FATAL_FAILURE(CheckPlainRendering(*p, k.name + (" " + std::to_string(length)), text));
                EXPECT_TRUE(p->GetAddressSummary().empty());
                EXPECT_TRUE(p->GetSubjectSummary().empty());

                uint32_t needed = k.needed;
                // Byte 9 is payload only from 12 bytes on; below that it is checksum or absent and
                // counts as 0. A count of 3 gives 22 + 6 = 28.
                if (!needed)
                    needed = 22 + 2u * (length >= 12 ? b[9] : 0);
                bool isShort = text.find("too short") != std::string::npos;
                // Compared both ways: the short text must appear below the needed length and must
                // not appear at or above it.
                EXPECT_EQ(isShort, length < needed) << k.name << " " << length;
                if (isShort) {
                    EXPECT_TRUE(IsShortText(text, needed)) << k.name << " " << length;
                }
                // This holds in one direction only. A packet with surplus bytes fails the length
                // test but still renders in full.
                if (p->IsLengthValid()) {
                    EXPECT_FALSE(isShort) << k.name << " " << length;
                }
            }
        }
    }
}

} // namespace
