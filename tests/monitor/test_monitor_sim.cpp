// Tool > Monitor against the simulated SC: every query answered, every
// setting taken, the re-reads after the conditions.

#include "document/VeltraxDoc.h"
#include "monitor/MonitorFlow.h"
#include "monitor/MonitorRules.h"
#include "support/SimScRig.h"

#include <gtest/gtest.h>

namespace {

// The text commands the DTE sent, in order.
std::vector<std::string> Commands(const CSimulatedSc& sc)
{
    std::vector<std::string> out;
    // Only packets the SC received count, and of those only type 0x71, the function command. More
    // than 7 bytes means at least one byte of text between the five leading bytes and the two
    // checksum bytes, so the range cut out below is never empty or reversed.
    for (const ScLogEntry& e : sc.Log())
        if (e.kind == ScLogEntry::Kind::Received && e.bytes.size() > 7 && e.bytes[1] == 0x71) {
            std::string t(e.bytes.begin() + 5, e.bytes.end() - 2);
            // Line ends are taken from the back only. The CR LF inside a fixed message stays, and
            // the "$QZM01" comparison relies on that.
            while (!t.empty() && (t.back() == '\r' || t.back() == '\n'))
                t.pop_back();
            out.push_back(t);
        }
    return out;
}

using MonitorSim = SimScTest;

TEST_F(MonitorSim, EveryRowIsWrittenTakenAndReRead)
{
    ASSERT_TRUE(h.Doc().OpenPort());
    // Whatever opening the port sends must be over before the log is cleared, or it would be
    // counted among the monitor's commands.
    h.RunFor(1000);
    sc.ClearLog();
    // Queued before OnToolMonitor so that the edit is waiting when the dialog is asked for;
    // returning true accepts the edited data.
    h.Ui().QueueMonitor([](CMonitorData& m, CTestUi&) {
        m.gpsInfoFormat = 1;
        m.txDataType = 2;
        m.binaryMode = 0;
        m.typeChangeMode = 0;
        // Positions count from zero here and from one on the wire: entries 2 and 6 go out as
        // "$QZS55=3,7".
        m.analogPorts.m_ports = {0, 0, 1, 0, 0, 0, 1};
        m.distance.m_distance = 12.5;
        m.distance.m_unit = 2;
        m.area.m_latitude = -33.25;
        m.area.m_longitude = 151.5;
        m.area.m_radius = 4.5;
        m.area.m_unit = 1;
        m.speed.m_speed = 90;
        m.speed.m_unit = 2;
        m.detectTime = 20;
        m.quickPowerDown = 1;
        m.days.m_days = {0, 1, 1, 1, 1, 1, 0};
        m.fixedMessage = "ALL WELL\r\nCALL BACK";
        CApptTimeCond t;
        // The zone is an index, not an offset in hours: 41 goes out as "+9,0".
        t.m_zone = 41;
        t.m_hour = 8;
        t.m_minute = 30;
        t.m_condition = 2;
        t.m_to = 3;
        t.m_data.SetItem(1, 1);
        t.m_data.SetItem(8, 1);
        // Slot 2 is sent as appointment 3 and slot 5 as 6, but the I/O trigger below keeps its
        // index: slot 1 is sent as 1.
        PutApptTime(m, 2, t);
        t.m_hour = 20;
        PutApptTime(m, 5, t);
        CIoTriggerCond io;
        io.m_trigger = 3;
        io.m_to = 8;
        io.m_data.SetItem(2, 1);
        PutIoTrigger(m, 1, io);
        return true;
    });
    h.Doc().OnToolMonitor();
    h.RunFor(5000);

    // The total of 17 is 15 writes plus the two re-reads, the same 17 commands that follow the
    // queries in the log.
    ASSERT_EQ(h.Ui().Progresses().size(), 2u);
    EXPECT_EQ(h.Ui().Progresses()[1].title, "Reading Monitor Parmeter");
    EXPECT_EQ(h.Ui().Progresses()[1].total, 17);
    EXPECT_TRUE(h.Ui().Progresses()[1].ok);
    EXPECT_EQ(CountEvents(sc, "query of unknown parameter"), 0);
    EXPECT_EQ(CountEvents(sc, "refused"), 0);
    // Everything written, "Binary (6Byte)" after its binary mode, then the
    // two re-reads.
    const std::vector<std::string> sent = Commands(sc);
    ASSERT_EQ(sent.size(), 16u + 17u);
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 16, sent.end()),
              (std::vector<std::string>{"$QZS25=1", "$QZS74=0", "$QZS60=2", "$QZS75=0", "$QZS55=3,7",
                                        "$QZS56=12.5,2", "$QZS57=-33.2500,151.5000,4.5,1", "$QZS58=90,2",
                                        "$QZS79=20", "$QZS64=1", "$QZS86=0111110",
                                        "$QZM01=ALL WELL\r\nCALL BACK", "$QZB01=3,+9,0,8,30,2,3,1,8",
                                        "$QZB01=6,+9,0,20,30,2,3,1,8", "$QZA05=1,3,8,2", "$QZS18",
                                        "$QZS37"}));
    const CScParamStore& p = sc.Params();
    // The command carried the longitude without a sign; the SC stores it with one, so the stored
    // text differs from the sent text.
    EXPECT_EQ(p.Value("S57"), "-33.2500,+151.5000,4.5,1");
    EXPECT_EQ(p.Value("M01"), "ALL WELL\r\nCALL BACK");
    EXPECT_EQ(p.Value("B01", 3), "+9,0,8,30,2,3,1,8");
    EXPECT_EQ(p.Value("A05", 1), "3,8,2");
    EXPECT_TRUE(h.Doc().GetSendQueue().empty());

    // The SC's confirmations are in the cache; the next dialog has nothing
    // to write.
    const CScParamCache& c = h.Doc().GetScParams();
    EXPECT_EQ(c.m_fixedMessage, "ALL WELL\r\nCALL BACK");
    EXPECT_EQ(c.m_apptTimes[5].m_hour, 20);
    EXPECT_EQ(c.m_area.m_longitude, 151.5);
    EXPECT_EQ(c.m_txDataType, 2);
    sc.ClearLog();
    // An accepted dialog without edits sends no writes, and no queries either, because the first
    // run filled the cache.
    h.Ui().QueueMonitor([](CMonitorData&, CTestUi&) { return true; });
    h.Doc().OnToolMonitor();
    h.RunFor(1000);
    EXPECT_TRUE(Commands(sc).empty());
}

TEST_F(MonitorSim, TheIntervalOnADualPortSC)
{
    CSimulatedSc::Config config;
    config.dualPort = true;
    config.numbered = true;
    SimScRig dual(config);
    // Appointment 1 starts out active, with item 1 in its last field, so that setting an interval
    // has something to switch off.
    dual.sc.Params().Set("B01", "1,+0,0,6,0,0,1,1");
    ASSERT_TRUE(dual.Doc().OpenPort());
    dual.h.RunFor(1000);
    dual.sc.ClearLog();
    dual.Ui().QueueMonitor([](CMonitorData& m, CTestUi&) {
        CIntervalCond i = m.interval;
        i.m_interval = 90;
        i.m_data.SetItem(4, 1);
        PutInterval(m, i);
        CIoTriggerCond io = m.ioTriggers[0];
        io.m_trigger = 1;
        PutIoTrigger(m, 0, io);
        return true;
    });
    dual.Doc().OnToolMonitor();
    dual.h.RunFor(5000);
    const std::vector<std::string> sent = Commands(dual.sc);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], "$QZB05");
    // PutInterval also cleared appointment 1: its last field goes from 1 to 0, and that write
    // precedes the interval's. The trigger travels as "$QZB05" here, where the other test sent
    // "$QZA05".
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 16, sent.end()),
              (std::vector<std::string>{"$QZB01=1,+0,0,6,0,0,1,0", "$QZB02=+0,0,0,0,90,0,1,4", "$QZB05=0,1,1,0",
                                        "$QZS18", "$QZS37"}));
    EXPECT_EQ(CountEvents(dual.sc, "refused"), 0);
    EXPECT_EQ(dual.sc.Params().Value("B02"), "+0,0,0,0,90,0,1,4");
    EXPECT_EQ(dual.sc.Params().Value("B05", 0), "1,1,0");
    EXPECT_FALSE(dual.Doc().GetScParams().m_apptTimes[0].IsActive());
}

} // namespace
