// The rules of the monitor conditions: the spacing of appointed times and
// the exclusion of an active interval and active appointed times.

#include "monitor/MonitorRules.h"

#include <gtest/gtest.h>

namespace {

CApptTimeCond Appt(int hour, int minute, int zone = 23, bool active = true)
{
    CApptTimeCond t;
    t.m_hour = static_cast<uint8_t>(hour);
    t.m_minute = static_cast<uint8_t>(minute);
    t.m_zone = static_cast<uint8_t>(zone);
    if (active)
        t.m_data.SetItem(1, 1);
    return t;
}

CIntervalCond ActiveInterval()
{
    CIntervalCond i;
    i.m_interval = 60;
    i.m_data.SetItem(3, 1);
    return i;
}

TEST(ApptTimeSpacing, ActiveTimesMustLieThirtyMinutesApartAroundTheClock)
{
    struct Case {
        CApptTimeCond other, edited;
        bool spaced;
    };
    const Case cases[] = {
        {Appt(8, 0), Appt(8, 20), false},
        {Appt(8, 0), Appt(8, 30), true},
        {Appt(8, 30), Appt(8, 0), true},
        {Appt(8, 0), Appt(7, 31), false},
        {Appt(8, 0), Appt(8, 0), false},
        // Keys 1430 and 5 in zone 23 are 1425 apart: 15 minutes across midnight.
        {Appt(12, 20), Appt(12, 35), false},
        // 1410 apart is still 30 minutes across midnight.
        {Appt(12, 30), Appt(12, 0), true},
        // The key adds 30 x the zone index: same clock time, one zone apart.
        {Appt(8, 0, 23), Appt(8, 0, 24), true},
        // An inactive time is never tested and never counted.
        {Appt(8, 0), Appt(8, 10, 23, false), true},
        {Appt(8, 0, 23, false), Appt(8, 10), true},
    };
    for (const Case& k : cases) {
        CMonitorData m;
        m.apptTimes[0] = k.other;
        m.apptTimes[1] = Appt(20, 0, 23, false);
        const auto keys = ApptTimeKeys(m, 1);
        EXPECT_EQ(IsApptTimeSpaced(k.edited, keys), k.spaced)
            << int(k.other.m_hour) << ":" << int(k.other.m_minute) << " vs " << int(k.edited.m_hour) << ":"
            << int(k.edited.m_minute);
    }
}

TEST(ApptTimeSpacing, TheEditedRowIsNotTestedAgainstItsOldSelf)
{
    CMonitorData m;
    m.apptTimes[2] = Appt(8, 0);
    m.apptTimes[4] = Appt(12, 0);
    const auto keys = ApptTimeKeys(m, 2);
    EXPECT_EQ(keys, (std::array<int, 6>{-1, -1, -1, -1, 720 + 690, -1}));
    EXPECT_TRUE(IsApptTimeSpaced(Appt(8, 10), keys));
    EXPECT_FALSE(IsApptTimeSpaced(Appt(12, 10), keys));
    EXPECT_EQ(TimerSpacingErrorText(), "Error: Each Timer must be more longer than 30 mins. apart");
}

TEST(MonitorExclusion, ActivatingAnAppointedTimeEmptiesAnActiveInterval)
{
    CMonitorData m;
    m.interval = ActiveInterval();
    m.apptTimes[3] = Appt(9, 0);
    // Put back inactive: the interval stays.
    EXPECT_EQ(PutApptTime(m, 1, Appt(10, 0, 23, false)), std::vector<int>{1});
    EXPECT_TRUE(m.interval.IsActive());
    // Put back active: the interval loses its data, and only its data.
    EXPECT_EQ(PutApptTime(m, 1, Appt(10, 0)), (std::vector<int>{1, CMonitorData::kIntervalRow}));
    EXPECT_EQ(m.apptTimes[1], Appt(10, 0));
    EXPECT_FALSE(m.interval.IsActive());
    EXPECT_EQ(m.interval.m_interval, 60);
    EXPECT_TRUE(m.apptTimes[3].IsActive());
    // With the interval already inactive there is nothing more to refresh.
    EXPECT_EQ(PutApptTime(m, 5, Appt(14, 0)), std::vector<int>{5});
    EXPECT_TRUE(PutApptTime(m, 6, Appt(14, 0)).empty());
}

TEST(MonitorExclusion, ActivatingTheIntervalEmptiesEveryActiveAppointedTime)
{
    CMonitorData m;
    m.apptTimes[0] = Appt(6, 0);
    m.apptTimes[2] = Appt(9, 0, 23, false);
    m.apptTimes[4] = Appt(15, 45);
    CIntervalCond off = ActiveInterval();
    off.m_data.Clear();
    EXPECT_EQ(PutInterval(m, off), std::vector<int>{CMonitorData::kIntervalRow});
    EXPECT_TRUE(m.apptTimes[0].IsActive());

    EXPECT_EQ(PutInterval(m, ActiveInterval()), (std::vector<int>{CMonitorData::kIntervalRow, 0, 4}));
    for (const CApptTimeCond& t : m.apptTimes)
        EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(m.apptTimes[4].m_minute, 45);
    EXPECT_TRUE(m.interval.IsActive());
}

TEST(MonitorExclusion, TriggersStandApart)
{
    CMonitorData m;
    m.interval = ActiveInterval();
    m.apptTimes[0] = Appt(6, 0);
    CIoTriggerCond t;
    t.m_trigger = 3;
    t.m_data.SetItem(2, 1);
    EXPECT_EQ(PutIoTrigger(m, 1, t), std::vector<int>{8});
    EXPECT_EQ(m.ioTriggers[1], t);
    EXPECT_TRUE(m.interval.IsActive());
    EXPECT_TRUE(m.apptTimes[0].IsActive());
    EXPECT_TRUE(PutIoTrigger(m, 2, t).empty());
}

} // namespace
