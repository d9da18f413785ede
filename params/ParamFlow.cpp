/*
 * Runs the parameter settings command from the first query to the last queued setting.
 * OnToolParameterSettings fills the cache m_scParams from the SC when a read flag is down, copies
 * it into a sheet with SeedParamSheet, lets the user edit the sheet, and has BuildParamSettings
 * turn the differences into setting texts. The order matters: the sheet is seeded only after the
 * read has succeeded, and settings are queued only after the connection has been checked again.
 * The cache is never written with the sheet's values.
 */
#include "params/ParamFlow.h"

#include "document/VeltraxDoc.h"
#include "params/ScParamCache.h"
#include "params/ScQueries.h"
#include "params/SettingBuilders.h"

const char kUnsupportedVersionText[] =
    "This function can not work with this SC software version.\nInstalling latest software is "
    "recommended.";

const char kReadingParameterCaption[] = "Reading Parameter";

// The ranges are spelled out, so the locale has no say and small letters fail: "12AB" passes,
// "12ab" and "12A" do not.
bool IsValidSetupId(std::string_view id)
{
    if (id.size() != 4)
        return false;
    for (char ch : id)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z')))
            return false;
    return true;
}

// A field left out here would keep its member initialiser, and BuildParamSettings would take that
// for a change: desiredGwyId would stay 0 against a cached 130 and S01 = 0 would go to the SC.
CParamSheetData SeedParamSheet(const CScParamCache& c)
{
    CParamSheetData s;
    s.hasUserAppPage = c.m_userAppPresent;

    s.defaults.polled = c.m_defPolled;
    s.defaults.priority = c.m_defPriority;
    s.defaults.ackLevel = c.m_defAckLevel;
    s.defaults.reportOrInd = c.m_defRepOrInd;
    s.defaults.messageOrInd = c.m_defMsgOrInd;
    s.defaults.bodyType = c.m_defMsgBodyType;
    s.defaults.servType = c.m_defServType;

    s.serial.ports = c.m_serial;
    s.serial.rtsNormal = c.m_rtsNormal;
    s.serial.dualPort = c.m_dualPort;

    s.queue.ibOverwrite = c.m_ibOverwrite;
    s.queue.requeue = c.m_requeue;
    s.queue.obOverwrite = c.m_obOverwrite;
    s.queue.queueSplit = c.m_queueSplit;

    s.power.powerDown = c.m_powerDown;
    // A negative count wraps here, -1 becoming 4294967295; BuildParamSettings casts it back before
    // comparing.
    s.power.powerDownMinutes = static_cast<uint32_t>(c.m_powerDownMinutes);
    s.power.powerSave = c.m_powerSave;
    s.power.timeWindow = c.m_timeWindow;

    s.position.posEnabled = c.m_posEnabled;
    s.position.contPosition = c.m_contPosition;
    s.position.posSource = c.m_posSource;
    s.position.gpsDatum = c.m_gpsDatum;
    s.position.latitude = c.m_latitude;
    s.position.longitude = c.m_longitude;
    s.position.dualPort = c.m_dualPort;
    s.position.gpsPresent = c.m_gpsPresent;

    s.userApp.atPowerOn = c.m_userAppAtPowerOn;
    s.userApp.releaseDoppler = c.m_releaseDoppler;
    s.userApp.debug = c.m_userAppDebug;
    s.userApp.dteManager = c.m_dteDataManager;
    s.userApp.satManager = c.m_satDataManager;
    s.userApp.dualPort = c.m_dualPort;

    s.satellite.desiredGwyId = c.m_desiredGwyId;
    s.satellite.gwySearchMode = c.m_gwySearchMode;
    s.satellite.pinCode = c.m_pinCode;
    s.satellite.setupId = c.m_setupId;
    s.satellite.remoteSetResponse = c.m_remoteSetResponse;
    s.satellite.roamingMode = c.m_roamingMode;
    s.satellite.roamingGwy = c.m_roamingGwy;
    return s;
}

namespace {

// The S21 code of a position source: the list's "Doppler Low" is code 4.
int32_t PosSourceCode(uint8_t source)
{
    switch (source) {
    case 1: return 1;
    case 2: return 4;
    default: return 0;
    }
}

} // namespace

// Values are formatted as they stand in the sheet; no range is checked here, so the pages or
// SetParamSheetValue must have done it.
std::vector<std::string> BuildParamSettings(const CParamSheetData& s, const CScParamCache& c)
{
    std::vector<std::string> out;
    // Page values and cache fields of different widths are compared as the
    // numbers they hold.
    auto integer = [&out](int n, int64_t v, int64_t cached) {
        // With 4 in the cache for S48, a sheet value of 4 adds nothing and a 6 adds
        // FormatParamInt(48, 6).
        if (v != cached)
            out.push_back(FormatParamInt(n, static_cast<int32_t>(v)));
    };
    auto boolean = [&out](int n, int64_t v, int64_t cached) {
        if (v != cached)
            out.push_back(FormatParamBool(n, static_cast<int32_t>(v)));
    };

    // Default
    integer(1, s.satellite.desiredGwyId, c.m_desiredGwyId);
    integer(2, s.defaults.polled, c.m_defPolled);
    integer(3, s.defaults.priority, c.m_defPriority);
    integer(4, s.defaults.reportOrInd, c.m_defRepOrInd);
    integer(5, s.defaults.messageOrInd, c.m_defMsgOrInd);
    integer(6, s.defaults.ackLevel, c.m_defAckLevel);
    if (s.defaults.bodyType != c.m_defMsgBodyType)
        out.push_back(FormatBodyTypeSetting(s.defaults.bodyType));
    integer(8, s.defaults.servType, c.m_defServType);
    integer(14, s.satellite.gwySearchMode, c.m_gwySearchMode);
    if (s.satellite.pinCode != c.m_pinCode)
        out.push_back(FormatParamUnsigned(50, s.satellite.pinCode));

    // Serial ports: the second port's setting carries its entry index.
    if (s.serial.ports[0] != c.m_serial[0])
        out.push_back(FormatParam(43, s.serial.ports[0].ToText()));
    // The cache decides whether there is a second port, not the sheet's own dualPort copy.
    if (c.m_dualPort && s.serial.ports[1] != c.m_serial[1])
        out.push_back(FormatParam(43, s.serial.ports[1].ToText() + ",1"));
    boolean(53, s.serial.rtsNormal, c.m_rtsNormal);

    // Queue
    integer(45, s.queue.ibOverwrite, c.m_ibOverwrite);
    integer(46, s.queue.obOverwrite, c.m_obOverwrite);
    integer(47, s.queue.requeue, c.m_requeue);
    integer(48, s.queue.queueSplit, c.m_queueSplit);

    // Power
    integer(37, s.power.powerDown, c.m_powerDown);
    // The sheet holds S39 unsigned, seeded from the SC's signed value: an SC
    // answering a negative count gets the sheet's copy of it back, the same
    // 32 bits, which is no change.
    integer(39, static_cast<int32_t>(s.power.powerDownMinutes), c.m_powerDownMinutes);
    integer(40, s.power.powerSave, c.m_powerSave);
    if (s.power.timeWindow != c.m_timeWindow)
        out.push_back(FormatParam(63, s.power.timeWindow.ToText()));

    // Position. Both parameters go out when either changed: switching
    // positioning on sends S24 first, switching it off sends S18 = 0 first.
    const int g = s.position.posEnabled;
    const int cont = s.position.contPosition;
    // With 1 and 0 cached, a sheet holding 1 and 1 gives S24 = 1, then S18 = 1. With posEnabled 0,
    // both go out as 0, whatever contPosition holds.
    if (g != c.m_posEnabled || cont != c.m_contPosition) {
        if (g == 1) {
            out.push_back(FormatParamInt(24, 1));
            out.push_back(FormatParamBool(18, cont));
        } else {
            out.push_back(FormatParamInt(18, 0));
            out.push_back(FormatParamInt(24, 0));
        }
    }
    // An SC with two serial ports never gets S21 or S66.
    if (!c.m_dualPort && s.position.posSource != c.m_posSource)
        out.push_back(FormatParamInt(21, PosSourceCode(s.position.posSource)));
    // S23 carries both numbers, so a change to one sends the other along. The exact comparison of
    // reals works because an untouched sheet holds the very values it was seeded with.
    if (s.position.latitude != c.m_latitude || s.position.longitude != c.m_longitude)
        out.push_back(FormatParamRealPair(23, s.position.latitude, s.position.longitude));
    integer(52, s.position.gpsDatum, c.m_gpsDatum);

    // User application (compared also when its page is not shown: the
    // seeded values then produce nothing).
    if (!c.m_dualPort)
        boolean(66, s.userApp.releaseDoppler, c.m_releaseDoppler);
    boolean(67, s.userApp.atPowerOn, c.m_userAppAtPowerOn);
    integer(70, s.userApp.debug, c.m_userAppDebug);
    integer(68, s.userApp.dteManager, c.m_dteDataManager);
    integer(69, s.userApp.satManager, c.m_satDataManager);

    // Satellite
    if (s.satellite.setupId != c.m_setupId)
        out.push_back(FormatParam(71, s.satellite.setupId));
    integer(84, s.satellite.roamingMode, c.m_roamingMode);
    boolean(72, s.satellite.remoteSetResponse, c.m_remoteSetResponse);
    // Each changed gateway gets a setting of its own with its index from 0: entry 3 changed to 130
    // gives FormatParamIntPair(85, 3, 130).
    for (int j = 0; j < 12; ++j)
        if (s.satellite.roamingGwy[j] != c.m_roamingGwy[j])
            out.push_back(FormatParamIntPair(85, j, s.satellite.roamingGwy[j]));
    return out;
}

void CVeltraxDoc::OnToolParameterSettings()
{
    if (!CanUseConnection())
        return;
    // A reference, not a copy, so that the comparison after the sheet closes sees the document's
    // current values.
    CScParamCache& c = m_scParams;
    if (!c.m_defaultsRead || !c.m_paramsRead) {
        std::vector<std::string> queries;
        // Only the group whose flag is down is asked for; both groups share one read and one
        // progress caption.
        if (!c.m_defaultsRead)
            queries = DefaultsQueries();
        if (!c.m_paramsRead)
            for (std::string& q : ParamQueries())
                queries.push_back(std::move(q));
        if (!ReadFromSc(kReadingParameterCaption, queries))
            return;
        // Both flags can go up together, since a group that was not queried had its flag up
        // already. A failed read returns before this and leaves them as they were, so the next
        // command asks again.
        c.m_defaultsRead = true;
        c.m_paramsRead = true;
    }

    CParamSheetData sheet = SeedParamSheet(c);
    if (c.m_romX2C1)
        m_ui.ShowMessage(kUnsupportedVersionText, MsgIcon::None, MsgButtons::Ok);
    // Taken before the sheet opens, so that edits made for one connection are not queued on
    // another.
    const uint64_t connection = GetConnectionSerial();
    // With ROM X2C1 the sheet is still shown, but what the user enters is dropped even on OK.
    if (!m_ui.EditParameters(sheet) || c.m_romX2C1 || !ConnectionOutlivedDialog(connection))
        return;

    // Compared with the cache as it stands now: answers that arrived while
    // the sheet was open are in it.
    const std::vector<std::string> settings = BuildParamSettings(sheet, c);
    for (const std::string& s : settings)
        QueueSetting(s);
    // All settings are queued before the one call that starts sending; with none there is nothing
    // to start.
    if (!settings.empty())
        SendNextPacket(false);
}

// Makes the next OnToolParameterSettings query both groups again. The cached values themselves
// stay until new answers replace them.
void CVeltraxDoc::ForgetParamsRead()
{
    m_scParams.m_paramsRead = false;
    m_scParams.m_defaultsRead = false;
}
