#pragma once
// The detections a time-based monitor condition can require: distance moved
// (S56), speed (S58) and entering or leaving an area (S57).
//
// Text forms:
//   area      latitude,longitude,radius,unit   "%.4f,%.4f,%.1f,%d"
//   distance  distance,unit                    "%.1f,%d"
//   speed     speed,unit                       "%d,%d"
// The area's coordinates are read only with an explicit "+" or "-" sign (as
// the SC answers them); the program writes them with "%.4f", without a "+"
// for positive values, so a positive coordinate it wrote does not read back.

#include "params/TextPrimitives.h"

#include <cstdint>
#include <string>

class CAreaSetting {
public:
    CAreaSetting() { Reset(); }
    virtual ~CAreaSetting() = default;
    CAreaSetting(const CAreaSetting&) = default;
    CAreaSetting& operator=(const CAreaSetting&) = default;
    // Exact comparison of the reals.
    bool operator==(const CAreaSetting&) const = default;

    void Reset();
    void CopyFrom(const CAreaSetting& other);
    std::string ToText() const;
    // Signed latitude, signed longitude, radius (no sign needed), unit.
    bool FromText(CTextCursor& c);

    int32_t m_unit = 0;        // radius unit: 0 "Km", 1 "mile", 2 "NM"
    double m_radius = 1.0;     // area radius
    double m_longitude = 0.0;  // area centre, degrees
    double m_latitude = 0.0;   // area centre, degrees
};

class CDistanceSetting {
public:
    CDistanceSetting() { Reset(); }
    virtual ~CDistanceSetting() = default;
    CDistanceSetting(const CDistanceSetting&) = default;
    CDistanceSetting& operator=(const CDistanceSetting&) = default;
    bool operator==(const CDistanceSetting&) const = default;

    void Reset();
    void CopyFrom(const CDistanceSetting& other);
    std::string ToText() const;
    bool FromText(CTextCursor& c);

    int32_t m_unit = 0;       // 0 "Km", 1 "mile", 2 "NM"
    double m_distance = 1.0;  // distance moved that counts as detection
};

class CSpeedSetting {
public:
    CSpeedSetting() { Reset(); }
    virtual ~CSpeedSetting() = default;
    CSpeedSetting(const CSpeedSetting&) = default;
    CSpeedSetting& operator=(const CSpeedSetting&) = default;
    bool operator==(const CSpeedSetting&) const = default;

    void Reset();
    void CopyFrom(const CSpeedSetting& other);
    std::string ToText() const;
    bool FromText(CTextCursor& c);

    int32_t m_unit = 0;    // 0 "Km/h", 1 "mile/s", 2 "knot"
    uint8_t m_speed = 10;  // speed that counts as detection
};
