#pragma once
// CMonitorData: what the Monitor dialog edits, as Tool > Monitor hands it
// over and takes it back: the nine conditions (six appointed times, the
// interval, the two digital-port triggers) and the settings they share.
//
// The flow seeds it from the parameter cache (SeedMonitorData) and, after
// OK, compares it with the cache (BuildMonitorSettings). The dialog's editors
// work on copies of single members and put them back through the rules of
// MonitorRules.h.

#include "params/AnalogPortSet.h"
#include "params/DaySet.h"
#include "params/DetectionSettings.h"
#include "params/MonitorConditions.h"

#include <array>
#include <cstdint>
#include <string>

struct CMonitorData {
    static constexpr int kApptTimeCount = 6;
    static constexpr int kTriggerCount = 2;
    // The Monitor dialog's list rows: 0 ... 5 the appointed times, then the
    // interval, then the triggers of digital ports 0 and 1.
    static constexpr int kIntervalRow = 6;
    static constexpr int kFirstTriggerRow = 7;
    static constexpr int kRowCount = 9;

    std::string fixedMessage;      // M01, at most 200 characters in the editor
    uint8_t gpsInfoFormat = 0;     // S25: 0 latitude/longitude, 1 NMEA
    uint8_t typeChangeMode = 0;    // S75: 0 auto change, 1 message only
    uint8_t detectTime = 0;        // S79, minutes, 5 ... 20
    uint8_t txDataType = 0;        // S60: 0 text, 1 binary 10 bytes, 2 binary 6 bytes
    uint8_t binaryMode = 0;        // S74: 0 apart, 1 bundled
    int32_t quickPowerDown = 0;    // S64
    int32_t gpsPresent = 0;        // display only: enables the condition lists
    CSpeedSetting speed;           // S58
    CAnalogPortSet analogPorts;    // S55
    CDistanceSetting distance;     // S56
    CAreaSetting area;             // S57
    CDaySet days;                  // S86
    std::array<CIoTriggerCond, kTriggerCount> ioTriggers;  // digital ports 0 and 1
    CIntervalCond interval;                                // B02
    std::array<CApptTimeCond, kApptTimeCount> apptTimes;   // B01, appointed times 1 ... 6
};
