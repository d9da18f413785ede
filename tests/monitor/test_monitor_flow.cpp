// Tool > Monitor: the settings written for what the dialog changed, and the
// command against a scripted SC.

#include "document/VeltraxDoc.h"
#include "monitor/MonitorFlow.h"
#include "monitor/MonitorRules.h"
#include "params/ParamFlow.h"
#include "params/ScParamCache.h"
#include "support/AnsweringScTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Strings = std::vector<std::string>;

// Seeds the dialog data from the cache, applies the edit and compares the result with that same
// cache, so the settings returned stem from the edit alone.
MonitorSettings Build(const CScParamCache& c, const std::function<void(CMonitorData&)>& edit)
{
    CMonitorData m = SeedMonitorData(c);
    edit(m);
    return BuildMonitorSettings(m, c);
}

// Fills a cache through the answer parser, so the tests start from values in the SC's own
// notation. Only appointed times 1 and 3 are answered, which land at indexes 0 and 2; the others
// keep their defaults. The numbers at the end of a B01 line are its data items: row 1 has items 1
// and 3, row 3 has item 2.
CScParamCache AnsweredCache()
{
    CScParamCache c;
    c.ParseAnswer(
        "QZB01=1,+9,0,8,30,0,1,1,3\r\nQZB01=3,+9,0,12,0,0,2,2\r\nQZB02=+0,0,0,0,0,0,1,0\r\n"
        "QZA05=0,1,1,2\r\nQZA05=1,0,1,0\r\nQZS25=1\r\nQZS55=1,2,3\r\nQZS56=2.5,1\r\n"
        "QZS57=+35.0000,-139.0000,3.0,2\r\nQZS58=40,2\r\nQZS60=1\r\nQZS74=1\r\nQZS75=0\r\n"
        "QZS79=15\r\nQZS64=1\r\nQZS86=1000001\r\n");
    c.ParseAnswer("QZM01=HELLO\r");
    return c;
}

TEST(MonitorSeed, TheDialogStartsFromTheCache)
{
    CScParamCache c = AnsweredCache();
    // Set by hand, as none of the answers parsed above reports a GPS receiver.
    c.m_gpsPresent = true;
    const CMonitorData m = SeedMonitorData(c);
    EXPECT_EQ(m.apptTimes, c.m_apptTimes);
    EXPECT_EQ(m.apptTimes[0].m_minute, 30);
    EXPECT_EQ(m.interval, c.m_interval);
    EXPECT_EQ(m.ioTriggers, c.m_ioTriggers);
    EXPECT_EQ(m.gpsInfoFormat, 1);
    EXPECT_EQ(m.txDataType, 1);
    EXPECT_EQ(m.binaryMode, 1);
    EXPECT_EQ(m.typeChangeMode, 0);
    EXPECT_EQ(m.analogPorts, c.m_analogPorts);
    EXPECT_EQ(m.detectTime, 15);
    EXPECT_EQ(m.speed.m_speed, 40);
    EXPECT_EQ(m.area.m_radius, 3.0);
    EXPECT_EQ(m.distance.m_distance, 2.5);
    EXPECT_EQ(m.quickPowerDown, 1);
    EXPECT_EQ(m.days.ToText(), "1000001");
    EXPECT_EQ(m.fixedMessage, "HELLO");
    EXPECT_EQ(m.gpsPresent, 1);
}

TEST(MonitorSettings, OneChangeOneSetting)
{
    struct Case {
        const char* what;
        std::function<void(CMonitorData&)> edit;
        Strings expected;
        // Expected true just for appointed times, the interval and the I/O triggers, the rows
        // whose change makes the command read S18 and S37 again.
        bool conditions;
    };
    // Array indexes start at 0, but analog ports are written from 1, so setting m_ports[6] adds
    // port 7 to the list. Days are written by position: m_days[3] is the fourth digit of S86.
    const Case cases[] = {
        {"nothing", [](CMonitorData&) {}, {}, false},
        {"gps format", [](CMonitorData& m) { m.gpsInfoFormat = 0; }, {"QZS25=0\r\n"}, false},
        {"type change", [](CMonitorData& m) { m.typeChangeMode = 1; }, {"QZS75=1\r\n"}, false},
        {"analog", [](CMonitorData& m) { m.analogPorts.m_ports[6] = 1; }, {"QZS55=1,2,3,7\r\n"}, false},
        {"distance", [](CMonitorData& m) { m.distance.m_unit = 2; }, {"QZS56=2.5,2\r\n"}, false},
        {"area", [](CMonitorData& m) { m.area.m_latitude = 35.5; }, {"QZS57=35.5000,-139.0000,3.0,2\r\n"}, false},
        {"speed", [](CMonitorData& m) { m.speed.m_speed = 41; }, {"QZS58=41,2\r\n"}, false},
        {"detect time", [](CMonitorData& m) { m.detectTime = 5; }, {"QZS79=5\r\n"}, false},
        {"quick power down", [](CMonitorData& m) { m.quickPowerDown = 0; }, {"QZS64=0\r\n"}, false},
        {"days", [](CMonitorData& m) { m.days.m_days[3] = 1; }, {"QZS86=1001001\r\n"}, false},
        {"fixed message", [](CMonitorData& m) { m.fixedMessage = "BYE"; }, {"QZM01=BYE\r\n"}, false},
        // Appointed times are numbered from 1.
        {"appointed time 3", [](CMonitorData& m) { m.apptTimes[2].m_minute = 15; },
         {"QZB01=3,+9,0,12,15,0,2,2\r\n"}, true},
        {"appointed time 6", [](CMonitorData& m) { m.apptTimes[5].m_data.SetItem(4, 1); },
         {"QZB01=6,+0,0,0,0,0,1,4\r\n"}, true},
        {"interval", [](CMonitorData& m) { m.interval.m_interval = 30; }, {"QZB02=+0,0,0,0,30,0,1,0\r\n"}, true},
        // Triggers are numbered from 0; A05 on an SC with one serial port.
        {"trigger 1", [](CMonitorData& m) { m.ioTriggers[1].m_trigger = 2; }, {"QZA05=1,2,1,0\r\n"}, true},
        {"display only", [](CMonitorData& m) { m.gpsPresent = 0; }, {}, false},
    };
    CScParamCache c = AnsweredCache();
    c.m_gpsPresent = true;
    // Each case seeds its own dialog data from the shared cache, which Build takes as const, so no
    // edit leaks into the next case.
    for (const Case& k : cases) {
        const MonitorSettings w = Build(c, k.edit);
        EXPECT_EQ(w.settings, k.expected) << k.what;
        EXPECT_EQ(w.conditionsChanged, k.conditions) << k.what;
    }
}

TEST(MonitorSettings, TriggersAreB05OnADualPortSC)
{
    CScParamCache c = AnsweredCache();
    c.m_dualPort = true;
    // The row keeps the values that were parsed from A05; the dual-port flag changes only the name
    // it is written under. The fields are the row number, the trigger, the destination and the
    // data items.
    EXPECT_EQ(Build(c, [](CMonitorData& m) { m.ioTriggers[0].m_to = 8; }).settings, Strings{"QZB05=0,1,8,2\r\n"});
}

TEST(MonitorSettings, DataTypeAndBinaryModeOrder)
{
    struct Case {
        int cachedType, cachedMode, type, mode;
        Strings expected;
    };
    // The two settings travel as a pair: a change to either one sends both, and only their order
    // varies with the new data type.
    const Case cases[] = {
        // To "Binary (6Byte)" the binary mode goes first.
        {0, 0, 2, 0, {"QZS74=0\r\n", "QZS60=2\r\n"}},
        // Back to "Text" the data type goes first.
        {2, 0, 0, 0, {"QZS60=0\r\n", "QZS74=0\r\n"}},
        // Only the mode changed: both, type first.
        {1, 0, 1, 1, {"QZS60=1\r\n", "QZS74=1\r\n"}},
        {1, 1, 1, 1, {}},
    };
    for (const Case& k : cases) {
        CScParamCache c;
        c.m_txDataType = static_cast<uint8_t>(k.cachedType);
        c.m_binaryMode = static_cast<uint8_t>(k.cachedMode);
        const MonitorSettings w = Build(c, [&](CMonitorData& m) {
            m.txDataType = static_cast<uint8_t>(k.type);
            m.binaryMode = static_cast<uint8_t>(k.mode);
        });
        EXPECT_EQ(w.settings, k.expected) << k.cachedType << k.cachedMode << " -> " << k.type << k.mode;
    }
}

TEST(MonitorSettings, EnablingTheIntervalRewritesTheAppointedTimesItEmptied)
{
    const CScParamCache c = AnsweredCache();
    CMonitorData m = SeedMonitorData(c);
    // The edit is made on a copy because PutInterval must receive the new interval while m still
    // holds the old one. Assigning to m.interval directly would skip the rule that empties active
    // appointed times.
    CIntervalCond interval = m.interval;
    interval.m_interval = 60;
    interval.m_data.SetItem(1, 1);
    PutInterval(m, interval);
    const MonitorSettings w = BuildMonitorSettings(m, c);
    // Rows 1 and 3 keep their clock times but end in 0, meaning no data items. They go out ahead
    // of the interval that replaces them.
    EXPECT_EQ(w.settings, (Strings{"QZB01=1,+9,0,8,30,0,1,0\r\n", "QZB01=3,+9,0,12,0,0,2,0\r\n",
                                   "QZB02=+0,0,0,0,60,0,1,1\r\n"}));
    EXPECT_TRUE(w.conditionsChanged);
}

TEST(MonitorSettings, EveryRowInItsOrder)
{
    const CScParamCache c = AnsweredCache();
    // The edits are made in the reverse of the expected order, so the sequence has to come from
    // BuildMonitorSettings and not from the order of editing. The 14 edits give 15 settings,
    // because the data type brings S74 along with S60.
    const MonitorSettings w = Build(c, [](CMonitorData& m) {
        m.ioTriggers[0].m_trigger = 0;
        m.interval.m_zone = 41;
        m.apptTimes[0].m_hour = 9;
        m.fixedMessage.clear();
        m.days.m_days[0] = 0;
        m.quickPowerDown = 0;
        m.detectTime = 20;
        m.speed.m_unit = 0;
        m.area.m_unit = 0;
        m.distance.m_unit = 0;
        m.analogPorts.m_ports[0] = 0;
        m.typeChangeMode = 1;
        m.txDataType = 0;
        m.gpsInfoFormat = 0;
    });
    Strings names;
    // Keeps the text between the "QZ" prefix and the equals sign. In "QZS25=0" the sign is at
    // index 5, so three characters from index 2 give "S25".
    for (const std::string& s : w.settings)
        names.push_back(s.substr(2, s.find('=') - 2));
    EXPECT_EQ(names, (Strings{"S25", "S60", "S74", "S75", "S55", "S56", "S57", "S58", "S79", "S64", "S86",
                              "M01", "B01", "B02", "A05"}));
}

// ---- The command --------------------------------------------------------------

const Strings kMonitorQueries = {"A05", "B01", "B02", "M01", "S25", "S55", "S56", "S60",
                                 "S74", "S75", "S76", "S57", "S58", "S79", "S64", "S86"};

struct MonitorCommand : AnsweringScTest {
    void SetUp() override
    {
        // Scripted as a whole answer because B01 replies with one line per appointed time; S79
        // below needs just a value.
        sc.answers["B01"] = "QZB01=1,+9,0,8,30,0,1,1,3\r\nQZB01=3,+9,0,12,0,0,2,2\r\n";
        sc.SetValue("S79", "15");
        sc.answers["M01"] = "QZM01=HELLO\r";
    }
    // Queues the given dialog, runs the command and pumps the harness, so that the commands have
    // reached the scripted SC when a test looks at its records. A null dialog queues nothing,
    // though the command still shows the dialog.
    void Run(std::function<bool(CMonitorData&, CTestUi&)> dialog)
    {
        if (dialog)
            Ui().QueueMonitor(std::move(dialog));
        Doc().OnToolMonitor();
        h.Pump();
    }
};

TEST_F(MonitorCommand, FirstRunReadsTheConditionsOnce)
{
    Connect();
    Run([](CMonitorData&, CTestUi&) { return true; });
    // Compares the order as well as the set of queries. Other tests skip exactly these 16 entries
    // to reach what was written afterwards.
    EXPECT_EQ(sc.queries, kMonitorQueries);
    EXPECT_EQ(sc.statusRequests, 1);
    // Entry 0 is already there before the conditions are read, so the reading is entry 1.
    ASSERT_EQ(Ui().Progresses().size(), 2u);
    EXPECT_EQ(Ui().Progresses()[1].title, "Reading Monitor Parmeter");
    EXPECT_EQ(Ui().Progresses()[1].total, 17);
    EXPECT_TRUE(Ui().Progresses()[1].ok);
    EXPECT_TRUE(Cache().m_monitorRead);
    ASSERT_EQ(Ui().MonitorsShown().size(), 1u);
    const CMonitorData& m = Ui().MonitorsShown()[0];
    EXPECT_EQ(m.apptTimes[2].m_hour, 12);
    EXPECT_EQ(m.detectTime, 15);
    EXPECT_EQ(m.fixedMessage, "HELLO");
    // A GPS receiver was reported by the banner.
    EXPECT_EQ(m.gpsPresent, 1);
    // The dialog was accepted but left unchanged, so there was no difference to write.
    EXPECT_TRUE(sc.settings.empty());

    // Forgets the first run's traffic, so the empty command list below speaks for the second run
    // alone.
    sc.ClearRecords();
    Run(nullptr);
    EXPECT_TRUE(sc.commands.empty());
    // Still two: with m_monitorRead set, the second run goes straight to the dialog without
    // another reading.
    EXPECT_EQ(Ui().Progresses().size(), 2u);
    EXPECT_EQ(Ui().MonitorsShown().size(), 2u);
}

TEST_F(MonitorCommand, AConditionWrittenIsFollowedByTheReReadQueries)
{
    // Neither S18 nor S37 is among the monitor queries, so these values reach the cache through
    // the re-read after the settings.
    sc.SetValue("S18", "1");
    sc.SetValue("S37", "0");
    Connect();
    Run([](CMonitorData& m, CTestUi&) {
        // Works on a copy and puts it back through PutApptTime, as the rule on active intervals is
        // applied there. Index 2 is written as appointed time 3.
        CApptTimeCond t = m.apptTimes[2];
        t.m_minute = 45;
        PutApptTime(m, 2, t);
        m.fixedMessage = "BYE";
        return true;
    });
    // After the 16 queries: the settings, then the two re-reads.
    const Strings after(sc.commands.begin() + 16, sc.commands.end());
    // M01 comes first although it was edited last, because the settings keep their fixed order.
    // The two queries must follow the settings, so that they read the state the SC has after the
    // change.
    EXPECT_EQ(after, (Strings{"QZM01=BYE", "QZB01=3,+9,0,12,45,0,2,2", "?S18", "?S37"}));
    EXPECT_TRUE(Doc().GetSendQueue().empty());
    // Their answers refreshed the cache; the settings did not.
    EXPECT_EQ(Cache().m_contPosition, 1);
    EXPECT_EQ(Cache().m_powerDown, 0);
    EXPECT_EQ(Cache().m_fixedMessage, "HELLO");
    EXPECT_EQ(Cache().m_apptTimes[2].m_minute, 0);
}

TEST_F(MonitorCommand, OnlyTheFixedMessageNeedsNoReRead)
{
    Connect();
    Run([](CMonitorData& m, CTestUi&) {
        m.fixedMessage = "BYE";
        return true;
    });
    // Skips the 16 queries of the first reading. The status request is counted separately in
    // statusRequests and takes no place in this list.
    const Strings after(sc.commands.begin() + 16, sc.commands.end());
    EXPECT_EQ(after, Strings{"QZM01=BYE"});
}

TEST_F(MonitorCommand, DualPortSCIsAskedAndToldB05)
{
    // In place before Connect, so that the SC is known to be dual port by the time the command
    // chooses between A05 and B05.
    sc.SetValue("S43", "4,2,1,8/4,2,1,8");
    Connect();
    Run([](CMonitorData& m, CTestUi&) {
        m.ioTriggers[1].m_trigger = 1;
        m.ioTriggers[1].m_data.SetItem(1, 1);
        return true;
    });
    ASSERT_FALSE(sc.queries.empty());
    // B05 takes the place of A05 and adds no query, so skipping 16 commands still lands on the
    // first setting.
    EXPECT_EQ(sc.queries[0], "B05");
    const Strings after(sc.commands.begin() + 16, sc.commands.end());
    EXPECT_EQ(after, (Strings{"QZB05=1,1,1,1", "?S18", "?S37"}));
}

TEST_F(MonitorCommand, CancelledReadingEmptiesTheQueueAndShowsNoDialog)
{
    Connect();
    // Silenced only after connecting, so the connection succeeds and it is the reading of the
    // conditions that gets no answers.
    sc.silent = true;
    Ui().SetProgressPatience(15000);
    Run([](CMonitorData&, CTestUi&) { return true; });
    EXPECT_FALSE(Ui().Progresses()[1].ok);
    EXPECT_TRUE(Doc().GetSendQueue().empty());
    EXPECT_TRUE(Ui().MonitorsShown().empty());
    // The flag stays false after a cancelled reading, so partly read conditions do not pass for a
    // complete set.
    EXPECT_FALSE(Cache().m_monitorRead);
}

TEST_F(MonitorCommand, RomX2C1ShowsTheDialogButWritesNothing)
{
    sc.banner = "ROM Ver. : X2C1\r\n";
    Connect();
    Run([](CMonitorData& m, CTestUi& ui) {
        // Checked inside the dialog to show that the message has already appeared once by the time
        // the dialog opens.
        EXPECT_EQ(ui.CountMessages(kUnsupportedVersionText), 1);
        m.fixedMessage = "BYE";
        return true;
    });
    // Also proves that the dialog function ran; without it, the check inside that function could
    // be skipped unnoticed.
    EXPECT_EQ(Ui().MonitorsShown().size(), 1u);
    EXPECT_TRUE(sc.settings.empty());
    EXPECT_TRUE(Doc().GetSendQueue().empty());
}

TEST_F(MonitorCommand, CancelledDialogWritesNothing)
{
    Connect();
    Run([](CMonitorData& m, CTestUi&) {
        m.fixedMessage = "BYE";
        // Returning false stands for Cancel: the edit made just before is dropped, where the same
        // edit followed by true would send M01.
        return false;
    });
    EXPECT_TRUE(sc.settings.empty());
}

} // namespace
