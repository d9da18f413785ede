// Parameter packets and the (Q)Function Command: value lines, length rules,
// the text framing of the commands the DTE sends, and rendering of packets of
// any length and contents.

#include "packets/Formatters.h"
#include "packets/ParamPackets.h"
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

// A Parameter Response payload: status, number, count, values, the spare byte.
std::vector<uint8_t> Response(uint8_t status, uint8_t num, std::vector<uint8_t> values)
{
    // The count is taken before anything is added, so it covers the values alone and not the
    // header fields or the spare byte.
    values.insert(values.begin(), {status, num, static_cast<uint8_t>(values.size())});
    values.push_back(0);
    return values;
}

// ---------------------------------------------------------------------------

TEST(ParamValueLine, FormDependsOnTheParameterNumberAndCount)
{
    // Parameters 16, 17 and 36 show each byte in a three-character column, and 49, 50 and 52 show
    // text up to the first NUL. The others here are little-endian numbers of up to four bytes, so
    // {0x34, 0x12} is 0x1234, or 4660. A fifth byte switches them to the column form, and no bytes
    // at all read as 0.
    struct Case {
        uint8_t num;
        std::vector<uint8_t> values;
        const char* shown;
    } cases[] = {
        {5, {0x34, 0x12}, "4660"},
        {5, {}, "0"},
        {5, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {5, {1, 2, 3, 4, 5}, "  1   2   3   4   5 "},
        {16, {0x34, 0x12}, " 52  18 "},
        {17, {7}, "  7 "},
        {36, {255, 0}, "255   0 "},
        {16, {}, ""},
        {50, {0x41, 0x42, 0x00, 0x43}, "AB"},
        {49, {'x', 'y', 'z'}, "xyz"},
        {52, {0}, ""},
        {48, {0x41, 0x42}, "16961"},  // just outside the text parameters
        {53, {0x41, 0x42}, "16961"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatParamValueLine(c.num, c.values.data(), c.values.size()),
                  std::string("parameter_value_byte: ") + c.shown + "\n")
            << int(c.num);
    }
}

TEST(ParamResponse, RendersStatusNumberCountAndValue)
{
    auto p = Make<CParamResponsePkt>(Frame(0x14, Response(0, 5, {0x34, 0x12})));
    // The envelope takes 7 bytes: start, type, two length bytes, sequence and two checksum bytes.
    // The payload adds 6, namely status, number, count, two values and the spare byte, which makes
    // 13.
    ASSERT_EQ(p.GetLength(), 13u);
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(p.GetParameterNum(), 5);
    EXPECT_EQ(p.GetValueCount(), 2);
    // Value indexes start at 0, so index 1 is the second value byte.
    EXPECT_EQ(p.GetValueByte(1), 0x12);
    EXPECT_EQ(p.GetValueByte(2), 0);  // the spare byte is not a value byte
    EXPECT_EQ(p.DescribeFields(), "status : 0\nparameter_num : 5\nparameter_value_byte_count : 2\n"
                                  "parameter_value_byte: 4660\n");
    // Neither display option adds any text for this packet.
    EXPECT_EQ(p.Describe(true, true), p.DescribeFields());

    // The same two value bytes as above, now under parameter 16, switch from one number to
    // separate columns.
    auto bytes = Make<CParamResponsePkt>(Frame(0x14, Response(1, 16, {0x34, 0x12})));
    EXPECT_EQ(bytes.DescribeFields(), "status : 1\nparameter_num : 16\n"
                                      "parameter_value_byte_count : 2\n"
                                      "parameter_value_byte:  52  18 \n");
}

TEST(ParamResponse, StatusAboveFourIsInvalid)
{
    // Status 4 is the last accepted value. An empty value list keeps the case down to the status
    // check.
    EXPECT_TRUE(Make<CParamResponsePkt>(Frame(0x14, Response(4, 1, {}))).AreFieldsValid());
    EXPECT_FALSE(Make<CParamResponsePkt>(Frame(0x14, Response(5, 1, {}))).AreFieldsValid());
}

TEST(ParamLengths, ResponseNeedsOneByteMoreThanSetParameter)
{
    // Both payloads: number/status fields, count 3, three values, no spare byte.
    auto response = Make<CParamResponsePkt>(Frame(0x14, {0, 9, 3, 1, 2, 3}));
    // A response needs count + 11 bytes: 7 of envelope, three fields, the values and the spare
    // byte. A Set Parameter has no status and needs count + 10. With count 3, a 13-byte packet is
    // thus one byte short as a response and exact as a Set Parameter.
    ASSERT_EQ(response.GetLength(), 13u);  // count + 10
    EXPECT_FALSE(response.IsLengthValid());
    // The value bytes are all there, so it still renders in full.
    EXPECT_EQ(response.DescribeFields(), "status : 0\nparameter_num : 9\n"
                                         "parameter_value_byte_count : 3\n"
                                         "parameter_value_byte: 197121\n");
    // Adding the spare byte brings the response to 14 bytes and makes its length valid.
    EXPECT_TRUE(Make<CParamResponsePkt>(Frame(0x14, {0, 9, 3, 1, 2, 3, 0})).IsLengthValid());

    auto set = Make<CSetParamPkt>(Frame(0x13, {9, 3, 1, 2, 3, 0}));
    ASSERT_EQ(set.GetLength(), 13u);
    EXPECT_TRUE(set.IsLengthValid());
    EXPECT_EQ(set.DescribeFields(),
              "parameter_num : 9\nparameter_value_byte_count : 3\nparameter_value_byte: 197121\n");
    // The length must match exactly: one byte less or one byte more is refused.
    EXPECT_FALSE(Make<CSetParamPkt>(Frame(0x13, {9, 3, 1, 2, 3})).IsLengthValid());
    EXPECT_FALSE(Make<CSetParamPkt>(Frame(0x13, {9, 3, 1, 2, 3, 0, 0})).IsLengthValid());
}

TEST(ParamLengths, CountBeyondThePacketIsNeverReadAsValueBytes)
{
    // Count 255 in a 14-byte Parameter Response: the value bytes would run
    // far past the checksum.
    auto p = Make<CParamResponsePkt>(Frame(0x14, {0, 50, 255, 'A', 'B', 'C', 'D'}));
    EXPECT_FALSE(p.IsLengthValid());
    EXPECT_FALSE(p.HasAllValueBytes());
    // The number passed here is the size the packet would need to hold its values: 7 envelope
    // bytes, 3 fields and 255 values make 265.
    EXPECT_TRUE(IsShortText(p.DescribeFields(), 265));
    // The values start at offset 8, so index 3 is offset 11, the last payload byte. Index 4 falls
    // on the checksum and gives 0, as does any index past the packet.
    EXPECT_EQ(p.GetValueByte(3), 'D');
    EXPECT_EQ(p.GetValueByte(4), 0);  // a checksum byte
    EXPECT_EQ(p.GetValueByte(200), 0);

    // One value byte short: the last one would be the first checksum byte.
    auto set = Make<CSetParamPkt>(Frame(0x13, {5, 2, 0x34}));
    // Needs 7 envelope bytes, number, count and two values, 11 in all; the packet has 10.
    EXPECT_TRUE(IsShortText(set.DescribeFields(), 11));
    // No count at all.
    auto bare = Make<CSetParamPkt>(Frame(0x13, {5}));
    EXPECT_FALSE(bare.IsLengthValid());
    // Here 9 is the envelope plus the number and count fields, the least that lets the count be
    // read.
    EXPECT_TRUE(IsShortText(bare.DescribeFields(), 9));
}

TEST(GetParam, RendersTheNumberAndBuildsEightBytes)
{
    auto p = Make<CGetParamPkt>(Frame(0x12, {36}));
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(p.DescribeFields(), "parameter_num : 36\n");
    EXPECT_FALSE(Make<CGetParamPkt>(Frame(0x12, {36, 0})).IsLengthValid());

    CGetParamPkt built(0x85, 0);
    EXPECT_EQ(built.GetLength(), 8u);
    EXPECT_TRUE(built.IsChecksumValid());
    // Reads the number through the base class, which must find it at the offset of the derived
    // kind.
    const CParamPkt& base = built;
    EXPECT_EQ(base.GetParameterNum(), 0);
}

TEST(ParamBuilders, WriteTheLayoutTheDecodersRead)
{
    // The zero in the middle must be kept in the packet although parameter 51 is text: the dump
    // shows all three bytes, while the rendering stops after "A".
    const uint8_t values[3] = {0x41, 0x00, 0x42};
    CSetParamPkt set(0x85, 51, values, 3);
    // Each byte takes three characters in the dump. The first 11 of the 13 bytes are compared, and
    // the two checksum bytes are left to IsChecksumValid.
    EXPECT_EQ(set.HexDump().substr(0, 3 * 11), "85 13 0D 00 00 33 03 41 00 42 00 ");
    EXPECT_TRUE(set.IsChecksumValid());
    EXPECT_TRUE(set.IsLengthValid());
    EXPECT_EQ(set.DescribeFields(),
              "parameter_num : 51\nparameter_value_byte_count : 3\nparameter_value_byte: A\n");

    CParamResponsePkt response(0x05, 2, 7, values, 3);
    EXPECT_TRUE(response.IsChecksumValid());
    EXPECT_TRUE(response.IsLengthValid());
    EXPECT_EQ(response.GetStatus(), 2);
    // The status byte at offset 5 pushes the number to offset 6, one further than in a Set
    // Parameter.
    EXPECT_EQ(response.GetParameterNumOffset(), 6u);
    const CParamValuePkt& base = response;
    EXPECT_EQ(base.GetParameterNum(), 7);
    EXPECT_EQ(base.GetValueByte(2), 0x42);
}

// ---------------------------------------------------------------------------

TEST(FunctionCmd, QueryIsTheTextWithCrLfAppended)
{
    CFunctionCmdPkt q(0x85, FunctionText::Query, "$QZS18");
    // 7 envelope bytes, 6 characters of text and the appended CR LF.
    ASSERT_EQ(q.GetLength(), 15u);
    EXPECT_EQ(q.HexDump().substr(0, 3 * 13), "85 71 0F 00 00 24 51 5A 53 31 38 0D 0A ");
    EXPECT_TRUE(q.IsChecksumValid());
    EXPECT_EQ(q.GetText(), "$QZS18\r\n");
    EXPECT_EQ(q.DescribeFields(), "$QZS18\r\n");
    EXPECT_TRUE(q.AwaitsReply());
    EXPECT_TRUE(q.IsLengthValid());
    EXPECT_TRUE(q.AreFieldsValid());
}

TEST(FunctionCmd, SettingGetsTheDollarInFrontAndNothingAfter)
{
    // A setting brings its own CR LF, since the constructor adds just the dollar sign. The 9
    // characters become 10, and with the envelope 17 bytes.
    std::string text = "QZS37=1\r\n";
    ASSERT_EQ(text.size(), 9u);
    CFunctionCmdPkt s(0x85, FunctionText::Setting, text);
    ASSERT_EQ(s.GetLength(), 17u);
    EXPECT_EQ(s.GetText(), "$QZS37=1\r\n");
    EXPECT_TRUE(s.IsChecksumValid());

    CFunctionCmdPkt empty(0x85, FunctionText::Setting, "");
    EXPECT_EQ(empty.GetLength(), 8u);
    EXPECT_EQ(empty.GetText(), "$");
}

TEST(FunctionCmd, OnlyCommandsSentByTheDteAwaitAReply)
{
    // The start byte decides: 0x85 and 0x86 await a reply, and their neighbours 0x84 and 0x87 do
    // not.
    for (int start : {0x85, 0x86})
        EXPECT_TRUE(Make<CFunctionCmdPkt>(Frame(0x71, {'$', 'A'}, static_cast<uint8_t>(start)))
                        .AwaitsReply());
    for (int start : {0x05, 0x06, 0x84, 0x87})
        EXPECT_FALSE(Make<CFunctionCmdPkt>(Frame(0x71, {'$', 'A'}, static_cast<uint8_t>(start)))
                         .AwaitsReply());
    // Sent by the DTE and then restamped for a numbered link: still awaits.
    CFunctionCmdPkt q(0x85, FunctionText::Query, "$QZCHK");
    q.SetStartAndSeq(0x86, 9);
    EXPECT_TRUE(q.AwaitsReply());
}

TEST(FunctionCmd, AnswerTextStopsAtNulWhileTheRenderingShowsEveryByte)
{
    auto a = Make<CFunctionCmdPkt>(Frame(0x71, {'Q', 'Z', 'S', '0', '1', '=', '3', 0, 'X'}));
    EXPECT_EQ(a.GetText(), "QZS01=3");
    EXPECT_EQ(a.DescribeFields(), "QZS01=3<NULL>X");

    auto envelopeOnly = Make<CFunctionCmdPkt>(Frame(0x71, {}));
    EXPECT_EQ(envelopeOnly.GetText(), "");
    EXPECT_EQ(envelopeOnly.DescribeFields(), "");
    EXPECT_TRUE(envelopeOnly.IsLengthValid());

    // Shorter than the 7-byte envelope. The text size, length minus 7, would wrap around in
    // unsigned arithmetic, so such a packet has to give empty text.
    const uint8_t cut[4] = {0x05, 0x71, 0x04, 0x00};
    CFunctionCmdPkt tiny(4, cut);
    EXPECT_EQ(tiny.GetText(), "");
    EXPECT_EQ(tiny.DescribeFields(), "");
    EXPECT_FALSE(tiny.IsLengthValid());
}

TEST(FunctionCmd, OverlongTextIsCutToFitTheLengthField)
{
    // The length field has 16 bits, so a packet holds at most 65535 bytes, of which 65528 are
    // text. The length and checksum must describe the text after the cut.
    std::string huge(70000, 'A');
    CFunctionCmdPkt q(0x85, FunctionText::Query, huge);
    EXPECT_EQ(q.GetLength(), 65535u);
    EXPECT_EQ(q.GetWord(2), 65535);
    EXPECT_TRUE(q.IsChecksumValid());
    CFunctionCmdPkt s(0x85, FunctionText::Setting, huge);
    EXPECT_EQ(s.GetLength(), 65535u);
    // The dollar sign keeps its place at the front; the cut falls on the end of the text.
    EXPECT_EQ(s.GetByte(5), '$');
}

// ---------------------------------------------------------------------------

TEST(ParamRobustness, AnyBytesRenderWithinThePacket)
{
    struct KindCase {
        const char* name;
        std::function<std::unique_ptr<CPkt>(uint32_t, const uint8_t*)> make;
        uint8_t type;
        // Offset of the count byte in the packet. The parameter number is the byte just before it
        // in both kinds that have a count.
        uint32_t countPos;  // 0 = no count field
    } kinds[] = {
        {"get", Creator<CGetParamPkt>(), 0x12, 0},
        {"set", Creator<CSetParamPkt>(), 0x13, 6},
        {"response", Creator<CParamResponsePkt>(), 0x14, 7},
        {"function", Creator<CFunctionCmdPkt>(), 0x71, 0},
    };
    // The fixed seed makes each run produce the same packets, so a failure can be repeated.
    std::mt19937 rng(77);
    for (const auto& k : kinds) {
        for (uint32_t length = 0; length <= 300; ++length) {
            for (int pattern = 0; pattern < 4; ++pattern) {
                std::vector<uint8_t> b(length);
                // Pattern 0 is random, 1 is all zeros, and 2 and 3 are all 0xFF. Pattern 3 then
                // gets a chosen count and parameter number below.
                for (auto& x : b)
                    x = pattern == 0 ? static_cast<uint8_t>(rng()) : pattern == 1 ? 0 : 0xFF;
                if (length > 1)
                    b[1] = k.type;
                if (pattern == 3 && k.countPos && length > k.countPos) {
                    // Counts near the packet's own size, and parameter numbers
                    // of every form.
                    b[k.countPos] = static_cast<uint8_t>(length - 12 + rng() % 5);
                    // Half the time the text parameter 50, otherwise any number from 0 to 63,
                    // which spans the column, text and numeric forms.
                    b[k.countPos - 1] = static_cast<uint8_t>(rng() % 2 ? 50 : rng() % 64);
                }
                auto p = k.make(length, b.data());
                std::string text;
                // A fatal failure inside a helper returns from the helper alone, so this macro is
                // needed to stop the test as well. The inner parentheses make a std::string first,
                // because two character pointers cannot be added.
                ASSERT_NO_FATAL_FAILURE(CheckPlainRendering(*p, k.name + (" " + std::to_string(length)), text));
                // A packet whose length is accepted must never be rendered as too short, so the
                // length rule and the renderer have to agree.
                if (p->IsLengthValid()) {
                    EXPECT_EQ(text.find("too short"), std::string::npos) << k.name << " " << length;
                }
                if (auto* v = dynamic_cast<CParamValuePkt*>(p.get())) {
                    // Runs past 255, the largest count a byte can hold. The results are dropped
                    // because the reads themselves are what is exercised.
                    for (int i = 0; i < 260; ++i)
                        (void)v->GetValueByte(i);
                }
                if (auto* f = dynamic_cast<CFunctionCmdPkt*>(p.get())) {
                    // The text can be no longer than the payload, and packets below 7 bytes have
                    // none. The test on length keeps the subtraction from wrapping.
                    EXPECT_LE(f->GetText().size(), length < 7 ? 0u : length - 7u);
                }
            }
        }
    }
}

} // namespace
