// Reading the SC's answers into the parameter cache: every item of the
// parser, each checked for exactly what it changes.

#include "ExactText.h"
#include "params/ScParamCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Edit = std::function<void(CScParamCache&)>;

// One row of a table test. An empty change means that the answer must leave the cache as it was.
struct Case {
    std::string text;
    Edit change;          // what the answer must change, and nothing else
    Edit before = {};     // the cache before the answer, from the defaults
};

// Runs each row against two caches that start out equal: the parser works on one, the row's edit
// on the other, and they must end up the same.
void ExpectCases(const std::vector<Case>& cases)
{
    for (const Case& k : cases) {
        CScParamCache got, want;
        // Applied to both caches, so that whatever it sets up does not itself count as a change
        // made by the answer.
        if (k.before) {
            k.before(got);
            k.before(want);
        }
        // Rows written with {} hold an empty std::function; calling one would throw
        // std::bad_function_call.
        if (k.change)
            k.change(want);
        // The temporary copy lives until the end of this statement, which covers the whole parse.
        got.ParseAnswer(ExactText(k.text));
        // Comparing the whole cache catches a write to a wrong field as well as a missing one.
        EXPECT_TRUE(got == want) << k.text;
    }
}

template <class T>
Edit Set(T CScParamCache::*field, T value)
{
    // The member pointer and the value are captured by copy, so the edit can outlive the call. T
    // is deduced from both arguments, which is why callers write uint8_t{3}: a plain 3 would
    // deduce int and not compile.
    return [=](CScParamCache& c) { c.*field = value; };
}

TEST(AnswerParser, ByteParametersKeepTheLowEightBits)
{
    const std::pair<int, uint8_t CScParamCache::*> fields[] = {
        {1, &CScParamCache::m_desiredGwyId},  {2, &CScParamCache::m_defPolled},
        {3, &CScParamCache::m_defPriority},   {4, &CScParamCache::m_defRepOrInd},
        {5, &CScParamCache::m_defMsgOrInd},   {6, &CScParamCache::m_defAckLevel},
        {8, &CScParamCache::m_defServType},   {14, &CScParamCache::m_gwySearchMode},
        {18, &CScParamCache::m_contPosition}, {25, &CScParamCache::m_gpsInfoFormat},
        {37, &CScParamCache::m_powerDown},    {48, &CScParamCache::m_queueSplit},
        {52, &CScParamCache::m_gpsDatum},     {60, &CScParamCache::m_txDataType},
        {69, &CScParamCache::m_satDataManager}, {74, &CScParamCache::m_binaryMode},
        {75, &CScParamCache::m_typeChangeMode}, {79, &CScParamCache::m_detectTime},
        {84, &CScParamCache::m_roamingMode},
    };
    std::vector<Case> cases;
    for (const auto& [n, field] : fields) {
        char name[8];
        // Item numbers are always two digits in an answer, so 1 becomes S01.
        std::snprintf(name, sizeof name, "S%02d", n);
        cases.push_back({std::string("QZ") + name + "=3\r\n", Set(field, uint8_t{3})});
        // 300 is 256 + 44, and the low eight bits leave 44. In the same way -1 leaves 255, and a
        // missing value counts as 0.
        cases.push_back({std::string("QZ") + name + "=300", Set(field, uint8_t{44})});
        cases.push_back({std::string("QZ") + name + "=-1", Set(field, uint8_t{255})});
        cases.push_back({std::string("QZ") + name + "=", Set(field, uint8_t{0})});
    }
    ExpectCases(cases);
}

TEST(AnswerParser, WordParametersTakeTheWholeInteger)
{
    const std::pair<int, int32_t CScParamCache::*> fields[] = {
        {24, &CScParamCache::m_posEnabled},        {39, &CScParamCache::m_powerDownMinutes},
        {40, &CScParamCache::m_powerSave},         {45, &CScParamCache::m_ibOverwrite},
        {46, &CScParamCache::m_obOverwrite},       {47, &CScParamCache::m_requeue},
        {53, &CScParamCache::m_rtsNormal},         {64, &CScParamCache::m_quickPowerDown},
        {66, &CScParamCache::m_releaseDoppler},    {67, &CScParamCache::m_userAppAtPowerOn},
        {68, &CScParamCache::m_dteDataManager},    {70, &CScParamCache::m_userAppDebug},
        {72, &CScParamCache::m_remoteSetResponse},
    };
    std::vector<Case> cases;
    for (const auto& [n, field] : fields) {
        char name[8];
        std::snprintf(name, sizeof name, "S%02d", n);
        // 86400 does not fit into 16 bits, so a narrower conversion on the way would show.
        cases.push_back({std::string("QZ") + name + "=86400", Set(field, int32_t{86400})});
        // A space before the number is skipped and the comma ends it. In the next row a number too
        // large for 32 bits stops at INT32_MAX and does not wrap.
        cases.push_back({std::string("QZ") + name + "= -7,1", Set(field, int32_t{-7})});
        cases.push_back({std::string("QZ") + name + "=99999999999", Set(field, INT32_MAX)});
    }
    // This field is unsigned, so -1 is stored as its 32-bit pattern, 0xFFFFFFFF.
    cases.push_back({"QZS50=1234", Set(&CScParamCache::m_pinCode, 1234u)});
    cases.push_back({"QZS50=-1", Set(&CScParamCache::m_pinCode, 0xFFFFFFFFu)});
    ExpectCases(cases);
}

TEST(AnswerParser, BodyTypePositionSourceCoordinatesAndRoaming)
{
    // The second number goes into the high nibble, but only after a first number of 0 or 15: 0,5
    // gives 0x50 and 15,3 gives 0x3F, while 14,3 stays 14. A huge second number is clamped to
    // 0x7FFFFFFF first, and its low nibble F gives 0xF0. A line end before the comma cuts the
    // second number off.
    auto body = [](uint8_t v) { return Set(&CScParamCache::m_defMsgBodyType, v); };
    // The stored source is not the number in the answer: 2 and 3 give 1, and 4 and -1 give 2. A 0
    // is kept only if m_gpsPresent is set beforehand; otherwise it becomes 1.
    auto source = [](uint8_t v) { return Set(&CScParamCache::m_posSource, v); };
    Edit gps = [](CScParamCache& c) { c.m_gpsPresent = true; };
    // A coordinate counts only with an explicit sign. Without one on the latitude nothing changes;
    // without one on the longitude only the latitude is stored.
    Edit position = [](CScParamCache& c) {
        c.m_latitude = 35.5;
        c.m_longitude = -139.25;
    };
    // For S85 the number of values decides the meaning. Exactly two are an index and the value for
    // that entry, so 2,17 sets entry 2 to 17. One value, or three and more, fill the table from
    // entry 0.
    ExpectCases({
        {"QZS07=0,5", body(0x50)},
        {"QZS07=14", body(14)},
        {"QZS07=14,3", body(14)},
        {"QZS07=15,3", body(0x3F)},
        {"QZS07=0", body(0)},
        {"QZS07=0\r\n,5", body(0)},
        {"QZS07=0,99999999999", body(0xF0)},
        {"QZS07=270", body(14)},
        {"QZS21=0", source(0), gps},
        {"QZS21=0", source(1)},
        {"QZS21=2", source(1), gps},
        {"QZS21=3", source(1)},
        {"QZS21=4", source(2)},
        {"QZS21=-1", source(2)},
        {"QZS23=+35.5000,-139.2500", position},
        {"QZS23=35.5,139.25", {}},
        {"QZS23=+35.5,139.25", Set(&CScParamCache::m_latitude, 35.5)},
        {"QZS23=+35.5", Set(&CScParamCache::m_latitude, 35.5)},
        {"QZS85=1,2,3", [](CScParamCache& c) { c.m_roamingGwy[0] = 1, c.m_roamingGwy[1] = 2, c.m_roamingGwy[2] = 3; }},
        {"QZS85=1,2,3,4,5,6,7,8,9,10,11,12,13,14", [](CScParamCache& c) {
             // The table has twelve entries; the answer's thirteenth and fourteenth values must be
             // dropped and not written past its end.
             for (int i = 0; i < 12; ++i)
                 c.m_roamingGwy[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
         }},
        {"QZS85=257\r\n,9", [](CScParamCache& c) { c.m_roamingGwy[0] = 1; }},
        // One entry as a setting names it, which is how the SC answers one.
        {"QZS85=2,17", [](CScParamCache& c) { c.m_roamingGwy[2] = 17; }},
        {"QZS85=11,5\r\n", [](CScParamCache& c) { c.m_roamingGwy[11] = 5; }},
    });
}

TEST(AnswerParser, SerialPortsAndTheirEntryIndex)
{
    // The parameters are in the order of the answer, so 5,0,2,7 can be read straight across: baud,
    // parity, stop bits, data bits.
    auto port = [](uint8_t baud, uint8_t parity, uint8_t stop, uint8_t bits) {
        CSerialSetting s;
        s.m_baud = baud;
        s.m_parity = parity;
        s.m_stopBits = stop;
        s.m_dataBits = bits;
        return s;
    };
    // Four values alone set the first port and leave m_dualPort as it was; a second group or a
    // fifth value, the entry index, sets it. The index must be judged before it is narrowed:
    // 4294967297 is 2^32 + 1 and would pass as 1 in 32 bits.
    ExpectCases({
        {"QZS43=5,0,2,7", [&](CScParamCache& c) { c.m_serial[0] = port(5, 0, 2, 7); }},
        {"QZS43=4,2,1,8/5,0,2,7\r\n", [&](CScParamCache& c) {
             c.m_serial[0] = port(4, 2, 1, 8);
             c.m_serial[1] = port(5, 0, 2, 7);
             c.m_dualPort = true;
         }},
        {"QZS43=3,2,1,8,1", [&](CScParamCache& c) {
             c.m_serial[1] = port(3, 2, 1, 8);
             c.m_dualPort = true;
         }},
        {"QZS43=3,2,1,8,0", [&](CScParamCache& c) {
             // The same four values with index 0 land in the same entry as without an index; the
             // difference is that m_dualPort is set too.
             c.m_serial[0] = port(3, 2, 1, 8);
             c.m_dualPort = true;
         }},
        // Entry indexes outside the two entries are malformed items.
        {"QZS43=3,2,1,8,2", {}},
        {"QZS43=3,2,1,8,-1", {}},
        {"QZS43=3,2,1,8,255", {}},
        {"QZS43=3,2,1,8,4294967297", {}},
        // A second port that is not complete changes nothing; neither does a first.
        {"QZS43=4,2,1,8/5,0", {}},
        {"QZS43=4,2,1,8/", {}},
        {"QZS43=4,2,1", {}},
        {"QZS43=", {}},
    });
}

TEST(AnswerParser, MonitorConditionsResetsAndIndexes)
{
    CApptTimeCond appt;
    // What the answer's +9,0 is expected to decode to; the rows for the interval and the time
    // window use the same pair.
    appt.m_zone = 41;
    appt.m_hour = 8;
    appt.m_minute = 30;
    // The numbers at the end of the answer are a list of items to switch on, so 1,3 sets items 1
    // and 3 and leaves the others alone.
    appt.m_data.SetItem(1, 1);
    appt.m_data.SetItem(3, 1);
    CIoTriggerCond trig;
    trig.m_trigger = 1;
    trig.m_data.SetItem(2, 1);
    // Fills the conditions with other values than the defaults, because a reset of a fresh cache
    // could not be told from doing nothing.
    Edit dirty = [&](CScParamCache& c) {
        for (CApptTimeCond& a : c.m_apptTimes)
            a = appt;
        c.m_interval.m_interval = 60;
        c.m_ioTriggers[0] = trig;
        c.m_ioTriggers[1] = trig;
    };
    // Appointment entries are counted from 1 in the answer, so 1 to 6 map to array positions 0 to
    // 5 and both 0 and 7 are refused. Trigger entries are counted from 0, and 2 is refused.
    // Trigger items are accepted under both QZA and QZB, while items 01 and 02 work only under
    // QZB.
    ExpectCases({
        {"QZB01=1,+9,0,8,30,0,1,1,3", [&](CScParamCache& c) { c.m_apptTimes[0] = appt; }},
        {"QZB01=6,+9,0,8,30,0,1,1,3", [&](CScParamCache& c) { c.m_apptTimes[5] = appt; }},
        {"QZB01=7,+9,0,8,30,0,1,1,3", {}},
        {"QZB01=0,+9,0,8,30,0,1,1,3", {}},
        {"QZB01=1", {}},
        {"QZB02=+9,0,6,0,60,0,2,1", [](CScParamCache& c) {
             // There is just one interval condition, so its answer has no entry number and begins
             // with the zone.
             c.m_interval.m_zone = 41;
             c.m_interval.m_hour = 6;
             c.m_interval.m_interval = 60;
             c.m_interval.m_to = 2;
             c.m_interval.m_data.SetItem(1, 1);
         }},
        {"QZA05=0,1,1,2", [&](CScParamCache& c) { c.m_ioTriggers[0] = trig; }},
        {"QZB05=1,1,1,2", [&](CScParamCache& c) { c.m_ioTriggers[1] = trig; }},
        {"QZA05=2,1,1,2", {}},
        {"QZB05=-1,1,1,2", {}},
        {"QZB00=0", [](CScParamCache& c) {
             // QZB00=0 must leave the triggers dirty, and QZA00=0 must leave the appointments and
             // the interval dirty. Any value other than the 0 shown here, such as 1, resets
             // nothing.
             for (CApptTimeCond& a : c.m_apptTimes)
                 a.Reset();
             c.m_interval.Reset();
         }, dirty},
        {"QZB00=1", {}, dirty},
        {"QZA00=0", [](CScParamCache& c) {
             c.m_ioTriggers[0].Reset();
             c.m_ioTriggers[1].Reset();
         }, dirty},
        {"QZA00=1", {}, dirty},
        {"QZA01=1,+9,0,8,30,0,1,1,3", {}},
        {"QZA02=+9,0,6,0,60,0,2,1", {}},
    });
}

TEST(AnswerParser, DetectionSettingsDaysAndAnalogPorts)
{
    // S55 lists port numbers counted from 1, so 3 sets the third flag. S86 is read as seven
    // separate digits, one for each day, and not as the number 1000001.
    ExpectCases({
        {"QZS55=3", [](CScParamCache& c) { c.m_analogPorts.m_ports = {0, 0, 1, 0, 0, 0, 0}; }},
        {"QZS56=2.5,1", [](CScParamCache& c) {
             c.m_distance.m_distance = 2.5;
             c.m_distance.m_unit = 1;
         }},
        {"QZS57=-35.5,+139.25,2.5,2", [](CScParamCache& c) {
             c.m_area.m_latitude = -35.5;
             c.m_area.m_longitude = 139.25;
             c.m_area.m_radius = 2.5;
             c.m_area.m_unit = 2;
         }},
        {"QZS58=60,2", [](CScParamCache& c) {
             c.m_speed.m_speed = 60;
             c.m_speed.m_unit = 2;
         }},
        {"QZS63=1,+9,0,8,0,17,30", [](CScParamCache& c) {
             // The values run on flag, zone pair, start hour and minute, end hour and minute, so
             // 17,30 is the end of the window.
             c.m_timeWindow.m_on = 1;
             c.m_timeWindow.m_zone = 41;
             c.m_timeWindow.m_startHour = 8;
             c.m_timeWindow.m_endHour = 17;
             c.m_timeWindow.m_endMinute = 30;
         }},
        {"QZS86=1000001", [](CScParamCache& c) { c.m_apptDays.m_days = {1, 0, 0, 0, 0, 0, 1}; }},
        {"QZS76=1,2,3", {}},
    });
}

TEST(AnswerParser, TextValuesTakeTheRestOfTheAnswerWithoutItsLastCharacter)
{
    // The last character is dropped as the terminator whatever it is, so X leaves an empty text; a
    // final CR LF is dropped as a pair. A NUL ends the answer first: AB, NUL, CD is cut to AB,
    // which then loses its B. The explicit length 11 is needed to get the NUL into the string at
    // all.
    ExpectCases({
        {"QZM01=HELLO\r", Set(&CScParamCache::m_fixedMessage, std::string("HELLO"))},
        // Further items belong to the message: the scan ends with it.
        {"QZM01=HI\rQZS37=0\r", Set(&CScParamCache::m_fixedMessage, std::string("HI\rQZS37=0"))},
        {"QZS37=0\rQZM07=A,B\n", [](CScParamCache& c) {
             // Items in front of a message are handled as usual; only what follows its name is
             // taken as text.
             c.m_powerDown = 0;
             c.m_fixedMessage = "A,B";
         }},
        {"QZM01=", Set(&CScParamCache::m_fixedMessage, std::string())},
        {"QZM01", Set(&CScParamCache::m_fixedMessage, std::string())},
        {"QZM01=X", Set(&CScParamCache::m_fixedMessage, std::string())},
        {std::string("QZM01=AB\0CD", 11), Set(&CScParamCache::m_fixedMessage, std::string("A"))},
        {"QZS71=AB12\r", Set(&CScParamCache::m_setupId, std::string("AB12"))},
        // A line end of either kind is the terminator.
        {"QZS71=AB12\r\n", Set(&CScParamCache::m_setupId, std::string("AB12"))},
        {"QZS71=AB12\n", Set(&CScParamCache::m_setupId, std::string("AB12"))},
        {"QZM01=HELLO\r\n", Set(&CScParamCache::m_fixedMessage, std::string("HELLO"))},
        {"QZS71=", Set(&CScParamCache::m_setupId, std::string())},
        // After S71 the scan resumes at its value.
        {"QZS71=9Z9Z\rQZS37=0\r", [](CScParamCache& c) {
             // The same characters are used twice: as part of the setup id and again as an item.
             // With a second S71 in the text, the later value overwrites the earlier one.
             c.m_setupId = "9Z9Z\rQZS37=0";
             c.m_powerDown = 0;
         }},
        {"QZS71=A\rQZS71=BCDE\r", Set(&CScParamCache::m_setupId, std::string("BCDE"))},
        {"QZS71=ABCD\rQZM01=XY\r", [](CScParamCache& c) {
             c.m_setupId = "ABCD\rQZM01=XY";
             c.m_fixedMessage = "XY";
         }},
    });
}

TEST(AnswerParser, ItemsAreFoundAnywhereAndMalformedOnesSkipped)
{
    // The scan looks for QZ, a group letter and two digits, in exact case, with anything allowed
    // in front. An unknown item or a broken number is passed over without harm to the items behind
    // it. The explicit length 15 keeps the NUL and the item after it in the string, so that their
    // being ignored is really tested.
    ExpectCases({
        {"QZS37=1\r\nQZS39=600\r\n", [](CScParamCache& c) {
             c.m_powerDown = 1;
             c.m_powerDownMinutes = 600;
         }},
        {"$QZS37=0\r\n", Set(&CScParamCache::m_powerDown, uint8_t{0})},
        {"OK QZS01=7 QZS02=1", [](CScParamCache& c) {
             // A space separates items as well as a line end does, since the number simply stops
             // there.
             c.m_desiredGwyId = 7;
             c.m_defPolled = 1;
         }},
        {"QZS1A=5", {}},
        {"QZX01=5", {}},
        {"QZs01=5", {}},
        {"qzS01=5", {}},
        {"QZS99=5", {}},
        {"QZS", {}},
        {"QZ", {}},
        {"Q", {}},
        {"", {}},
        // The separator is never examined, and a value may be missing.
        {"QZS01:5", Set(&CScParamCache::m_desiredGwyId, uint8_t{5})},
        {"QZS01", Set(&CScParamCache::m_desiredGwyId, uint8_t{0})},
        // The character after the digits is skipped unseen, so an item packed
        // right after a bare name is not found.
        {"QZS01QZS02=1", Set(&CScParamCache::m_desiredGwyId, uint8_t{0})},
        // A digit missing in one place does not hide the next item.
        {"QZS3QZS37=0", Set(&CScParamCache::m_powerDown, uint8_t{0})},
        // A NUL byte ends the answer.
        {std::string("QZS01=5\0QZS02=1", 15), Set(&CScParamCache::m_desiredGwyId, uint8_t{5})},
    });
}

TEST(ScParamCache, ResetToDefaultsRestoresTheWholeTable)
{
    // Construction alone must give the defaults; ResetToDefaults is not called until the cache has
    // been changed.
    CScParamCache c;
    EXPECT_EQ(c.m_setupId, "7391");
    EXPECT_EQ(c.m_desiredGwyId, 130);
    EXPECT_EQ(c.m_defMsgBodyType, 14);
    EXPECT_EQ(c.m_defServType, 2);
    EXPECT_EQ(c.m_posSource, 1);
    EXPECT_EQ(c.m_queueSplit, 4);
    EXPECT_EQ(c.m_detectTime, 10);
    EXPECT_EQ(c.m_typeChangeMode, 1);
    EXPECT_EQ(c.m_gpsDatum, 1);
    EXPECT_EQ(c.m_rtsNormal, 1);
    EXPECT_EQ(c.m_posEnabled, 1);
    EXPECT_EQ(c.m_requeue, 1);
    EXPECT_EQ(c.m_powerDown, 1);
    EXPECT_EQ(c.m_defMsgOrInd, 1);
    EXPECT_EQ(c.m_defRepOrInd, 1);
    EXPECT_EQ(c.m_defAckLevel, 1);
    EXPECT_EQ(c.m_roamingGwy, (std::array<uint8_t, 12>{}));
    EXPECT_EQ(c.m_serial[1], CSerialSetting());
    EXPECT_EQ(c.m_apptTimes[5], CApptTimeCond());
    EXPECT_FALSE(c.m_dualPort || c.m_romX2C1 || c.m_userAppPresent || c.m_gpsPresent ||
                 c.m_paramsRead || c.m_monitorRead || c.m_defaultsRead);
    // A full copy taken before any change, against which the reset is compared field by field
    // through operator==.
    const CScParamCache fresh = c;

    c.ParseVersionBanner("ROM Ver. : X2C1 USER APPL: V1 GPS Ver. : 2");
    // The message item comes last because it swallows the rest of the answer. S71 may stand
    // earlier, since the scan goes on inside its value and still finds S85, B01 and the others.
    c.ParseAnswer("QZS43=4,2,1,8/5,0,2,7\rQZS71=ABCD\rQZS85=9\rQZB01=1,+9,0,8,30,0,1,1\r"
                  "QZS57=+1,+2,3,1\rQZS23=+1,+2\rQZM01=MSG\r");
    c.m_paramsRead = c.m_monitorRead = c.m_defaultsRead = true;
    // Makes sure there is something to restore; if the caches were still equal, the last check
    // would pass even with a reset that did nothing.
    EXPECT_FALSE(c == fresh);
    c.ResetToDefaults();
    EXPECT_TRUE(c == fresh);
}

} // namespace
