#pragma once
// CParamSheetData: the fields of the parameter sheet, one group per page, as
// Tool > Parameter Settings hands them to the sheet and takes them back.
//
// The flow seeds every field from the parameter cache (SeedParamSheet), the
// sheet edits them on its pages, and on OK the flow compares them with the
// cache as it stands then (BuildParamSettings). A page the user never opens
// keeps its seeded values and so produces no setting; the same holds for
// the user-application page when the sheet leaves it out.
//
// The field types are those of the pages: radio groups and check boxes are
// ints, lists and byte edits unsigned bytes.

#include "params/SerialSetting.h"
#include "params/TimeWindow.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CParamSheetData {
public:
    // "Default": the SC's message and report defaults.
    struct DefaultPage {
        int polled = 0;              // 0 transfer immediately, 1 queued in the SC to be polled
        int priority = 0;            // 0 non-urgent ... 3 special delivery
        int ackLevel = 0;            // 0 ... 4
        uint8_t reportOrInd = 0;     // 0 ... 3
        uint8_t messageOrInd = 0;    // 0 ... 15
        uint8_t bodyType = 0;        // 0x50, 0x20 or 14; anything else shows no selection
        uint8_t servType = 0;        // 0, 2, 4 or 10; anything else shows no selection
    };
    // "Serial Port": the main port (entry 0) and, on an SC with two serial
    // ports, the second (entry 1). The main port's data bits are not shown.
    struct SerialPage {
        std::array<CSerialSetting, 2> ports;
        int rtsNormal = 0;
        int dualPort = 0;            // enables the second port
    };
    // "Queue".
    struct QueuePage {
        int ibOverwrite = 0;
        int requeue = 0;
        int obOverwrite = 0;
        uint8_t queueSplit = 0;      // 1 ... 7 = "1K / 7K" ... "7K / 1K"
    };
    // "Power".
    struct PowerPage {
        int powerDown = 0;
        uint32_t powerDownMinutes = 0;  // 0 ... 86400
        int powerSave = 0;
        CTimeWindow timeWindow;
    };
    // "Position".
    struct PositionPage {
        int posEnabled = 0;          // "Use internal GPS or Doppler"
        int contPosition = 0;        // "Continuous Position Determination"
        uint8_t posSource = 0;       // 0 Gps, 1 Doppler normal, 2 Doppler low
        uint8_t gpsDatum = 0;        // 0 ... 100
        double latitude = 0.0;       // -90 ... 90
        double longitude = 0.0;      // -180 ... 180
        int dualPort = 0;            // the position source list stays empty
        int gpsPresent = 0;          // the list offers "Gps"
    };
    // "User Application" (shown only when the SC has one).
    struct UserAppPage {
        int atPowerOn = 0;
        int releaseDoppler = 0;
        int debug = 0;
        int dteManager = 0;          // 0 main, 1 user application, 2 reserve
        int satManager = 0;          // 0 serial, 1 user application, 2 both
        int dualPort = 0;            // disables "Release Doppler Work"
    };
    // "Satellite".
    struct SatellitePage {
        uint8_t desiredGwyId = 0;
        uint8_t gwySearchMode = 0;   // 0 ... 4
        uint32_t pinCode = 0;        // 0 ... 9999
        std::string setupId;         // four digits or capital letters
        int remoteSetResponse = 0;
        int roamingMode = 0;         // 0 off, 1 specified gateways, 2 any gateway
        std::array<uint8_t, 12> roamingGwy{};  // "Gwy 1" ... "Gwy 12"
    };

    // Whether the sheet has its "User Application" page.
    bool hasUserAppPage = false;
    DefaultPage defaults;
    SerialPage serial;
    QueuePage queue;
    PowerPage power;
    PositionPage position;
    UserAppPage userApp;
    SatellitePage satellite;
};

// Exactly four characters, each a decimal digit or a capital letter A ... Z,
// as the "Satellite" page requires of the Setup ID.
bool IsValidSetupId(std::string_view id);
