#pragma once
// Position and satellite packets: what the SC knows of its own position and
// of the constellation. The program only decodes and shows them.
//
// Angles travel as 24-bit codes spanning their range in 16777215 steps, the
// state vector as six 20-bit codes packed two to five bytes, and the plane
// epoch as a 40-bit count of milliseconds since 1 January 1993.
//
// Each kind needs its full length to be shown; a shorter packet is shown as
// AppendShortPacketText gives.

#include "packets/CalendarDate.h"
#include "packets/Pkt.h"

#include <cstdint>
#include <string>

// Degrees from 24-bit angle codes.
double LatitudeFromCode(uint32_t code);     // 90 - c * 180 / 16777215
double LongitudeFromCode(uint32_t code);    // c * 360 / 16777215
double FullCircleFromCode(uint32_t code);   // mean anomaly, right ascension
double InclinationFromCode(uint32_t code);  // 90 - c * 90 / 16777215

// Code i (0 to 5) of a state vector, from its 15 packed bytes: two 20-bit
// codes in every five bytes, the first in the low 20 bits.
uint32_t UnpackStateVectorCode(const uint8_t packed[15], int i);
// A position coordinate in whole kilometres: code 0 is -8378, 524288 is 0,
// 1048575 is 8378.
int64_t StateVectorCoordinateKm(uint32_t code);
// A rate in km/s: 1925 / 131072 m/s a step, centred on code 524288
// (about -7.7 to +7.7 km/s).
double StateVectorRateKmPerSec(uint32_t code);

// The plane epoch: a date with two-digit year and the milliseconds.
struct EpochTime {
    CalendarDate date;
    int milliseconds = 0;
};
// The date milliseconds after 1 January 1993 00:00:00.
EpochTime EpochFromMilliseconds(uint64_t milliseconds);

// Position Command (0x0F).
class CPosCmdPkt : public CPkt {
public:
    static constexpr uint32_t kLength = 8;

    CPosCmdPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetTypeCode() const { return GetByte(5); }

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
};

// Position Status (0x10).
class CPosStatusPkt : public CPkt {
public:
    static constexpr uint32_t kLength = 18;

    CPosStatusPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetPosCalcActive() const { return GetByte(5); }
    uint8_t GetQualityInd() const { return GetByte(6); }
    uint8_t GetPassQuan() const { return GetByte(7); }
    uint16_t GetAge() const { return GetWord(8); }
    uint32_t GetLatitudeCode() const { return GetTriple(10); }
    uint32_t GetLongitudeCode() const { return GetTriple(13); }

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;
};

// Satellite State Vector (0x15).
class CSatStateVectorPkt : public CPkt {
public:
    static constexpr uint32_t kLength = 23;

    CSatStateVectorPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetSatId() const { return GetByte(5); }
    // Codes 0 to 2 are x, y, z, codes 3 to 5 their rates; 0 when not there.
    uint32_t GetCode(int i) const;

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
};

// Satellite Orbital Elements (0x16).
class CSatOrbitalPkt : public CPkt {
public:
    static constexpr uint32_t kLength = 16;

    CSatOrbitalPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetPlaneId() const { return GetByte(5); }
    uint8_t GetSatId() const { return GetByte(6); }
    uint32_t GetMeanAnomalyCode() const { return GetTriple(7); }
    uint32_t GetMeanMotion() const { return GetDword(10); }

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
};

// Satellite Plane Orbital Elements (0x17).
class CSatPlaneOrbitalPkt : public CPkt {
public:
    static constexpr uint32_t kLength = 28;

    CSatPlaneOrbitalPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetPlaneId() const { return GetByte(5); }
    // The 40-bit epoch in milliseconds.
    uint64_t GetEpochMilliseconds() const;
    uint32_t GetInclinationCode() const { return GetTriple(11); }
    uint32_t GetRaanCode() const { return GetTriple(14); }
    uint16_t GetEccentricityRaw() const { return GetWord(17); }
    uint16_t GetArgOfPerigee() const { return GetWord(19); }
    uint8_t GetSatQuan() const { return GetByte(21); }
    uint16_t GetDecayRaw() const { return GetWord(22); }
    uint16_t GetOrbitNum() const { return GetWord(24); }

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
};
