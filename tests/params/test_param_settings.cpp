// The parameter sheet's fields against the cache: seeding, and the settings
// written for what changed, in their order and with their conditions.

#include "params/ParamFlow.h"
#include "params/ScParamCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A cache as an SC that answered every query leaves it, with values away
// from the defaults so that a field seeded from the wrong member shows.
CScParamCache AnsweredCache(bool dualPort = false)
{
    // The answers go through the real parser, not straight into the members, so the tests that use
    // this cache also depend on ParseAnswer.
    CScParamCache c;
    std::string text =
        "QZS01=99\r\nQZS02=1\r\nQZS03=2\r\nQZS04=3\r\nQZS05=9\r\nQZS06=4\r\nQZS07=0,5\r\nQZS08=10\r\n"
        "QZS53=0\r\nQZS45=1\r\nQZS46=1\r\nQZS47=0\r\nQZS48=6\r\nQZS37=0\r\nQZS39=600\r\nQZS40=1\r\n"
        "QZS63=1,+9,0,8,0,17,30\r\nQZS18=1\r\nQZS24=1\r\nQZS21=4\r\nQZS23=+35.5000,-139.2500\r\n"
        "QZS52=7\r\nQZS66=1\r\nQZS67=1\r\nQZS70=1\r\nQZS68=2\r\nQZS69=1\r\nQZS14=3\r\nQZS72=1\r\n"
        "QZS84=1\r\nQZS85=1,2,3,4,5,6,7,8,9,10,11,12\r\nQZS50=4321\r\n";
    // The part after the slash describes the second port, and its presence is what makes the cache
    // a dual-port one. The main port is the same in both forms, so tests can compare the two.
    text += dualPort ? "QZS43=3,1,2,7/2,0,1,8\r\n" : "QZS43=3,1,2,7\r\n";
    c.ParseAnswer(text);
    c.ParseAnswer("QZS71=AB12\r");
    return c;
}

// Seeds the sheet and builds the settings from the same unchanged cache, so whatever comes back
// was caused by the edit alone. An edit that does nothing must therefore give an empty list.
Strings Settings(const CScParamCache& c, const std::function<void(CParamSheetData&)>& edit)
{
    CParamSheetData s = SeedParamSheet(c);
    edit(s);
    return BuildParamSettings(s, c);
}

TEST(ParamSheetSeed, EveryPageFieldComesFromItsCacheField)
{
    CScParamCache c = AnsweredCache();
    // None of the answers in AnsweredCache sets these two, so they are set by hand. The dual-port
    // sheet further down leaves the user application flag alone and must come out without that
    // page.
    c.m_userAppPresent = true;
    c.m_gpsPresent = true;
    const CParamSheetData s = SeedParamSheet(c);
    EXPECT_TRUE(s.hasUserAppPage);
    EXPECT_EQ(s.defaults.polled, 1);
    EXPECT_EQ(s.defaults.priority, 2);
    EXPECT_EQ(s.defaults.reportOrInd, 3);
    EXPECT_EQ(s.defaults.messageOrInd, 9);
    EXPECT_EQ(s.defaults.ackLevel, 4);
    // A body type answered as two numbers, the first of them 0, is held with the second in the
    // high four bits: 0,5 becomes 0x50 and 0,2 becomes 0x20. A single number such as 14 is held as
    // it is.
    EXPECT_EQ(s.defaults.bodyType, 0x50);
    EXPECT_EQ(s.defaults.servType, 10);
    EXPECT_EQ(s.serial.ports[0].ToText(), "3,1,2,7");
    EXPECT_EQ(s.serial.rtsNormal, 0);
    EXPECT_EQ(s.serial.dualPort, 0);
    EXPECT_EQ(s.queue.ibOverwrite, 1);
    EXPECT_EQ(s.queue.obOverwrite, 1);
    EXPECT_EQ(s.queue.requeue, 0);
    EXPECT_EQ(s.queue.queueSplit, 6);
    EXPECT_EQ(s.power.powerDown, 0);
    EXPECT_EQ(s.power.powerDownMinutes, 600u);
    EXPECT_EQ(s.power.powerSave, 1);
    EXPECT_EQ(s.power.timeWindow.ToText(), "1,+9,0,8,0,17,30");
    EXPECT_EQ(s.position.posEnabled, 1);
    EXPECT_EQ(s.position.contPosition, 1);
    // The sheet holds a position in its list, not the number on the wire: S21 values 0, 1 and 4
    // are entries 0, 1 and 2, so the answered 4 shows as 2.
    EXPECT_EQ(s.position.posSource, 2);
    EXPECT_EQ(s.position.gpsDatum, 7);
    EXPECT_EQ(s.position.latitude, 35.5);
    EXPECT_EQ(s.position.longitude, -139.25);
    EXPECT_EQ(s.position.gpsPresent, 1);
    EXPECT_EQ(s.userApp.atPowerOn, 1);
    EXPECT_EQ(s.userApp.releaseDoppler, 1);
    EXPECT_EQ(s.userApp.debug, 1);
    EXPECT_EQ(s.userApp.dteManager, 2);
    EXPECT_EQ(s.userApp.satManager, 1);
    EXPECT_EQ(s.satellite.desiredGwyId, 99);
    EXPECT_EQ(s.satellite.gwySearchMode, 3);
    EXPECT_EQ(s.satellite.pinCode, 4321u);
    EXPECT_EQ(s.satellite.setupId, "AB12");
    EXPECT_EQ(s.satellite.remoteSetResponse, 1);
    EXPECT_EQ(s.satellite.roamingMode, 1);
    EXPECT_EQ(s.satellite.roamingGwy[11], 12);

    // The same flag is copied to three pages, and each copy is checked because each page has its
    // own field.
    const CParamSheetData dual = SeedParamSheet(AnsweredCache(true));
    EXPECT_EQ(dual.serial.ports[1].ToText(), "2,0,1,8");
    EXPECT_EQ(dual.serial.dualPort, 1);
    EXPECT_EQ(dual.position.dualPort, 1);
    EXPECT_EQ(dual.userApp.dualPort, 1);
    EXPECT_FALSE(dual.hasUserAppPage);
}

// Covers a cache filled by answers, with one port and with two, and one that never got an answer.
// If seeding and comparing treated a field differently, simply opening and closing the sheet would
// write to the SC.
TEST(ParamSettings, UnchangedFieldsWriteNothing)
{
    for (bool dual : {false, true}) {
        EXPECT_TRUE(Settings(AnsweredCache(dual), [](CParamSheetData&) {}).empty()) << dual;
        EXPECT_TRUE(Settings(CScParamCache(), [](CParamSheetData&) {}).empty());
    }
}

// Each case starts from a new sheet, so edits do not add up, and the whole list is compared, so an
// extra setting fails as surely as a missing one.
TEST(ParamSettings, OneChangedFieldWritesItsSetting)
{
    struct Case {
        const char* what;
        std::function<void(CParamSheetData&)> edit;
        Strings expected;
    };
    // Expected texts follow from the values in AnsweredCache. Zones count in half hours with 23 as
    // +0,0, so the cached +9,0 is zone 41, 18 steps higher. The odd RTS value 2 differs from the
    // cached 0 and so causes a write, but the value written is 0. A longitude of 1e-5 also counts
    // as a change, though four decimals show it as 0.0000.
    const Case cases[] = {
        {"gateway", [](CParamSheetData& s) { s.satellite.desiredGwyId = 7; }, {"QZS01=7\r\n"}},
        {"polled", [](CParamSheetData& s) { s.defaults.polled = 0; }, {"QZS02=0\r\n"}},
        {"ia5 body type", [](CParamSheetData& s) { s.defaults.bodyType = 14; }, {"QZS07=14\r\n"}},
        {"ita2 body type", [](CParamSheetData& s) { s.defaults.bodyType = 0x20; }, {"QZS07=0,2\r\n"}},
        {"service type", [](CParamSheetData& s) { s.defaults.servType = 4; }, {"QZS08=4\r\n"}},
        {"search mode", [](CParamSheetData& s) { s.satellite.gwySearchMode = 0; }, {"QZS14=0\r\n"}},
        {"pin code", [](CParamSheetData& s) { s.satellite.pinCode = 9999; }, {"QZS50=9999\r\n"}},
        {"main port", [](CParamSheetData& s) { s.serial.ports[0].m_baud = 5; }, {"QZS43=5,1,2,7\r\n"}},
        {"main data bits", [](CParamSheetData& s) { s.serial.ports[0].m_dataBits = 8; }, {"QZS43=3,1,2,8\r\n"}},
        // Only an SC with two serial ports has a second one to set.
        {"second port, one port", [](CParamSheetData& s) { s.serial.ports[1].m_baud = 5; }, {}},
        {"rts", [](CParamSheetData& s) { s.serial.rtsNormal = 1; }, {"QZS53=1\r\n"}},
        // Boolean settings write 1 only for 1.
        {"rts odd value", [](CParamSheetData& s) { s.serial.rtsNormal = 2; }, {"QZS53=0\r\n"}},
        {"queue split", [](CParamSheetData& s) { s.queue.queueSplit = 7; }, {"QZS48=7\r\n"}},
        {"minutes", [](CParamSheetData& s) { s.power.powerDownMinutes = 86400; }, {"QZS39=86400\r\n"}},
        {"time window", [](CParamSheetData& s) { s.power.timeWindow.m_endMinute = 45; },
         {"QZS63=1,+9,0,8,0,17,45\r\n"}},
        {"time zone", [](CParamSheetData& s) { s.power.timeWindow.m_zone = 23; }, {"QZS63=1,+0,0,8,0,17,30\r\n"}},
        // S23 always carries both coordinates, with four decimals.
        {"latitude", [](CParamSheetData& s) { s.position.latitude = 35.25; }, {"QZS23=35.2500,-139.2500\r\n"}},
        {"longitude", [](CParamSheetData& s) { s.position.longitude = 1e-5; }, {"QZS23=35.5000,0.0000\r\n"}},
        {"datum", [](CParamSheetData& s) { s.position.gpsDatum = 100; }, {"QZS52=100\r\n"}},
        {"source gps", [](CParamSheetData& s) { s.position.posSource = 0; }, {"QZS21=0\r\n"}},
        {"source doppler normal", [](CParamSheetData& s) { s.position.posSource = 1; }, {"QZS21=1\r\n"}},
        {"source out of list", [](CParamSheetData& s) { s.position.posSource = 9; }, {"QZS21=0\r\n"}},
        {"doppler", [](CParamSheetData& s) { s.userApp.releaseDoppler = 0; }, {"QZS66=0\r\n"}},
        {"dte manager", [](CParamSheetData& s) { s.userApp.dteManager = 0; }, {"QZS68=0\r\n"}},
        {"setup id", [](CParamSheetData& s) { s.satellite.setupId = "AB13"; }, {"QZS71=AB13\r\n"}},
        {"roaming mode", [](CParamSheetData& s) { s.satellite.roamingMode = 2; }, {"QZS84=2\r\n"}},
        {"remote response", [](CParamSheetData& s) { s.satellite.remoteSetResponse = 0; }, {"QZS72=0\r\n"}},
        // Gwy 3 is entry 2.
        {"roaming gwy 3", [](CParamSheetData& s) { s.satellite.roamingGwy[2] = 17; }, {"QZS85=2,17\r\n"}},
        {"roaming gwy 12", [](CParamSheetData& s) { s.satellite.roamingGwy[11] = 0; }, {"QZS85=11,0\r\n"}},
        // Display-only fields are never written.
        {"display flags", [](CParamSheetData& s) {
             s.hasUserAppPage = true;
             s.serial.dualPort = 1;
             s.position.gpsPresent = 0;
             s.userApp.dualPort = 1;
         }, {}},
    };
    const CScParamCache c = AnsweredCache();
    for (const Case& k : cases)
        EXPECT_EQ(Settings(c, k.edit), k.expected) << k.what;
}

// S18 and S24 are written as a pair as soon as either box differs from the cache. The new state of
// the positioning box decides which goes first, and when it is off, both values are 0.
TEST(ParamSettings, PositioningWritesBothInTheOrderOfItsNewState)
{
    struct Case {
        int cachedEnabled, cachedCont, enabled, cont;
        Strings expected;
    };
    // In the second row the continuous box goes from 0 to 1 while positioning is switched off, and
    // S24 is still written as 0. The last row changes nothing, so not even the pair is written.
    const Case cases[] = {
        // Switching off: S18 = 0 first, whatever the continuous box shows.
        {1, 1, 0, 1, {"QZS18=0\r\n", "QZS24=0\r\n"}},
        {1, 0, 0, 1, {"QZS18=0\r\n", "QZS24=0\r\n"}},
        // Switching on: S24 first, then the continuous box.
        {0, 0, 1, 0, {"QZS24=1\r\n", "QZS18=0\r\n"}},
        {0, 0, 1, 1, {"QZS24=1\r\n", "QZS18=1\r\n"}},
        // Only the continuous box changed: both all the same.
        {1, 0, 1, 1, {"QZS24=1\r\n", "QZS18=1\r\n"}},
        {1, 1, 1, 1, {}},
    };
    for (const Case& k : cases) {
        // All other fields keep their defaults on both sides, so the list can hold nothing but the
        // pair.
        CScParamCache c;
        c.m_posEnabled = k.cachedEnabled;
        c.m_contPosition = static_cast<uint8_t>(k.cachedCont);
        EXPECT_EQ(Settings(c,
                           [&](CParamSheetData& s) {
                               s.position.posEnabled = k.enabled;
                               s.position.contPosition = k.cont;
                           }),
                  k.expected)
            << k.cachedEnabled << k.cachedCont << " -> " << k.enabled << k.cont;
    }
}

// The same edits to the position source and the Doppler release do produce S21 and S66 on a
// one-port SC, as the table of single changes shows. Here only the port setting may come out.
TEST(ParamSettings, DualPortSCGetsTheSecondPortButNeverS21OrS66)
{
    const CScParamCache c = AnsweredCache(true);
    EXPECT_EQ(Settings(c,
                       [](CParamSheetData& s) {
                           // The second port was answered as 2,0,1,8, so changing the baud code
                           // gives 5,0,1,8. The 1 added at the end marks the second port; the main
                           // port's setting has no such number.
                           s.serial.ports[1].m_baud = 5;
                           s.position.posSource = 1;
                           s.userApp.releaseDoppler = 0;
                       }),
              Strings{"QZS43=5,0,1,8,1\r\n"});
    // Both ports changed: the main one first.
    EXPECT_EQ(Settings(c,
                       [](CParamSheetData& s) {
                           // The second port is edited first on purpose: the order of the settings
                           // must not follow the order of the edits. The fields are baud, parity,
                           // stop bits and data bits, so 3,1,2,7 becomes 3,2,2,7 and 2,0,1,8
                           // becomes 2,0,2,8.
                           s.serial.ports[1].m_stopBits = 2;
                           s.serial.ports[0].m_parity = 2;
                       }),
              (Strings{"QZS43=3,2,2,7\r\n", "QZS43=2,0,2,8,1\r\n"}));
}

// Here 34 edits give 35 settings: switching positioning off writes both S18 and S24, while each of
// the two roaming entries gets an S85 of its own. The edits run from the last row to the first, so
// a list built in the order of editing would fail.
TEST(ParamSettings, EveryRowInItsOrder)
{
    const CScParamCache c = AnsweredCache();
    const Strings all = Settings(c, [](CParamSheetData& s) {
        s.satellite.roamingGwy[0] = 50;
        s.satellite.roamingGwy[5] = 60;
        s.satellite.remoteSetResponse = 0;
        s.satellite.roamingMode = 0;
        s.satellite.setupId = "ZZ99";
        s.userApp.satManager = 0;
        s.userApp.dteManager = 0;
        s.userApp.debug = 0;
        s.userApp.atPowerOn = 0;
        s.userApp.releaseDoppler = 0;
        s.position.gpsDatum = 1;
        s.position.latitude = -1;
        s.position.posSource = 1;
        s.position.posEnabled = 0;
        s.power.timeWindow.m_on = 0;
        s.power.powerSave = 0;
        s.power.powerDownMinutes = 1;
        s.power.powerDown = 1;
        s.queue.queueSplit = 4;
        s.queue.requeue = 1;
        s.queue.obOverwrite = 0;
        s.queue.ibOverwrite = 0;
        s.serial.rtsNormal = 1;
        s.serial.ports[0].m_baud = 4;
        s.satellite.pinCode = 1;
        s.satellite.gwySearchMode = 1;
        s.defaults.servType = 0;
        s.defaults.bodyType = 14;
        s.defaults.ackLevel = 0;
        s.defaults.messageOrInd = 1;
        s.defaults.reportOrInd = 1;
        s.defaults.priority = 0;
        s.defaults.polled = 0;
        s.satellite.desiredGwyId = 1;
    });
    Strings names;
    // Cuts the name out between the two-letter prefix and the equals sign: in QZS01=1 the sign is
    // at 5, so three characters from position 2 give S01.
    for (const std::string& s : all)
        names.push_back(s.substr(2, s.find('=') - 2));
    EXPECT_EQ(names, (Strings{"S01", "S02", "S03", "S04", "S05", "S06", "S07", "S08", "S14", "S50", "S43",
                              "S53", "S45", "S46", "S47", "S48", "S37", "S39", "S40", "S63", "S18", "S24",
                              "S21", "S23", "S52", "S66", "S67", "S70", "S68", "S69", "S71", "S84", "S72",
                              "S85", "S85"}));
    // The names alone cannot tell the two S85 rows apart. This shows that entry 5 follows entry 0,
    // though the sheet lists them by index and not by time of change.
    EXPECT_EQ(all.back(), "QZS85=5,60\r\n");
}

TEST(SetupId, FourDigitsOrCapitalLetters)
{
    for (const char* ok : {"7391", "ABCZ", "A0Z9"})
        EXPECT_TRUE(IsValidSetupId(ok)) << ok;
    // The last text is four bytes long, so only its non-ASCII byte can get it refused. Its literal
    // is split because a hex escape takes in every hex digit that follows, and the 1 would become
    // part of it.
    for (const char* bad : {"", "ABC", "ABCDE", "abcd", "AB c", "AB-1", "AB\xC4" "1"})
        EXPECT_FALSE(IsValidSetupId(bad)) << bad;
}

} // namespace

namespace {

TEST(ParamSettings, AnUnchangedSheetWritesNothingWhateverTheSCAnswered)
{
    // Out of the sheet's range, as an SC may answer: seeded and compared as
    // the same 32 bits.
    for (const char* answer : {"QZS39=-600\r\n", "QZS85=2,17\r\n", "QZS71=AB12\r\n"}) {
        CScParamCache c = AnsweredCache();
        // This answer replaces the one AnsweredCache gave. As unsigned 32 bits, -600 reads
        // 4294966696; if the sheet held one form and the comparison used the other, the untouched
        // field would count as changed and be written back.
        c.ParseAnswer(answer);
        EXPECT_TRUE(Settings(c, [](CParamSheetData&) {}).empty()) << answer;
    }
}

} // namespace
