// The texts the program sends: settings and queries.

#include "params/ScParamCache.h"
#include "params/ScQueries.h"
#include "params/SettingBuilders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares finished strings, line end included, since a setting goes out with "\r\n" as part of
// its text.
TEST(SettingBuilders, EachBuilderGivesItsText)
{
    // Parameter numbers are written with two digits, 7 as "S07", and a text value stops at its
    // first NUL. For a flag just 1 counts as on, so 2 and -1 give 0. The body type byte is split
    // with the low nibble first: 0x3F gives "15,3" and 0x50 gives "0,5", while 0x5E has low nibble
    // 14 and loses its 5.
    const std::pair<std::string, const char*> cases[] = {
        {FormatSetting("M01", "HELLO"), "QZM01=HELLO\r\n"},
        {FormatSetting("M01", ""), "QZM01=\r\n"},
        {FormatSetting("M01", std::string_view("AB\0CD", 5)), "QZM01=AB\r\n"},
        {FormatIndexedSetting("B01", 3, "+9,0,8,30,0,1,1,3"), "QZB01=3,+9,0,8,30,0,1,1,3\r\n"},
        {FormatIndexedSetting("A05", 0, "1,1,2"), "QZA05=0,1,1,2\r\n"},
        {FormatParam(7, "x"), "QZS07=x\r\n"},
        {FormatParamInt(37, 1), "QZS37=1\r\n"},
        {FormatParamInt(39, -600), "QZS39=-600\r\n"},
        {FormatParamUnsigned(50, 4000000000u), "QZS50=4000000000\r\n"},
        {FormatParamBool(53, 1), "QZS53=1\r\n"},
        {FormatParamBool(53, 2), "QZS53=0\r\n"},
        {FormatParamBool(53, -1), "QZS53=0\r\n"},
        {FormatParamIntPair(85, 2, 17), "QZS85=2,17\r\n"},
        {FormatParamRealPair(23, 35.5, -139.25), "QZS23=35.5000,-139.2500\r\n"},
        {FormatBodyTypeSetting(0x50), "QZS07=0,5\r\n"},
        {FormatBodyTypeSetting(0x20), "QZS07=0,2\r\n"},
        {FormatBodyTypeSetting(14), "QZS07=14\r\n"},
        {FormatBodyTypeSetting(0x3F), "QZS07=15,3\r\n"},
        {FormatBodyTypeSetting(0x5E), "QZS07=14\r\n"},  // the high nibble goes only with 0 and 15
        {FormatBodyTypeSetting(0), "QZS07=0,0\r\n"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
}

TEST(SettingBuilders, ValueSettingsCarryTheValueText)
{
    CSerialSetting second;
    second.m_baud = 5;
    // Only the baud code differs from the default "4,2,1,8". The trailing ",1" is added by the
    // caller and is not part of the value's own text.
    EXPECT_EQ(FormatParam(43, second.ToText() + ",1"), "QZS43=5,2,1,8,1\r\n");
    CTimeWindow w;
    w.m_on = 1;
    w.m_zone = 41;
    w.m_startHour = 8;
    w.m_endHour = 17;
    w.m_endMinute = 30;
    // Zone 41 lies 18 half hours past index 23, the zero offset, hence "+9,0". The start minute
    // was left at 0.
    EXPECT_EQ(FormatParam(63, w.ToText()), "QZS63=1,+9,0,8,0,17,30\r\n");
    // The default zone takes two fields, "+0,0", and the final 0 stands for an empty data set.
    EXPECT_EQ(FormatSetting("B02", CIntervalCond().ToText()), "QZB02=+0,0,0,0,0,0,1,0\r\n");
}

TEST(SettingBuilders, WhatTheProgramWritesTheCacheReadsBack)
{
    // Where the SC answers a setting with an echo of it, the echo reads as
    // the value written (positive coordinates aside: they are written unsigned).
    struct Case {
        std::string setting;
        // A pointer to member lets one loop check different fields of the cache, as long as they
        // are uint8_t.
        uint8_t CScParamCache::*field;
        uint8_t value;
    };
    // Holds only body types whose text keeps the whole byte. A value such as 0x5E is written as 14
    // and could not come back.
    const Case cases[] = {
        {FormatBodyTypeSetting(0x50), &CScParamCache::m_defMsgBodyType, 0x50},
        {FormatBodyTypeSetting(0x3F), &CScParamCache::m_defMsgBodyType, 0x3F},
        {FormatBodyTypeSetting(0x0F), &CScParamCache::m_defMsgBodyType, 0x0F},
        {FormatBodyTypeSetting(0x03), &CScParamCache::m_defMsgBodyType, 0x03},
        {FormatParamInt(1, 200), &CScParamCache::m_desiredGwyId, 200},
        {FormatParamInt(48, 7), &CScParamCache::m_queueSplit, 7},
    };
    for (const Case& k : cases) {
        // A new cache per row, so the field can have its value from this one answer only.
        CScParamCache cache;
        cache.ParseAnswer(k.setting);
        EXPECT_EQ(cache.*k.field, k.value) << k.setting;
    }
    CScParamCache cache;
    CApptTimeCond a;
    a.m_zone = 41;
    a.m_hour = 8;
    a.m_minute = 30;
    for (int item : {1, 2, 3, 5, 7, 8})
        a.m_data.SetItem(item, 1);
    cache.ParseAnswer(FormatIndexedSetting("B01", 6, a.ToText()));
    // The text counts from 1 and the array from 0, so number 6 lands in element 5.
    EXPECT_EQ(cache.m_apptTimes[5], a);
    cache.ParseAnswer(FormatParamUnsigned(50, 9999));
    EXPECT_EQ(cache.m_pinCode, 9999u);
}

TEST(Queries, TheFixedSetsInTheirOrder)
{
    // A query is "$QZ" and the name with no line end, unlike a setting.
    EXPECT_EQ(FormatQuery("S37"), "$QZS37");
    EXPECT_EQ(VersionQuery(), "$QZCHK");
    EXPECT_EQ(PortQuery(), "$QZS43");
    EXPECT_EQ(DefaultsQueries(), (std::vector<std::string>{"$QZS01", "$QZS02", "$QZS03", "$QZS04",
                                                           "$QZS05", "$QZS06", "$QZS07", "$QZS08"}));
    // Comparing vectors fixes the order as well as the content: moving a query fails here even if
    // the set stays the same. The order is not numeric, so a new entry needs a chosen place.
    EXPECT_EQ(ParamQueries(),
              (std::vector<std::string>{"$QZS43", "$QZS53", "$QZS45", "$QZS46", "$QZS47", "$QZS48", "$QZS37",
                                        "$QZS39", "$QZS40", "$QZS63", "$QZS18", "$QZS24", "$QZS21", "$QZS23",
                                        "$QZS52", "$QZS66", "$QZS67", "$QZS70", "$QZS68", "$QZS69", "$QZS14",
                                        "$QZS71", "$QZS72", "$QZS84", "$QZS85", "$QZS50"}));
    const std::vector<std::string> rest = {"$QZB01", "$QZB02", "$QZM01", "$QZS25", "$QZS55",
                                           "$QZS56", "$QZS60", "$QZS74", "$QZS75", "$QZS76",
                                           "$QZS57", "$QZS58", "$QZS79", "$QZS64", "$QZS86"};
    // The port kind changes the first query alone, B05 for dual and A05 otherwise; the rest is the
    // same list in both cases.
    for (bool dual : {false, true}) {
        std::vector<std::string> want = {dual ? "$QZB05" : "$QZA05"};
        want.insert(want.end(), rest.begin(), rest.end());
        EXPECT_EQ(MonitorQueries(dual), want);
    }
    // Both of these are also in the parameter list, and neither is in the monitor list.
    EXPECT_EQ(MonitorRereadQueries(), (std::vector<std::string>{"$QZS18", "$QZS37"}));
}

} // namespace
