// Position and satellite packets and their numeric encodings.

#include "packets/Formatters.h"
#include "packets/PositionPackets.h"
#include "support/Frames.h"
#include "support/PacketFromBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Appends the low 24 bits, least significant byte first; higher bits are dropped.
void AppendTriple(std::vector<uint8_t>& v, uint32_t c)
{
    v.push_back(static_cast<uint8_t>(c));
    v.push_back(static_cast<uint8_t>(c >> 8));
    v.push_back(static_cast<uint8_t>(c >> 16));
}

void AppendWord(std::vector<uint8_t>& v, uint16_t w)
{
    v.push_back(static_cast<uint8_t>(w));
    v.push_back(static_cast<uint8_t>(w >> 8));
}

// Compares numbers as text with six decimals, the same form the packet renderings use, so no exact
// floating-point match is needed.
std::string F(double value) { return StrPrintf("%f", value); }

// ------------------------------------------------------------------ angles

TEST(AngleCodes, ScaleByTheFullCodeRange)
{
    // 16777215 steps, not 16777216: the middle code is just past the middle.
    EXPECT_EQ(F(LatitudeFromCode(0)), "90.000000");
    EXPECT_EQ(F(LatitudeFromCode(16777215)), "-90.000000");
    // 90 - 180 * 8388608 / 16777215 is about -0.000005. Dividing by 16777216 would give exactly 0.
    EXPECT_EQ(F(LatitudeFromCode(8388608)), "-0.000005");
    EXPECT_EQ(F(LongitudeFromCode(0)), "0.000000");
    EXPECT_EQ(F(LongitudeFromCode(8388608)), "180.000011");
    EXPECT_EQ(F(LongitudeFromCode(16777215)), "360.000000");
    EXPECT_EQ(F(FullCircleFromCode(8388608)), "180.000011");
    // Inclination falls from 90 to 0 over the code range, so 0x123456, about 7.1 percent of it,
    // takes off 6.4 degrees.
    EXPECT_EQ(F(InclinationFromCode(0)), "90.000000");
    EXPECT_EQ(F(InclinationFromCode(16777215)), "0.000000");
    EXPECT_EQ(F(InclinationFromCode(0x123456)), "83.600002");
}

// ------------------------------------------------------ Position Command/Status

TEST(PosCmd, ShowsItsTypeCode)
{
    auto p = Make<CPosCmdPkt>(0x0F, {3});
    EXPECT_TRUE(p->IsLengthValid());
    EXPECT_EQ(p->DescribeFields(), "type_code : 3\n");
    EXPECT_EQ(p->Describe(true, false), "type_code : 3\n");
    EXPECT_EQ(p->GetKindName(), "");
}

TEST(PosStatus, RendersPositionInDegrees)
{
    // Payload order is active flag, quality, pass count, age as a word, then latitude and
    // longitude as three-byte codes, 11 bytes in all.
    std::vector<uint8_t> payload = {1, 15, 3};
    AppendWord(payload, 65535);
    AppendTriple(payload, 8388608);
    AppendTriple(payload, 8388608);
    auto p = Make<CPosStatusPkt>(0x10, payload);
    EXPECT_TRUE(p->IsLengthValid());
    EXPECT_TRUE(p->AreFieldsValid());
    EXPECT_EQ(p->DescribeFields(),
              "pos_calc_active : 1\nquality_ind : 15\npass_quan : 3\nage : 65535\n"
              "lat_code : -0.000005 [deg]\nlon_code : 180.000011 [deg]\n");

    // An all-zero payload is not position zero: latitude code 0 means 90 degrees.
    auto origin = Make<CPosStatusPkt>(0x10, std::vector<uint8_t>(11, 0));
    EXPECT_EQ(origin->DescribeFields(),
              "pos_calc_active : 0\nquality_ind : 0\npass_quan : 0\nage : 0\n"
              "lat_code : 90.000000 [deg]\nlon_code : 0.000000 [deg]\n");
}

TEST(PosStatus, FieldRanges)
{
    struct Case {
        uint8_t active, quality;
        bool valid;
    };
    for (Case c : {Case{1, 15, true}, Case{2, 0, false}, Case{0, 16, false}}) {
        // The remaining fields are filled with 0xFF to show that they have no upper limit, so the
        // two fields set below decide the result.
        std::vector<uint8_t> payload(11, 0xFF);
        payload[0] = c.active;
        payload[1] = c.quality;
        EXPECT_EQ(Make<CPosStatusPkt>(0x10, payload)->AreFieldsValid(), c.valid)
            << int(c.active) << " " << int(c.quality);
    }
}

// ------------------------------------------------------------ state vector

// Two 20-bit codes in five bytes: the 40-bit little-endian value a | b << 20.
std::vector<uint8_t> PackCodes(const uint32_t (&codes)[6])
{
    std::vector<uint8_t> out;
    for (int g = 0; g < 3; ++g) {
        // The cast comes before the shift because the second code reaches bit 39. Each code must
        // fit in 20 bits or it would spill into its neighbour. The pair 0x12345 and 0xABCDE gives
        // 0xABCDE12345, stored as 45 23 E1 CD AB.
        uint64_t v = codes[2 * g] | (static_cast<uint64_t>(codes[2 * g + 1]) << 20);
        for (int i = 0; i < 5; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    return out;
}

TEST(StateVector, UnpacksSixTwentyBitCodes)
{
    // The middle pair sets a nearly empty code beside a full one, so a bit taken from the wrong
    // half of the shared byte would show.
    const uint32_t codes[6] = {0x12345, 0xABCDE, 0x00001, 0xFFFFF, 0x80000, 0x7FFFF};
    std::vector<uint8_t> packed = PackCodes(codes);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(UnpackStateVectorCode(packed.data(), i), codes[i]) << i;

    // The satellite number comes first, so in the packet the codes start one byte into the
    // payload.
    std::vector<uint8_t> payload = {9};
    payload.insert(payload.end(), packed.begin(), packed.end());
    auto p = Make<CSatStateVectorPkt>(0x15, payload);
    ASSERT_TRUE(p->IsLengthValid());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p->GetCode(i), codes[i]) << i;
}

TEST(StateVector, CoordinatesInWholeKilometresTruncatedTowardZero)
{
    // Code 524288 is zero. 600000 lies 75712 steps above it, about 1209.9 km, and gives 1209.
    // Rounding down instead of toward zero would turn the -16 m case into -1 and the -1007 m case
    // into -2.
    const std::pair<uint32_t, int64_t> cases[] = {
        {0, -8378},
        {524288, 0},
        {1048575, 8378},
        {524287, 0},  // -16 m
        {524225, -1},  // -1007 m
        {600000, 1209},
    };
    for (auto [code, km] : cases)
        EXPECT_EQ(StateVectorCoordinateKm(code), km) << code;
}

TEST(StateVector, RatesAreCentredOnTheMiddleCode)
{
    // One step is 7.7 / 524288, so 655360, a quarter of the way up from the middle, gives 1.925.
    // The top code is one step short of the full 7.7.
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "-7.700000"}, {524288, "0.000000"}, {655360, "1.925000"}, {1048575, "7.699985"}};
    for (auto [code, text] : cases)
        EXPECT_EQ(F(StateVectorRateKmPerSec(code)), text) << code;
}

TEST(StateVector, Renders)
{
    // The first three codes are the coordinates and the last three the rates. Coordinates are
    // whole kilometres but still print with six decimals.
    const uint32_t codes[6] = {0, 524288, 1048575, 0, 524288, 655360};
    std::vector<uint8_t> payload = {9};
    std::vector<uint8_t> packed = PackCodes(codes);
    payload.insert(payload.end(), packed.begin(), packed.end());
    EXPECT_EQ(Make<CSatStateVectorPkt>(0x15, payload)->DescribeFields(),
              "sat_id : 9\ncoordinates : (-8378.000000,0.000000,8378.000000)\n"
              "dot : (-7.700000,0.000000,1.925000)\n");
}

// ---------------------------------------------------------- orbital elements

TEST(SatOrbital, Renders)
{
    std::vector<uint8_t> payload = {2, 5};
    AppendTriple(payload, 8388608);
    // The largest four-byte value shows that mean motion is read as unsigned and printed without
    // scaling.
    payload.insert(payload.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    auto p = Make<CSatOrbitalPkt>(0x16, payload);
    EXPECT_TRUE(p->IsLengthValid());
    EXPECT_EQ(p->DescribeFields(),
              "plane_id : 2\nsat_id : 5\nmean_anom : 180.000011 [deg]\nmean_motion : 4294967295.000000\n");
}

// Builds the 21-byte payload in wire order. The epoch takes five bytes, so bits of epochMs above
// the fortieth are lost.
std::vector<uint8_t> PlanePayload(uint64_t epochMs, uint16_t eccentricity)
{
    std::vector<uint8_t> p = {4};
    for (int i = 0; i < 5; ++i)
        p.push_back(static_cast<uint8_t>(epochMs >> (8 * i)));
    AppendTriple(p, 0x123456);   // inclination
    AppendTriple(p, 8388608);    // right ascension
    AppendWord(p, eccentricity);
    AppendWord(p, 65535);        // argument of perigee
    p.push_back(11);             // sat_quan
    AppendWord(p, 12345);        // decay
    AppendWord(p, 40000);        // orbit_num
    return p;
}

TEST(SatPlaneOrbital, Renders)
{
    // 86400123 ms is one day and 123 ms, hence 2 January. Eccentricity prints in tenths of the
    // code, and decay is 12345 / 65535. The orbit number 40000 would turn negative if read as a
    // signed word.
    auto p = Make<CSatPlaneOrbitalPkt>(0x17, PlanePayload(86400123, 1234));
    ASSERT_TRUE(p->IsLengthValid());
    EXPECT_EQ(p->DescribeFields(),
              "plane_id       : 4\n"
              "epoch time     : 93/ 1/ 2  0: 0: 0:123\n"
              "inlination     : 83.600002 [deg]\n"
              "rann           : 180.000011 [deg]\n"
              "eccentricity   : 123.400000\n"
              "arugument of perigee: 65535\n"
              "sat_quan       : 11\n"
              "decay          : 0.188373 [revs/day]\n"
              "orbit_num      : 40000\n");
}

TEST(SatPlaneOrbital, EpochIsAFortyBitMillisecondCountFrom1993)
{
    struct Case {
        uint64_t ms;
        const char* line;
    };
    const Case cases[] = {
        {0, "epoch time     : 93/ 1/ 1  0: 0: 0:  0\n"},
        {86400123, "epoch time     : 93/ 1/ 2  0: 0: 0:123\n"},
        // Every byte of the count weighs in.
        {0x0102030405ull, "epoch time     : 93/ 2/20  2:25:19:365\n"},
        {0xFFFFFFFFFFull, "epoch time     : 27/11/ 4 19:53:47:775\n"},
    };
    for (const Case& c : cases) {
        // Searches for the epoch line alone, so the other fields of the payload do not affect the
        // result.
        std::string text = Make<CSatPlaneOrbitalPkt>(0x17, PlanePayload(c.ms, 0))->DescribeFields();
        EXPECT_NE(text.find(c.line), std::string::npos) << c.ms << "\n" << text;
    }
    EpochTime t = EpochFromMilliseconds(0xFFFFFFFFFFull);
    // The year is kept as two digits, so 2027 is 27.
    EXPECT_EQ(t.date.year, 27);
    EXPECT_EQ(t.milliseconds, 775);
}

} // namespace
