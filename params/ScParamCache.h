#pragma once
// CScParamCache: the SC's parameters as it last answered them, with the
// flags that say what has been read in this connection and what the SC's
// version banner reported. One per document (m_scParams).
//
// Only ResetToDefaults, ParseAnswer and ParseVersionBanner (and HandleAnswer,
// which runs them) write the parameter fields; the three read flags belong
// to the flows that read the parameters, the monitor conditions and the
// mail defaults. The settings the program sends never change the cache: a
// new value gets into it only when the SC's own answer text carries it.
//
// Answers are read from a std::string_view that need not be terminated;
// a NUL byte in it ends the text. Nothing is ever read outside it.

#include "params/AnalogPortSet.h"
#include "params/DaySet.h"
#include "params/DetectionSettings.h"
#include "params/MonitorConditions.h"
#include "params/ScAnswer.h"
#include "params/SerialSetting.h"
#include "params/TimeWindow.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CScParamCache {
public:
    // The setup id shown until the SC answers S71.
    static constexpr const char* kSetupIdPlaceholder = "7391";

    // Every member at its default (as ResetToDefaults leaves it).
    CScParamCache() = default;
    virtual ~CScParamCache() = default;
    CScParamCache(const CScParamCache&) = default;
    CScParamCache& operator=(const CScParamCache&) = default;
    // Every member equal (the reals compared exactly).
    bool operator==(const CScParamCache&) const = default;

    // Every member to its default, the seven flags false, every value object
    // to its Reset state. Called at every connection before anything is queued.
    void ResetToDefaults();

    // A version banner holds "ROM Ver. : "; from there on, "ROM Ver. : X2C1"
    // sets m_romX2C1, "USER APPL:" without "USER APPL: NONE" sets
    // m_userAppPresent and "GPS Ver. :" sets m_gpsPresent. True for a banner
    // (whose items are then never parsed), false otherwise.
    bool ParseVersionBanner(std::string_view text);

    // Reads every "QZ" + letter + two digits + separator + value item of the
    // text in turn; malformed and unknown items are skipped silently.
    void ParseAnswer(std::string_view text);

    // The document's answer handler without the document: text is the
    // payload of a received (Q)Function Command (see ScAnswerText). A banner
    // is tested first; anything else is parsed for items. The result says
    // what the document must do next.
    ScAnswerActions HandleAnswer(std::string_view text);

    bool m_dualPort = false;          // S43 reported two serial ports
    uint32_t m_pinCode = 0;           // S50, 0 ... 9999
    bool m_romX2C1 = false;           // banner: ROM X2C1, writes are refused
    bool m_userAppPresent = false;    // banner: the SC has a user application
    int32_t m_rtsNormal = 1;          // S53
    bool m_gpsPresent = false;        // banner: the SC has a GPS receiver
    int32_t m_posEnabled = 1;         // S24 "Use internal GPS or Doppler"
    bool m_paramsRead = false;        // the 26 parameter queries were answered
    bool m_monitorRead = false;       // the 16 monitor queries were answered
    bool m_defaultsRead = false;      // S01 ... S08 were answered
    std::string m_fixedMessage;       // M01
    std::array<uint8_t, 12> m_roamingGwy{};  // S85, "Gwy 1" ... "Gwy 12"
    uint8_t m_roamingMode = 0;        // S84: 0 off, 1 specified gateway, 2 any gateway
    uint8_t m_detectTime = 10;        // S79, minutes
    uint8_t m_typeChangeMode = 1;     // S75: 0 auto change, 1 message only
    uint8_t m_binaryMode = 0;         // S74: 0 apart, 1 bundled
    int32_t m_remoteSetResponse = 0;  // S72
    std::string m_setupId = kSetupIdPlaceholder;  // S71
    int32_t m_userAppDebug = 0;       // S70
    uint8_t m_satDataManager = 0;     // S69: 0 serial, 1 user application, 2 both
    int32_t m_dteDataManager = 0;     // S68: 0 main, 1 user application, 2 reserve
    int32_t m_userAppAtPowerOn = 0;   // S67
    int32_t m_releaseDoppler = 0;     // S66
    int32_t m_quickPowerDown = 0;     // S64
    uint8_t m_txDataType = 0;         // S60: 0 text, 1 binary 10 bytes, 2 binary 6 bytes
    uint8_t m_gpsDatum = 1;           // S52, 0 ... 100
    uint8_t m_queueSplit = 4;         // S48, 1 ... 7 = 1K/7K ... 7K/1K
    int32_t m_requeue = 1;            // S47
    int32_t m_obOverwrite = 0;        // S46
    int32_t m_ibOverwrite = 0;        // S45
    int32_t m_powerSave = 0;          // S40
    int32_t m_powerDownMinutes = 0;   // S39, 0 ... 86400
    uint8_t m_powerDown = 1;          // S37
    uint8_t m_gpsInfoFormat = 0;      // S25: 0 latitude/longitude, 1 NMEA
    double m_longitude = 0.0;         // S23, second value
    double m_latitude = 0.0;          // S23, first value
    uint8_t m_posSource = 1;          // S21 (mapped): 0 Gps, 1 Doppler normal, 2 Doppler low
    uint8_t m_contPosition = 0;       // S18
    uint8_t m_defMsgBodyType = 14;    // S07: low nibble msg_body_type, high nibble auxiliary
    uint8_t m_defPolled = 0;          // S02
    uint8_t m_defPriority = 0;        // S03
    uint8_t m_defMsgOrInd = 1;        // S05
    uint8_t m_defRepOrInd = 1;        // S04
    uint8_t m_defAckLevel = 1;        // S06
    uint8_t m_defServType = 2;        // S08
    uint8_t m_desiredGwyId = 130;     // S01
    uint8_t m_gwySearchMode = 0;      // S14
    std::array<CSerialSetting, 2> m_serial;       // S43: main (0) and second (1) port
    CTimeWindow m_timeWindow;                     // S63
    CSpeedSetting m_speed;                        // S58
    CAreaSetting m_area;                          // S57
    CDistanceSetting m_distance;                  // S56
    CDaySet m_apptDays;                           // S86
    CAnalogPortSet m_analogPorts;                 // S55
    std::array<CIoTriggerCond, 2> m_ioTriggers;   // A05 or B05: digital ports 0 and 1
    CIntervalCond m_interval;                     // B02
    std::array<CApptTimeCond, 6> m_apptTimes;     // B01: appointed times 1 ... 6

private:
    void ParseSerialPorts(CTextCursor c);
    // S85: a list of the roaming gateways, or one "index,gateway" entry.
    void ParseRoamingGateways(CTextCursor c);
};
