// Reports, GlobalGrams and User Commands; and, for these and the position
// and satellite kinds, rendering of received packets of any length and
// contents.

#include "packets/PositionPackets.h"
#include "packets/ReportPackets.h"

#include "packets/Archive.h"
#include "packets/Formatters.h"
#include "support/Frames.h"
#include "support/PacketFromBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// Folds the bool result and the out parameter of GetMhaRefNum into one string, so that a single
// comparison checks both whether the packet has a number and which one. When the call returns
// false, n is not looked at.
std::string MhaText(const CPkt& p)
{
    uint8_t n = 0;
    // The uint8_t is promoted to int for std::to_string, so 42 gives "42" and not the character
    // with that code.
    return p.GetMhaRefNum(n) ? std::to_string(n) : "none";
}

// Exactly six bytes, because the constructors that take this array are given no length with it.
// Zero, 0xFF and 0x80 are among them so that stopping at a zero byte or treating a byte as signed
// would show: 0x80 must print as 128, not -128.
const uint8_t kUserData[6] = {0x41, 0x00, 0xFF, 0x10, 0x7F, 0x80};

// ------------------------------------------------------------------ IB Report

TEST(IbReport, FieldConstructorLaysOutEveryFieldAndSealsTheChecksum)
{
    CIbReportPkt p(0x85, 0x08, 3, 1, 15, 2, 42, kUserData);
    // HexDump writes three characters for each byte, so 48 characters are the first 16 bytes. The
    // total length 18 is 0x12 and stands low byte first after the type. The two bytes left out of
    // the comparison are the checksum, which IsChecksumValid covers.
    EXPECT_EQ(p.HexDump().substr(0, 48), "85 08 12 00 00 03 01 0F 02 2A 41 00 FF 10 7F 80 ");
    EXPECT_EQ(p.GetLength(), 18u);
    EXPECT_TRUE(p.IsChecksumValid());
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_TRUE(p.AreFieldsValid());
    EXPECT_EQ(MhaText(p), "42");
    EXPECT_EQ(p.GetAddressSummary(), "Indicator 2");
    EXPECT_EQ(p.GetSubjectSummary(), "");
    // The index counts from zero within the user data, not within the packet.
    EXPECT_EQ(p.GetUserData(2), 0xFF);
}

TEST(IbReport, HeaderOnlyWithAllContentAndUserDataInDecimalOrHex)
{
    CIbReportPkt p(0x85, 0x08, 3, 1, 15, 2, 42, kUserData);
    const std::string header = "gwy_id : 3\npolled : 1\nserv_type : 15\nor_ind : 2\nmha_ref_num : 42\n";
    const std::string dec = "user_data :\n65 0 255 16 127 128\n";
    const std::string hex = "user_data :\n41 00 FF 10 7F 80\n";
    // The first flag puts the named fields in front and the second switches the user data from
    // decimal to hex. The named fields stay decimal either way, and DescribeFields gives the same
    // text as both flags together.
    EXPECT_EQ(p.Describe(false, false), dec);
    EXPECT_EQ(p.Describe(false, true), hex);
    EXPECT_EQ(p.Describe(true, false), header + dec);
    EXPECT_EQ(p.Describe(true, true), header + hex);
    EXPECT_EQ(p.DescribeFields(), header + hex);
}

TEST(IbReport, KindNameFollowsTheType)
{
    const std::pair<uint8_t, const char*> cases[] = {
        {0x08, "Report"},
        {0x32, "Report"},
        {0x34, "Report(Position)"},
        {0x35, "Report(Abort)"},
        {0x37, "Report(Byte Mode)"},
        {0x4B, "Report(User Application)"},
        {0x4D, "Report(User Application Position)"},
    };
    // Only the type varies from row to row, so the name cannot come from the other fields. The
    // cast in the failure message keeps the type from being streamed as a character.
    for (auto [type, name] : cases)
        EXPECT_EQ(CIbReportPkt(0x85, type, 0, 0, 0, 0, 0, kUserData).GetKindName(), name) << int(type);
}

TEST(IbReport, FieldRangesAndTheRulesOfEachReferenceType)
{
    struct Case {
        uint8_t type, polled, servType, orInd, mha;
        bool valid;
    };
    // Rows two to four each push one field just past its limit: polled above 1, serv_type above
    // 15, or_ind above 3. The first row holds all three at their limits and must pass. The later
    // rows keep those fields in range, so what decides them is how the type combines with polled
    // and mha_ref_num.
    const Case cases[] = {
        {0x08, 1, 15, 3, 0, true},
        {0x08, 2, 0, 0, 0, false},
        {0x08, 0, 16, 0, 0, false},
        {0x08, 0, 0, 4, 0, false},
        {0x32, 1, 0, 0, 7, true},
        {0x34, 0, 0, 0, 7, true},
        {0x34, 1, 0, 0, 7, false},   // a position report is never polled
        {0x35, 0, 0, 0, 255, true},
        {0x35, 0, 0, 0, 254, false},  // the unreferenced kinds carry 255
        {0x37, 0, 0, 0, 0, false},
        {0x4B, 1, 0, 0, 255, true},
        {0x4D, 0, 0, 0, 7, false},
        {0x4D, 1, 0, 0, 255, true},
    };
    for (const Case& c : cases) {
        // Out-of-range values go through the constructor as they are; it is AreFieldsValid that
        // must report them. gwy_id stays 0 in each row because no row tests it.
        CIbReportPkt p(0x85, c.type, 0, c.polled, c.servType, c.orInd, c.mha, kUserData);
        EXPECT_EQ(p.AreFieldsValid(), c.valid)
            << "type " << int(c.type) << " polled " << int(c.polled) << " serv " << int(c.servType)
            << " or " << int(c.orInd) << " mha " << int(c.mha);
    }
}

// ---------------------------------------------------------- IB Default Report

TEST(IbDefReport, FieldConstructorAndRendering)
{
    CIbDefReportPkt p(0x85, 0x09, 200, kUserData);
    // 36 characters are 12 bytes. This kind has no gateway id or indicator, so mha_ref_num (200 =
    // 0xC8) comes straight after the five leading bytes, and the total is 5 + 1 + 6 + 2 = 14 =
    // 0x0E.
    EXPECT_EQ(p.HexDump().substr(0, 36), "85 09 0E 00 00 C8 41 00 FF 10 7F 80 ");
    EXPECT_TRUE(p.IsChecksumValid());
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(MhaText(p), "200");
    EXPECT_EQ(p.GetAddressSummary(), "");
    EXPECT_EQ(p.GetKindName(), "Default Report");
    EXPECT_EQ(p.Describe(false, false), "user_data :\n65 0 255 16 127 128\n");
    EXPECT_EQ(p.DescribeFields(), "mha_ref_num : 200\nuser_data :\n41 00 FF 10 7F 80\n");
    // Seven payload bytes are the exact size of this kind. Even with each of them at 0xFF the
    // fields are valid, so type 0x09 puts no limit on mha_ref_num.
    EXPECT_TRUE(Make<CIbDefReportPkt>(0x09, std::vector<uint8_t>(7, 0xFF))->AreFieldsValid());
}

TEST(Report, WrongLengthTakesMhaRefNumAndUserDataFromTheEnd)
{
    // Two stray bytes before the report's fields: the last nine payload bytes
    // are still mha_ref_num and the user data.
    auto p = Make<CIbDefReportPkt>(0x09, {0xAA, 0xBB, 0xAA, 9, 1, 2, 3, 4, 5, 6});
    // The payload is ten bytes where this kind has seven. Counting back from its end, six bytes
    // are user data and the one before them, 9, is mha_ref_num.
    EXPECT_FALSE(p->IsLengthValid());
    EXPECT_EQ(MhaText(*p), "9");
    EXPECT_EQ(p->Describe(true, false), "mha_ref_num : 9\nuser_data :\n1 2 3 4 5 6\n");

    // The 42 stands where a report of the right length has its mha_ref_num. The expected 9
    // therefore proves that a wrong length switches the reading to the end of the payload.
    auto longer = Make<CIbReportPkt>(0x08, {3, 0, 1, 2, 42, 0xEE, 0xEE, 9, 1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(longer->IsLengthValid());
    EXPECT_EQ(MhaText(*longer), "9");
    EXPECT_EQ(longer->Describe(false, false), "user_data :\n1 2 3 4 5 6\n");
}

// ----------------------------------------------------------- Position reports

TEST(PositionReport, UserDataShownAsLatitudeAndLongitudeUnlessHex)
{
    struct Case {
        std::vector<uint8_t> userData;
        const char* text;
        const char* hex;
    };
    // Each coordinate is a three-byte code divided by 0xFFFFFF. Latitude runs downwards from 90,
    // longitude upwards from 0: for 8388608, 90 - 180 * 8388608 / 16777215 is -0.000005 and 360 *
    // 8388608 / 16777215 is 180.000011.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, "Latitude  : 90.000000\nLongitude : 0.000000\n", "00 00 00 00 00 00\n"},
        {{0xFF, 0xFF, 0xFF, 0, 0, 0}, "Latitude  : -90.000000\nLongitude : 0.000000\n",
         "FF FF FF 00 00 00\n"},
        // Little-endian codes: 0x800000 = 8388608 is just past the middle.
        {{0, 0, 0x80, 0, 0, 0x80}, "Latitude  : -0.000005\nLongitude : 180.000011\n",
         "00 00 80 00 00 80\n"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> def = c.userData;
        // The number goes in front because the default report's payload is mha_ref_num followed by
        // the six user bytes.
        def.insert(def.begin(), 5);
        auto p = Make<CIbDefReportPkt>(0x11, def);
        EXPECT_EQ(p->GetKindName(), "Report(Position)");
        // The coordinate text replaces the "user_data :" label as well as the numbers; the label
        // comes back only in the hex form.
        EXPECT_EQ(p->Describe(false, false), c.text);
        EXPECT_EQ(p->Describe(true, false), std::string("mha_ref_num : 5\n") + c.text);
        EXPECT_EQ(p->Describe(false, true), std::string("user_data :\n") + c.hex);

        // The referenced position types must render the same six bytes exactly as the default
        // report of type 0x11 does.
        for (uint8_t type : {0x34, 0x4D}) {
            CIbReportPkt ref(0x85, type, 0, 0, 0, 0, 255, c.userData.data());
            EXPECT_EQ(ref.Describe(false, false), c.text) << int(type);
            EXPECT_EQ(ref.Describe(false, true), std::string("user_data :\n") + c.hex) << int(type);
        }
    }
    // An ordinary report shows the same bytes as numbers.
    CIbReportPkt plain(0x85, 0x32, 0, 0, 0, 0, 0, cases[2].userData.data());
    EXPECT_EQ(plain.Describe(false, false), "user_data :\n0 0 128 0 0 128\n");
}

// ------------------------------------------------------------------ GlobalGram

TEST(GGram, FieldConstructorPlacesTheDataAfterTheHeader)
{
    // The zero in the middle is the reason the data is passed with an explicit length. It must be
    // kept in the packet and shown as <NULL> in text form.
    const uint8_t data[] = {'H', 'i', 0, '!'};
    CGGramPkt p(0x85, 0x0A, 4, 17, 9, data, 4);
    // The length 0x0E is 14: five leading bytes, three field bytes, four data bytes and the two of
    // the checksum.
    EXPECT_EQ(p.HexDump().substr(0, 36), "85 0A 0E 00 00 04 11 09 48 69 00 21 ");
    EXPECT_TRUE(p.IsChecksumValid());
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(MhaText(p), "17");
    EXPECT_EQ(p.GetAddressSummary(), "Indicator 9");
    EXPECT_EQ(p.Describe(false, false), "user_data :\nHi<NULL>!\n");
    EXPECT_EQ(p.Describe(true, false), "gwy_id : 4\nmha_ref_num : 17\nor_ind : 9\nuser_data :\nHi<NULL>!\n");
    // A gram's hex form has a space after the last byte too, unlike the hex form of the reports'
    // user data.
    EXPECT_EQ(p.DescribeFields(), "gwy_id : 4\nmha_ref_num : 17\nor_ind : 9\nuser_data :\n48 69 00 21 \n");
}

TEST(GGram, OutboundGramHasNoMhaRefNumAndNamesTheGatewayReference)
{
    auto p = Make<CGGramPkt>(0x0E, {1, 77, 0, 'o', 'k'});
    // The byte that is mha_ref_num in type 0x0A holds 77 here, but for type 0x0E it is shown under
    // another label and GetMhaRefNum must return false.
    EXPECT_EQ(MhaText(*p), "none");
    EXPECT_EQ(p->Describe(true, false), "gwy_id : 1\ngwy_dgram_ref_num : 77\nor_ind : 0\nuser_data :\nok\n");
}

TEST(GGram, EmptyDataBlockRendersAnEmptyLine)
{
    // A null pointer is acceptable together with a size of 0. The ten bytes that remain are 5 + 3
    // + 2, the smallest valid gram.
    CGGramPkt p(0x85, 0x0A, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(p.GetLength(), 10u);
    EXPECT_TRUE(p.IsLengthValid());
    EXPECT_EQ(p.Describe(false, false), "user_data :\n\n");
    EXPECT_EQ(p.Describe(false, true), "user_data :\n\n");
}

TEST(GGram, DataBeyondASixteenBitLengthIsNotTaken)
{
    std::vector<uint8_t> data(70000, 'x');
    CGGramPkt p(0x85, 0x0A, 0, 0, 0, data.data(), static_cast<uint32_t>(data.size()));
    // The length is capped, not wrapped: 70000 data bytes would need 70010 in all, which modulo
    // 65536 would be 4474. With ten bytes of overhead, 65525 data bytes fit. The length field at
    // offset 2 must agree with GetLength.
    EXPECT_EQ(p.GetLength(), 0xFFFFu);
    EXPECT_EQ(p.GetWord(2), 0xFFFF);
    EXPECT_TRUE(p.IsChecksumValid());
}

TEST(GGram, KindNamesLengthAndFieldRanges)
{
    const std::pair<uint8_t, const char*> names[] = {
        {0x0A, "Global Gram"}, {0x0E, "Global Gram"}, {0x33, "Global Gram"},
        {0x38, "Global Gram(Byte Mode)"}, {0x4C, "Global Gram(User Application)"}};
    // Three payload bytes are the fewest a gram can have, so the name must not depend on any data
    // being there.
    for (auto [type, name] : names)
        EXPECT_EQ(Make<CGGramPkt>(type, {0, 255, 0})->GetKindName(), name) << int(type);

    // Two payload bytes cannot hold the three fields, while 300 are fine: a gram has a minimum
    // length and not a fixed one.
    EXPECT_FALSE(Make<CGGramPkt>(0x0A, {0, 0})->IsLengthValid());
    EXPECT_TRUE(Make<CGGramPkt>(0x0A, std::vector<uint8_t>(300, 'a'))->IsLengthValid());

    struct Case {
        uint8_t type, ref, orInd;
        bool valid;
    };
    // Grams allow or_ind up to 15, where the reports stop at 3. Types 0x38 and 0x4C also demand
    // 255 as the reference number; the other types take 0 or 7 as well.
    const Case cases[] = {
        {0x0A, 7, 15, true}, {0x0A, 7, 16, false}, {0x0E, 0, 0, true}, {0x33, 0, 0, true},
        {0x38, 255, 0, true}, {0x38, 254, 0, false}, {0x4C, 255, 15, true}, {0x4C, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make<CGGramPkt>(c.type, {0, c.ref, c.orInd, 'a'})->AreFieldsValid(), c.valid)
            << int(c.type) << " " << int(c.ref) << " " << int(c.orInd);
}

// ---------------------------------------------------------------- User Command

TEST(UserCmd, RendersFiveBytesOfUserData)
{
    // One byte of gwy_id and five of user data; with the seven bytes around the payload this makes
    // the fixed length of 13.
    auto p = Make<CUserCmdPkt>(0x0D, {12, 0x41, 0, 255, 16, 9});
    EXPECT_TRUE(p->IsLengthValid());
    EXPECT_EQ(p->GetKindName(), "User Command");
    EXPECT_EQ(MhaText(*p), "none");
    EXPECT_EQ(p->GetAddressSummary(), "");
    EXPECT_EQ(p->Describe(false, false), "user_data :\n65 0 255 16 9\n");
    EXPECT_EQ(p->Describe(true, false), "gwy_id : 12\nuser_data :\n65 0 255 16 9\n");
    EXPECT_EQ(p->DescribeFields(), "gwy_id : 12\nuser_data :\n41 00 FF 10 09\n");
}

// ------------------------------------------------ Remote self-diagnostic report

TEST(SelfDiagReport, RendersTheTestResultRightAfterItsLabel)
{
    // Five field bytes come first, then three bytes of test result. Here polled, serv_type and
    // or_ind sit at their upper limits and mha_ref_num is 255.
    auto p = Make<CSelfDiagReportPkt>(0x3B, {2, 1, 15, 3, 255, 1, 2, 0xAB});
    EXPECT_TRUE(p->IsLengthValid());
    EXPECT_TRUE(p->AreFieldsValid());
    EXPECT_EQ(MhaText(*p), "255");
    EXPECT_EQ(p->GetAddressSummary(), "Indicator 3");
    EXPECT_EQ(p->GetKindName(), "Report(Remote Self Diagnostic)");
    // No space or line break follows the colon, unlike the user_data label. The decimal form does
    // not pad its numbers, while the hex form below uses two digits for each byte.
    EXPECT_EQ(p->Describe(false, false), "test_result :1 2 171\n");
    EXPECT_EQ(p->DescribeFields(),
              "gwy_id : 2\npolled : 1\nserv_type : 15\nor_ind : 3\nmha_ref_num : 255\n"
              "test_result :01 02 AB\n");
}

TEST(SelfDiagReport, FieldRanges)
{
    // Each row breaks one rule and keeps the others, so a check that is dropped makes exactly its
    // own row fail. The last row shows that mha_ref_num must be 255 in this kind.
    const std::vector<uint8_t> invalid[] = {
        {0, 2, 0, 0, 255, 0, 0, 0},
        {0, 0, 16, 0, 255, 0, 0, 0},
        {0, 0, 0, 4, 255, 0, 0, 0},
        {0, 0, 0, 0, 254, 0, 0, 0},
    };
    for (const auto& payload : invalid)
        EXPECT_FALSE(Make<CSelfDiagReportPkt>(0x3B, payload)->AreFieldsValid());
}

// --------------------------------------------------------- ST condition report

TEST(StConditionReport, SignalStrengthScale)
{
    // Levels 1 to 14 follow -126 + 3 * level, so 5 gives -111 and 14 gives -84. The two end levels
    // are open ranges and have texts of their own.
    const std::pair<uint8_t, const char*> cases[] = {
        {0, "< -126[dB] (  0)\n"},  {1, "=  -123[dB] (  1)\n"}, {5, "=  -111[dB] (  5)\n"},
        {14, "=  -84[dB] ( 14)\n"}, {15, "> - 81[dB] ( 15)\n"},
    };
    for (auto [level, text] : cases)
        EXPECT_EQ(SignalStrengthText(level), text) << int(level);
}

TEST(StConditionReport, FrequencyCorrectionsAreSignAndMagnitude)
{
    struct Case {
        uint8_t max, mean;
        int expectedMax, expectedMean;
    };
    // The top bit of the value is the sign and the rest is the magnitude. In 0x0B the low nibble
    // is 1011: sign set, magnitude 3, so -3, where two's complement would give -5. freq_corr_mean
    // uses its whole byte in the same way, so 0xFF is -127.
    const Case cases[] = {
        {0x0B, 0x85, -3, -5},
        {0x05, 0x05, 5, 5},
        {0xF3, 0x7F, 3, 127},  // the high nibble of freq_corr_max is not part of it
        {0x0F, 0xFF, -7, -127},
    };
    for (const Case& c : cases) {
        auto p = Make<CStConditionReportPkt>(0x3A, {0, 0, 0, 0, 0, 0, 0, c.max, c.mean, 0, 0, 0, 0});
        EXPECT_EQ(p->GetFreqCorrMax(), c.expectedMax) << int(c.max);
        EXPECT_EQ(p->GetFreqCorrMean(), c.expectedMean) << int(c.mean);
    }
}

TEST(StConditionReport, RendersDecodedFieldsOrTheirBytesInHex)
{
    // Burst counts with their high nibbles set, levels 0 / 15 / 5, packet
    // error and frame number with their top four bits set.
    auto p = Make<CStConditionReportPkt>(
        0x3A, {7, 2, 0xF3, 0xA4, 0, 15, 5, 0x0B, 0x85, 0x23, 0xF1, 0xFF, 0xFF});
    EXPECT_TRUE(p->IsLengthValid());
    // The stray high bits set in the payload do not make the fields invalid; the renderer masks
    // them off.
    EXPECT_TRUE(p->AreFieldsValid());
    EXPECT_EQ(MhaText(*p), "none");
    EXPECT_EQ(p->GetAddressSummary(), "Indicator 2");
    EXPECT_EQ(p->GetKindName(), "Report(ST Condition)");
    // Burst counts keep their low nibble, so 0xF3 shows as 3. The last two values are twelve bits
    // wide, low byte first: 0x23 and 0xF1 give 0x123 = 291, and 0xFF 0xFF gives 0xFFF = 4095.
    EXPECT_EQ(p->Describe(true, false),
              "gyw_id : 7\nor_ind : 2\n"
              "successful_burst_no : 3\nfailed_burst_no : 4\n"
              "signal strength min : < -126[dB] (  0)\n"
              "signal strength max : > - 81[dB] ( 15)\n"
              "signal strength mean : =  -111[dB] (  5)\n"
              "freq_corr_max  : -3\nfreq_corr_mean : -5\npacket error   : 291\nframr no       : 4095\n");
    // The hex form shows the bytes as received, high bits included, because nothing is decoded
    // there.
    EXPECT_EQ(p->Describe(false, true), "F3 A4 00 0F 05 0B 85 23 F1 FF FF \n");
    EXPECT_EQ(p->DescribeFields(), "gyw_id : 7\nor_ind : 2\nF3 A4 00 0F 05 0B 85 23 F1 FF FF \n");

    EXPECT_FALSE(Make<CStConditionReportPkt>(0x3A, std::vector<uint8_t>{0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                     ->AreFieldsValid());
}

// ------------------------------------------- Received packets of any shape

struct KindCase {
    uint8_t type;
    // Takes the length first and then the bytes, and hands ownership of the packet to the caller.
    std::function<std::unique_ptr<CPkt>(uint32_t, const uint8_t*)> make;
    uint32_t needed;     // the length from which every field can be shown
    uint32_t validFrom;  // IsLengthValid: exactly this length ...
    bool variable;       // ... or at least this length
    // Also selects the checks in Exercise: with it, DescribeFields must equal Describe(true,
    // true); without it, both flags must make no difference to the text.
    bool summaries;      // has a Type column text
};

std::vector<KindCase> AllKinds()
{
    std::vector<KindCase> kinds;
    // From 14 to 17 bytes such a report is not valid but can still be shown in full, because a
    // wrong length makes it take mha_ref_num and user data from the end. That is why the two
    // limits differ here.
    for (uint8_t t : {0x08, 0x32, 0x34, 0x35, 0x37, 0x4B, 0x4D})
        kinds.push_back({t, Creator<CIbReportPkt>(), 14, 18, false, true});
    for (uint8_t t : {0x09, 0x11})
        kinds.push_back({t, Creator<CIbDefReportPkt>(), 14, 14, false, true});
    // Only the grams have a variable length; ten bytes is a gram without data.
    for (uint8_t t : {0x0A, 0x0E, 0x33, 0x38, 0x4C})
        kinds.push_back({t, Creator<CGGramPkt>(), 10, 10, true, true});
    kinds.push_back({0x0D, Creator<CUserCmdPkt>(), 13, 13, false, true});
    kinds.push_back({0x3B, Creator<CSelfDiagReportPkt>(), 15, 15, false, true});
    kinds.push_back({0x3A, Creator<CStConditionReportPkt>(), 20, 20, false, true});
    kinds.push_back({0x0F, Creator<CPosCmdPkt>(), 8, 8, false, false});
    kinds.push_back({0x10, Creator<CPosStatusPkt>(), 18, 18, false, false});
    kinds.push_back({0x15, Creator<CSatStateVectorPkt>(), 23, 23, false, false});
    kinds.push_back({0x16, Creator<CSatOrbitalPkt>(), 16, 16, false, false});
    kinds.push_back({0x17, Creator<CSatPlaneOrbitalPkt>(), 28, 28, false, false});
    return kinds;
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
bool IsShortText(const std::string& s) { return s.rfind("*** Packet too short", 0) == 0; }

// Every operation on a packet of the kind made from these exact bytes.
void Exercise(const KindCase& k, const std::vector<uint8_t>& bytes, const std::string& kindName)
{
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    // A heap copy of exactly n bytes, so that the sanitizers see any
    // reading past the end.
    std::unique_ptr<uint8_t[]> exact(n ? new uint8_t[n] : nullptr);
    // With no bytes, exact is null and there is nothing to copy. It is declared before the packet
    // and so destroyed after it, which keeps the bytes alive for as long as the packet is used.
    if (n)
        std::copy(bytes.begin(), bytes.end(), exact.get());
    auto p = k.make(n, exact.get());
    SCOPED_TRACE(testing::Message() << "type " << int(k.type) << " length " << n);

    // The type is the second byte, so the kind is known only from two bytes on.
    if (n > 1) {
        EXPECT_EQ(p->GetKindName(), kindName);
    }
    EXPECT_EQ(p->GetSubjectSummary(), "");
    EXPECT_FALSE(p->AwaitsReply());
    EXPECT_EQ(p->IsLengthValid(), k.variable ? n >= k.validFrom : n == k.validFrom);
    // The result is ignored, since random contents may be valid or not. The call is made so that
    // its reads are exercised at each length.
    p->AreFieldsValid();

    uint8_t mha = 0;
    bool hasMha = p->GetMhaRefNum(mha);
    std::string address = p->GetAddressSummary();
    const bool shortPacket = n < k.needed;
    // A packet too short to show must not offer a reference number or an address taken from the
    // part it does have.
    if (shortPacket) {
        EXPECT_FALSE(hasMha);
        EXPECT_EQ(address, "");
    }
    for (bool all : {false, true})
        for (bool hex : {false, true}) {
            std::string text = p->Describe(all, hex);
            // Checked in both directions: the short text appears below the needed length and
            // nowhere from that length on.
            EXPECT_EQ(IsShortText(text), shortPacket) << all << hex;
            // Zero bytes in the contents, as in the all-zero samples, must not reach the text as
            // NUL characters.
            EXPECT_EQ(text.find('\0'), std::string::npos);
            if (!k.summaries) {
                EXPECT_EQ(text, p->DescribeFields());
            }
        }
    if (k.summaries) {
        EXPECT_EQ(p->DescribeFields(), p->Describe(true, true));
    }

    CArchive out;
    p->Serialize(out);
    EXPECT_TRUE(out.Ok());
}

TEST(ReceivedPackets, AnyLengthAndContentsRenderWithinThePacket)
{
    // The fixed seed repeats the same contents on each run with a given standard library, so a
    // failure can be reproduced. The distribution is over int because the standard does not allow
    // it for uint8_t.
    std::mt19937 rng(20240517);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint32_t> lengths;
    // Covers each length around the limits in AllKinds, the highest being 28. The larger lengths
    // step across the low byte of the length field, 255 to 256, and reach the most that 16 bits
    // can hold.
    for (uint32_t n = 0; n <= 64; ++n)
        lengths.push_back(n);
    for (uint32_t n : {255u, 256u, 1000u, 65535u})
        lengths.push_back(n);

    for (const KindCase& k : AllKinds()) {
        // The Type column text depends only on the type.
        std::vector<uint8_t> full(k.validFrom, 0);
        full[1] = k.type;
        // Taken from an all-zero packet of valid length and then demanded of each sample, which
        // proves that contents and length have no influence on the name.
        const std::string kindName = k.make(k.validFrom, full.data())->GetKindName();
        if (k.summaries) {
            EXPECT_NE(kindName, "") << int(k.type);
        }

        for (uint32_t n : lengths) {
            std::vector<std::vector<uint8_t>> samples = {std::vector<uint8_t>(n, 0x00),
                                                         std::vector<uint8_t>(n, 0xFF)};
            // Four random samples for each length, but one for 65535, which keeps the running time
            // down.
            for (int r = 0; r < (n > 1000 ? 1 : 4); ++r) {
                std::vector<uint8_t> random(n);
                for (auto& b : random)
                    b = static_cast<uint8_t>(byte(rng));
                samples.push_back(random);
            }
            // A well-formed envelope around random payload: type, length
            // field and checksum all agree.
            if (n >= 7) {
                // The payload is the last random sample without its first five and last two bytes.
                // At n = 7 it is empty; below that the two iterators would cross, hence the
                // condition above.
                std::vector<uint8_t> framed = Frame(k.type, {samples.back().begin() + 5,
                                                             samples.back().end() - 2});
                samples.push_back(framed);
            }
            for (auto& s : samples) {
                // Without this the raw samples would carry a type unrelated to the class that
                // reads them.
                if (n > 1)
                    s[1] = k.type;
                Exercise(k, s, kindName);
            }
        }
    }
}

} // namespace
