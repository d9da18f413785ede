/*
 * Turns the raw codes in position and satellite packets into degrees, kilometres, rates and dates,
 * and prints them as labelled lines. Free functions do the unit conversions and know nothing of
 * packets; the classes read codes at fixed offsets and hand them over when AppendFields runs.
 * Nothing is cached, so the packet bytes are the sole state. The length test at the top of
 * AppendFields has to precede the field reads, because the plain getters would otherwise show
 * checksum bytes or zeros as data.
 */
#include "packets/PositionPackets.h"

#include "packets/Formatters.h"

// --------------------------------------------------------------- conversions

namespace {

// This is 2^24 - 1, the highest 24-bit code, so the top code lands on the end of its range:
// latitude code 16777215 gives -90, not a step short of it.
constexpr double kAngleSteps = 16777215.0;

} // namespace

double LatitudeFromCode(uint32_t code)
{
    return 90.0 - static_cast<double>(code) * (1.0 / kAngleSteps) * 180.0;
}

// The result runs from 0 to 360 and is not folded into east and west: code 12582912 comes out as
// about 270 degrees, not -90.
double LongitudeFromCode(uint32_t code)
{
    return static_cast<double>(code) * (1.0 / kAngleSteps) * 360.0;
}

double FullCircleFromCode(uint32_t code)
{
    return static_cast<double>(code) * (360.0 / kAngleSteps);
}

double InclinationFromCode(uint32_t code)
{
    return 90.0 - static_cast<double>(code) * (90.0 / kAngleSteps);
}

// Codes 2k and 2k + 1 share the five bytes at offset 5k and split the middle byte: its low nibble
// tops the even code, its high nibble starts the odd one. Bytes 12 34 56 78 9A (hex) give 0x63412
// for the even code and 0x9A785 for the odd one. A null pointer or an index outside 0 to 5 gives
// 0, which the conversions below read as the most negative value, not as the centre.
uint32_t UnpackStateVectorCode(const uint8_t packed[15], int i)
{
    if (!packed || i < 0 || i > 5)
        return 0;
    const uint8_t* g = packed + 5 * (i / 2);
    if (i % 2 == 0)
        return g[0] | (g[1] << 8) | (static_cast<uint32_t>(g[2] & 0x0F) << 16);
    return (g[2] >> 4) | (static_cast<uint32_t>(g[3]) << 4) | (static_cast<uint32_t>(g[4]) << 12);
}

// The product can reach about 1.76e13, so the arithmetic must stay in 64 bits. Multiplying before
// dividing keeps the fraction of a step: code 524288 gives exactly 8378155 - 8378155 = 0 m.
// Positions less than 1 km either side of the centre also come out as 0.
int64_t StateVectorCoordinateKm(uint32_t code)
{
    // 16756310 / 1048576 metres a step, centred on 8378155 m; the last
    // division truncates toward zero.
    int64_t metres = static_cast<int64_t>(code & 0xFFFFF) * 16756310 / 1048576 - 8378155;
    return metres / 1000;
}

// The mask keeps 20 bits, and subtracting as double lets codes below the centre go negative: code
// 0 gives -524288 * 1925 / 131072 = -7700 m/s, or -7.7 km/s.
double StateVectorRateKmPerSec(uint32_t code)
{
    return (static_cast<double>(code & 0xFFFFF) - 524288.0) * 1925.0 / 131072.0 / 1000.0;
}

// Whole seconds move the date and the remainder is kept apart: 90061007 ms becomes 90061 s, which
// is 2 January 01:01:01, plus 7 ms.
EpochTime EpochFromMilliseconds(uint64_t milliseconds)
{
    static const CalendarDate kEpochBase{93, 1, 1, 0, 0, 0};
    EpochTime t;
    t.date = AddSecondsToDate(kEpochBase, milliseconds / 1000);
    t.milliseconds = static_cast<int>(milliseconds % 1000);
    return t;
}

// ---------------------------------------------------------------- CPosCmdPkt

CPosCmdPkt::CPosCmdPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

bool CPosCmdPkt::IsLengthValid() const { return GetLength() == kLength; }

void CPosCmdPkt::AppendFields(std::string& out) const
{
    // Looser than IsLengthValid on purpose of display: a longer packet is still printed from its
    // leading fields, although its length counts as invalid.
    if (GetLength() < kLength)
        return AppendShortPacketText(out, kLength);
    AppendPrintf(out, "type_code : %d\n", GetTypeCode());
}

// ------------------------------------------------------------- CPosStatusPkt

CPosStatusPkt::CPosStatusPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

bool CPosStatusPkt::IsLengthValid() const { return GetLength() == kLength; }

void CPosStatusPkt::AppendFields(std::string& out) const
{
    if (GetLength() < kLength)
        return AppendShortPacketText(out, kLength);
    AppendPrintf(out, "pos_calc_active : %d\nquality_ind : %d\npass_quan : %d\nage : %d\n"
                      "lat_code : %4lf [deg]\nlon_code : %4lf [deg]\n",
                      GetPosCalcActive(), GetQualityInd(), GetPassQuan(), GetAge(),
                      LatitudeFromCode(GetLatitudeCode()), LongitudeFromCode(GetLongitudeCode()));
}

bool CPosStatusPkt::AreFieldsValid() const
{
    // HasField keeps a checksum byte from being judged as a field. In a 7-byte packet the payload
    // ends at 5, so byte 5 is skipped and an absent field does not make the packet invalid.
    if (HasField(5) && GetPosCalcActive() > 1)
        return false;
    if (HasField(6) && GetQualityInd() > 15)
        return false;
    return true;
}

// -------------------------------------------------------- CSatStateVectorPkt

CSatStateVectorPkt::CSatStateVectorPkt(uint32_t length, const uint8_t* bytes)
    : CPkt(length, bytes)
{
}

uint32_t CSatStateVectorPkt::GetCode(int i) const
{
    // UnpackStateVectorCode cannot see how many bytes it was given and may read 15 of them, so the
    // full length is required first.
    if (GetLength() < kLength)
        return 0;
    return UnpackStateVectorCode(GetData(6), i);
}

bool CSatStateVectorPkt::IsLengthValid() const { return GetLength() == kLength; }

void CSatStateVectorPkt::AppendFields(std::string& out) const
{
    if (GetLength() < kLength)
        return AppendShortPacketText(out, kLength);
    // The coordinate is an integer, but the %lf conversions below need a double. Codes 0 to 2 must
    // go through km and 3 to 5 through rate, since the two scales differ.
    auto km = [this](int i) { return static_cast<double>(StateVectorCoordinateKm(GetCode(i))); };
    auto rate = [this](int i) { return StateVectorRateKmPerSec(GetCode(i)); };
    AppendPrintf(out, "sat_id : %d\ncoordinates : (%4lf,%4lf,%4lf)\ndot : (%4lf,%4lf,%4lf)\n",
                      GetSatId(), km(0), km(1), km(2), rate(3), rate(4), rate(5));
}

// ------------------------------------------------------------ CSatOrbitalPkt

CSatOrbitalPkt::CSatOrbitalPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

bool CSatOrbitalPkt::IsLengthValid() const { return GetLength() == kLength; }

void CSatOrbitalPkt::AppendFields(std::string& out) const
{
    if (GetLength() < kLength)
        return AppendShortPacketText(out, kLength);
    AppendPrintf(out, "plane_id : %d\nsat_id : %d\nmean_anom : %4lf [deg]\nmean_motion : %4lf\n",
                      GetPlaneId(), GetSatId(), FullCircleFromCode(GetMeanAnomalyCode()),
                      static_cast<double>(GetMeanMotion()));
}

// ------------------------------------------------------- CSatPlaneOrbitalPkt

CSatPlaneOrbitalPkt::CSatPlaneOrbitalPkt(uint32_t length, const uint8_t* bytes)
    : CPkt(length, bytes)
{
}

uint64_t CSatPlaneOrbitalPkt::GetEpochMilliseconds() const
{
    // Byte 10 supplies bits 32 to 39 and must be widened before the shift; a value of 1 there adds
    // 4294967296 ms, about 49.7 days.
    return GetDword(6) | (static_cast<uint64_t>(GetByte(10)) << 32);
}

bool CSatPlaneOrbitalPkt::IsLengthValid() const { return GetLength() == kLength; }

void CSatPlaneOrbitalPkt::AppendFields(std::string& out) const
{
    if (GetLength() < kLength)
        return AppendShortPacketText(out, kLength);
    EpochTime epoch = EpochFromMilliseconds(GetEpochMilliseconds());
    const CalendarDate& d = epoch.date;
    // The scaling differs by field: eccentricity is shown in tenths of its raw count, decay as a
    // fraction of 65535 so that the top count reads 1, and the argument of perigee as the bare
    // 16-bit value.
    AppendPrintf(out, "plane_id       : %d\n"
                      "epoch time     : %2d/%2d/%2d %2d:%2d:%2d:%3d\n"
                      "inlination     : %4lf [deg]\n"
                      "rann           : %4lf [deg]\n"
                      "eccentricity   : %4lf\n"
                      "arugument of perigee: %d\n"
                      "sat_quan       : %d\n"
                      "decay          : %4lf [revs/day]\n"
                      "orbit_num      : %d\n",
                      GetPlaneId(), d.year, d.month, d.day, d.hour, d.minute, d.second,
                      epoch.milliseconds, InclinationFromCode(GetInclinationCode()),
                      FullCircleFromCode(GetRaanCode()), GetEccentricityRaw() * 0.1,
                      GetArgOfPerigee(), GetSatQuan(), GetDecayRaw() / 65535.0, GetOrbitNum());
}
