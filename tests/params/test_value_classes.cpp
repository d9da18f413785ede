// The setting value classes: their texts, reading short and malformed
// answers, and their own operations.

#include "ExactText.h"
#include "params/AnalogPortSet.h"
#include "params/DaySet.h"
#include "params/DetectionSettings.h"
#include "params/MonitorConditions.h"
#include "params/SerialSetting.h"
#include "params/TimeWindow.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Works for any type with a FromText that takes a cursor. On failure the value holds whatever was
// stored before the reading stopped, which the tests on short texts look at.
template <class T>
bool Read(T& value, std::string_view text)
{
    ExactText t(text);
    CTextCursor c(t);
    return value.FromText(c);
}

// Leaves m_condition and m_to at their defaults; tests that need other values set them afterwards.
CApptTimeCond Appt(uint8_t zone, uint8_t hour, uint8_t minute, std::initializer_list<int> items)
{
    CApptTimeCond a;
    a.m_zone = zone;
    a.m_hour = hour;
    a.m_minute = minute;
    for (int i : items)
        a.m_data.SetItem(i, 1);
    return a;
}

// Fixes the initial values through their texts. The "+0,0" in them is zone index 23, not index 0,
// and the 1 before the final 0 is the default of m_to.
TEST(ValueClasses, DefaultsAndTheirTexts)
{
    EXPECT_EQ(CApptTimeCond().ToText(), "+0,0,0,0,0,1,0");
    EXPECT_EQ(CIntervalCond().ToText(), "+0,0,0,0,0,0,1,0");
    EXPECT_EQ(CIoTriggerCond().ToText(), "0,1,0");
    EXPECT_EQ(CDaySet().ToText(), "1111111");
    EXPECT_EQ(CAreaSetting().ToText(), "0.0000,0.0000,1.0,0");
    EXPECT_EQ(CDistanceSetting().ToText(), "1.0,0");
    EXPECT_EQ(CSpeedSetting().ToText(), "10,0");
    EXPECT_EQ(CAnalogPortSet().ToText(), "1,2");
    EXPECT_EQ(CSerialSetting().ToText(), "4,2,1,8");
    EXPECT_EQ(CTimeWindow().ToText(), "0,+0,0,0,0,0,0");
}

TEST(ValueClasses, TheExampleTextsReadIntoEveryField)
{
    CApptTimeCond a;
    // The zone takes the first two fields, so "+9,0" becomes 41. Then follow hour 8, minute 30,
    // condition 0 and m_to 1, and all that is left is the item list, here 1 and 3. The list has to
    // come last because its length varies.
    EXPECT_TRUE(Read(a, "+9,0,8,30,0,1,1,3"));
    EXPECT_EQ(a, Appt(41, 8, 30, {1, 3}));
    EXPECT_EQ(a.ToText(), "+9,0,8,30,0,1,1,3");

    CIntervalCond iv;
    // The same layout with one more field, the interval of 60, between the minute and the
    // condition.
    EXPECT_TRUE(Read(iv, "+9,0,6,0,60,0,2,1"));
    EXPECT_EQ(iv.m_zone, 41);
    EXPECT_EQ(iv.m_hour, 6);
    EXPECT_EQ(iv.m_minute, 0);
    EXPECT_EQ(iv.m_interval, 60);
    EXPECT_EQ(iv.m_condition, 0);
    EXPECT_EQ(iv.m_to, 2);
    EXPECT_EQ(iv.m_data.ToText(), "1");
    EXPECT_EQ(iv.ToText(), "+9,0,6,0,60,0,2,1");

    CIoTriggerCond t;
    EXPECT_TRUE(Read(t, "1,1,2,8"));
    EXPECT_EQ(t.m_trigger, 1);
    EXPECT_EQ(t.m_to, 1);
    EXPECT_EQ(t.m_data.ToText(), "2,8");

    CAreaSetting area;
    EXPECT_TRUE(Read(area, "+35.5,+139.25,2.5,1"));
    EXPECT_EQ(area.m_latitude, 35.5);
    EXPECT_EQ(area.m_longitude, 139.25);
    EXPECT_EQ(area.m_radius, 2.5);
    EXPECT_EQ(area.m_unit, 1);
    // The plus signs are needed for reading but are not written, so this text differs from the one
    // read. Coordinates get four decimals and the radius one.
    EXPECT_EQ(area.ToText(), "35.5000,139.2500,2.5,1");

    CTimeWindow w;
    EXPECT_TRUE(Read(w, "1,+9,0,8,0,17,30"));
    EXPECT_EQ(w.m_on, 1);
    EXPECT_EQ(w.m_zone, 41);
    EXPECT_EQ(w.m_startHour, 8);
    EXPECT_EQ(w.m_startMinute, 0);
    EXPECT_EQ(w.m_endHour, 17);
    EXPECT_EQ(w.m_endMinute, 30);
    EXPECT_EQ(w.ToText(), "1,+9,0,8,0,17,30");
}

// Fields are stored as they are read. A text that ends early returns false but leaves its leading
// fields changed, so a caller that needs all or nothing has to read into a copy.
TEST(ValueClasses, AShortTextChangesOnlyTheLeadingFields)
{
    CSerialSetting s;
    // Differs from the default 8, so a reset of the field would be noticed as well as an
    // overwrite.
    s.m_dataBits = 7;
    EXPECT_FALSE(Read(s, "5,0,2"));
    EXPECT_EQ(s.m_baud, 5);
    EXPECT_EQ(s.m_parity, 0);
    EXPECT_EQ(s.m_stopBits, 2);
    EXPECT_EQ(s.m_dataBits, 7);

    CApptTimeCond a = Appt(30, 1, 2, {5});
    a.m_condition = 7;
    EXPECT_FALSE(Read(a, "-3,0,10,45"));  // zone, hour and minute only
    // "-3,0" is six half hours below 23, hence zone 17. The item 5 and the condition 7 set before
    // must survive, as the text ends at the minute.
    CApptTimeCond want = Appt(17, 10, 45, {5});
    want.m_condition = 7;
    EXPECT_EQ(a, want);

    CTimeWindow w;
    w.m_zone = 30;
    EXPECT_FALSE(Read(w, "1,+5,15,8,0,17,30"));  // a zone that is no half hour stops it
    EXPECT_EQ(w.m_on, 1);
    EXPECT_EQ(w.m_zone, 30);
    EXPECT_EQ(w.m_startHour, 0);

    CIntervalCond iv;
    EXPECT_FALSE(Read(iv, "+1,0,2,3,1440\r\n,4,5,6"));  // the line ends before the condition
    // The interval is stored although the read fails, and 1440 shows that it is wider than a byte.
    EXPECT_EQ(iv.m_interval, 1440);
    EXPECT_EQ(iv.m_condition, 0);
    EXPECT_EQ(iv.m_to, 1);

    CDistanceSetting d;
    EXPECT_FALSE(Read(d, "2.5"));
    EXPECT_EQ(d.m_distance, 2.5);
    EXPECT_EQ(d.m_unit, 0);

    CSpeedSetting sp;
    EXPECT_FALSE(Read(sp, "300"));
    // The speed is kept in one byte, so 300 comes out as 44. The value is stored even though the
    // unit is missing.
    EXPECT_EQ(sp.m_speed, 300 & 0xFF);
    EXPECT_EQ(sp.m_unit, 0);
}

TEST(ValueClasses, AreaCoordinatesNeedASign)
{
    CAreaSetting area;
    area.m_latitude = 1.0;
    // The latitude comes first and has no sign, so reading stops before anything is stored and the
    // 1.0 set above remains.
    EXPECT_FALSE(Read(area, "35.5,139.25,2.5,1"));
    EXPECT_EQ(area, [] {
        CAreaSetting a;
        a.m_latitude = 1.0;
        return a;
    }());
    // So a positive area the program writes does not read back, a negative one does.
    CAreaSetting south;
    // The minus doubles as the sign the reader asks for. The values fit the written precision,
    // four decimals here and one for the radius; finer ones would not compare equal after the
    // round trip.
    south.m_latitude = -33.8688;
    south.m_longitude = -151.2093;
    south.m_radius = 12.5;
    south.m_unit = 2;
    CAreaSetting back;
    EXPECT_TRUE(Read(back, south.ToText()));
    EXPECT_EQ(back, south);
    CAreaSetting north;
    north.m_latitude = 35.5;
    EXPECT_FALSE(Read(back, north.ToText()));
}

// Writes each value, reads it into a new object and compares. The multipliers differ from field to
// field so that two fields exchanged in both texts and reading order are likely to be noticed, and
// the casts wrap the products into a byte.
TEST(ValueClasses, EveryWrittenValueReadsBack)
{
    // Byte fields across their whole range, every zone, every data set.
    for (int i = 0; i < 256; ++i) {
        uint8_t u = static_cast<uint8_t>(i);
        // Zones stay within 0 to 47, the indexes that have a text which reads back.
        uint8_t zone = static_cast<uint8_t>(i % 48);

        // The minute runs down while the hour runs up; the two are never equal, since their sum is
        // 255.
        CApptTimeCond a = Appt(zone, u, static_cast<uint8_t>(255 - i), {});
        a.m_condition = static_cast<uint8_t>(i * 7);
        a.m_to = static_cast<uint8_t>(i * 3);
        // The low eight bits of i select the items, so all 256 sets occur. The same set is reused
        // for the interval and trigger conditions below.
        for (int item = 1; item <= 8; ++item)
            if (i & (1 << (item - 1)))
                a.m_data.SetItem(item, 1);
        CApptTimeCond a2;
        EXPECT_TRUE(Read(a2, a.ToText())) << a.ToText();
        EXPECT_EQ(a2, a) << a.ToText();

        CIntervalCond iv;
        iv.m_zone = zone;
        iv.m_hour = static_cast<uint8_t>(i * 5);
        iv.m_minute = u;
        // Runs from -20000 to 24625, which takes in negative intervals and values beyond a byte.
        iv.m_interval = i * 175 - 20000;
        iv.m_condition = u;
        iv.m_to = static_cast<uint8_t>(i + 1);
        iv.m_data = a.m_data;
        CIntervalCond iv2;
        EXPECT_TRUE(Read(iv2, iv.ToText())) << iv.ToText();
        EXPECT_EQ(iv2, iv) << iv.ToText();

        CIoTriggerCond t;
        t.m_trigger = u;
        // The complement is computed as an int, so the cast is needed to get back to a byte, 255 -
        // u.
        t.m_to = static_cast<uint8_t>(~u);
        t.m_data = a.m_data;
        CIoTriggerCond t2;
        EXPECT_TRUE(Read(t2, t.ToText())) << t.ToText();
        EXPECT_EQ(t2, t) << t.ToText();

        CSerialSetting s;
        s.m_baud = u;
        s.m_parity = static_cast<uint8_t>(i * 11);
        s.m_stopBits = static_cast<uint8_t>(i * 13);
        s.m_dataBits = static_cast<uint8_t>(i * 17);
        CSerialSetting s2;
        EXPECT_TRUE(Read(s2, s.ToText()));
        EXPECT_EQ(s2, s) << s.ToText();

        CTimeWindow w;
        // Kept to 0 and 1 because any other value is written as 0 and would not compare equal.
        w.m_on = i % 2;
        w.m_zone = zone;
        w.m_startHour = u;
        w.m_startMinute = static_cast<uint8_t>(i * 3);
        w.m_endHour = static_cast<uint8_t>(i * 5);
        w.m_endMinute = static_cast<uint8_t>(i * 7);
        CTimeWindow w2;
        EXPECT_TRUE(Read(w2, w.ToText()));
        EXPECT_EQ(w2, w) << w.ToText();

        CSpeedSetting sp;
        sp.m_speed = u;
        sp.m_unit = i % 3;
        CSpeedSetting sp2;
        EXPECT_TRUE(Read(sp2, sp.ToText()));
        EXPECT_EQ(sp2, sp);

        CDistanceSetting d;
        // Steps of one half are exact both in a double and with one decimal, so the comparison
        // needs no tolerance.
        d.m_distance = i * 0.5;
        d.m_unit = i % 3;
        CDistanceSetting d2;
        EXPECT_TRUE(Read(d2, d.ToText()));
        EXPECT_EQ(d2, d) << d.ToText();

        CDaySet days;
        // Seven days use seven bits of i, so from 128 on the patterns repeat. Texts with leading
        // zeros are among them and must still fill all seven places.
        for (int day = 0; day < 7; ++day)
            days.m_days[static_cast<size_t>(day)] = (i >> day) & 1;
        CDaySet days2;
        EXPECT_TRUE(Read(days2, days.ToText()));
        EXPECT_EQ(days2, days) << days.ToText();

        // Seven ports need the values 1 to 127. Zero is left out because an empty port set is
        // written as an empty text, which does not read back with success.
        if (i < 128 && i > 0) {
            CAnalogPortSet ports;
            for (int port = 0; port < 7; ++port)
                ports.m_ports[static_cast<size_t>(port)] = (i >> port) & 1;
            CAnalogPortSet ports2;
            EXPECT_TRUE(Read(ports2, ports.ToText()));
            EXPECT_EQ(ports2, ports) << ports.ToText();
        }
    }
    // The time window writes "on" as 0 or 1 only.
    CTimeWindow w;
    w.m_on = 2;
    EXPECT_EQ(w.ToText(), "0,+0,0,0,0,0,0");
}

TEST(DaySet, ReadsADecimalNumberWhoseLastDigitIsSaturday)
{
    struct Case {
        const char* text;
        std::array<int32_t, 7> days;
    };
    // The text is read as one unsigned number and its seven lowest decimal digits become the days:
    // 123456789 gives 3 to 9, and 4294967295 gives 4967295. Digits are stored as they are, not
    // reduced to 0 or 1. An empty text is the number 0 and turns all days off, still with success.
    const Case cases[] = {
        {"1000001", {1, 0, 0, 0, 0, 0, 1}},
        {"111110", {0, 1, 1, 1, 1, 1, 0}},
        {"1", {0, 0, 0, 0, 0, 0, 1}},
        {"", {0, 0, 0, 0, 0, 0, 0}},
        {"99999999999", {4, 9, 6, 7, 2, 9, 5}},  // saturates at 4294967295
        {"123456789", {3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& k : cases) {
        CDaySet d;
        EXPECT_TRUE(Read(d, k.text)) << k.text;
        EXPECT_EQ(d.m_days, k.days) << k.text;
    }
    CDaySet odd;
    // In writing only a 1 counts as a selected day, so the 2 and the -1 come out as 0.
    odd.m_days = {2, 1, 0, 1, -1, 1, 1};
    EXPECT_EQ(odd.ToText(), "0101011");
}

TEST(AnalogPortSet, ReadingStartsFromAnEmptySet)
{
    struct Case {
        const char* text;
        bool ok;
        std::array<int32_t, 7> ports;
    };
    // The default ports 1 and 2 are dropped before reading, so "3" leaves port 3 alone. A number
    // outside 1 to 7 ends the reading with false but keeps the ports before it, as in "2,8". After
    // seven numbers reading stops with success, so the 9 in eighth place does no harm; a transmit
    // data set fails in the like case.
    const Case cases[] = {
        {"3", true, {0, 0, 1, 0, 0, 0, 0}},
        {"0", false, {0, 0, 0, 0, 0, 0, 0}},
        {"", false, {0, 0, 0, 0, 0, 0, 0}},
        {"2,8", false, {0, 1, 0, 0, 0, 0, 0}},
        {"7,6,5,4,3,2,1", true, {1, 1, 1, 1, 1, 1, 1}},
        {"1,1,1,1,1,1,1,9", true, {1, 0, 0, 0, 0, 0, 0}},  // at most seven numbers
        {"1\r\n,2", true, {1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        CAnalogPortSet p;
        EXPECT_EQ(Read(p, k.text), k.ok) << k.text;
        EXPECT_EQ(p.m_ports, k.ports) << k.text;
    }
    CAnalogPortSet none;
    // The ports have to be cleared by hand, because a new set starts with 1 and 2.
    none.m_ports.fill(0);
    EXPECT_EQ(none.ToText(), "");
    EXPECT_FALSE(none.HasAny());
    none.m_ports[6] = -3;  // any non-zero port is selected
    EXPECT_EQ(none.ToText(), "7");
    EXPECT_TRUE(none.HasAny());
}

TEST(Conditions, ActivityAndTimeKeys)
{
    CApptTimeCond a = Appt(23, 8, 30, {});
    EXPECT_FALSE(a.IsActive());
    // A condition with nothing to transmit has no time key, and -1 lies outside the range of real
    // ones.
    EXPECT_EQ(a.TimeKey(false), -1);
    a.m_data.SetItem(3, 1);
    EXPECT_TRUE(a.IsActive());
    EXPECT_EQ(a.TimeKey(false), 1200);  // (30 + 480 + 690) mod 1440
    EXPECT_EQ(a.TimeKey(true), -1);
    // The sum is 2849, more than a day, and wraps to 1409.
    EXPECT_EQ(Appt(47, 23, 59, {1}).TimeKey(false), (59 + 1380 + 1410) % 1440);
    // Bytes that are no real zone, hour or minute still give a key within the day: 255 + 15300 +
    // 7650 = 23205, which leaves 165.
    EXPECT_EQ(Appt(255, 255, 255, {1}).TimeKey(false), (255 + 60 * 255 + 30 * 255) % 1440);

    CIntervalCond iv;
    // For an interval condition the data set alone decides; m_interval stays at its default 0
    // throughout.
    EXPECT_FALSE(iv.IsActive());
    iv.m_data.SetItem(8, 1);
    EXPECT_TRUE(iv.IsActive());
    iv.m_data.Clear();
    EXPECT_FALSE(iv.IsActive());

    CIoTriggerCond t;
    t.m_data.SetItem(1, 1);
    EXPECT_FALSE(t.IsActive());  // trigger "Off"
    // A trigger condition needs both parts, a trigger other than 0 and at least one item. Taking
    // the items away below makes it inactive again with the trigger still set.
    t.m_trigger = 3;
    EXPECT_TRUE(t.IsActive());
    t.m_data.Clear();
    EXPECT_FALSE(t.IsActive());
}

TEST(TimeWindow, IsInvalidOnlyWhenOnWithEqualStartAndEnd)
{
    CTimeWindow w;
    w.m_startHour = w.m_endHour = 8;
    // Equal times do not matter as long as the window is off.
    EXPECT_TRUE(w.IsValid());
    w.m_on = 1;
    EXPECT_FALSE(w.IsValid());
    // Any value but 0 is treated as on here, whereas ToText writes only a 1 as on.
    w.m_on = 2;
    EXPECT_FALSE(w.IsValid());
    // One minute of difference is enough: 8:00 to 8:01.
    w.m_endMinute = 1;
    EXPECT_TRUE(w.IsValid());
}

TEST(ValueClasses, ResetAndCopyFromCoverEveryField)
{
    // All fields get values other than their defaults, so one left out by CopyFrom or Reset would
    // break a comparison.
    CApptTimeCond a = Appt(3, 4, 5, {2, 7});
    a.m_condition = 9;
    a.m_to = 6;
    CApptTimeCond b;
    b.CopyFrom(a);
    EXPECT_EQ(b, a);
    // Copying an object onto itself must not clear it first.
    b.CopyFrom(b);
    EXPECT_EQ(b, a);
    b.Reset();
    EXPECT_EQ(b, CApptTimeCond());
    EXPECT_EQ(b.m_zone, 23);
    EXPECT_EQ(b.m_to, 1);

    CAreaSetting area;
    area.m_latitude = -1;
    area.m_longitude = -2;
    area.m_radius = 3;
    area.m_unit = 2;
    CAreaSetting area2;
    area2.CopyFrom(area);
    EXPECT_EQ(area2, area);
    area2.Reset();
    // The radius goes back to 1.0 and not to zero, so Reset cannot be replaced by clearing the
    // memory.
    EXPECT_EQ(area2.m_radius, 1.0);
    EXPECT_EQ(area2, CAreaSetting());

    CTimeWindow w;
    w.m_on = 1;
    w.m_zone = 1;
    w.m_endMinute = 9;
    CTimeWindow w2;
    w2.CopyFrom(w);
    EXPECT_EQ(w2, w);
    w2.Reset();
    EXPECT_EQ(w2, CTimeWindow());

    CAnalogPortSet p;
    // Starting from all ports set shows that Reset clears 3 to 7 as well as keeping 1 and 2.
    p.m_ports.fill(1);
    p.Reset();
    EXPECT_EQ(p.m_ports, (std::array<int32_t, 7>{1, 1, 0, 0, 0, 0, 0}));
    CDaySet d;
    // The opposite start for the days, whose default is all seven on.
    d.m_days.fill(0);
    d.Reset();
    EXPECT_EQ(d.ToText(), "1111111");
}

} // namespace
