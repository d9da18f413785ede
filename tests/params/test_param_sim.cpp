// Tool > Parameter Settings against the simulated SC: every query answered,
// every setting taken, and the SC's confirmations as the cache's source.

#include "document/VeltraxDoc.h"
#include "params/ParamFlow.h"
#include "support/SimScRig.h"

#include <gtest/gtest.h>

namespace {

using ParamSim = SimScTest;

TEST_F(ParamSim, EveryRowIsWrittenTakenAndConfirmed)
{
    ASSERT_TRUE(Doc().OpenPort());
    // Lets the exchange that belongs to the connection finish first. It shows a progress dialog of
    // its own, which is why two are expected after the command.
    h.RunFor(1000);
    // The edit has to be queued before the command, since it is run when the sheet opens, after
    // the read phase. Each value must differ from what the simulated SC holds, or its row would
    // not be written and the count of stored settings below would fall short.
    Ui().QueueParamSheet([](CParamSheetData& s, CTestUi&) {
        s.defaults.polled = 1;
        s.defaults.priority = 3;
        s.defaults.reportOrInd = 3;
        s.defaults.messageOrInd = 15;
        s.defaults.ackLevel = 0;
        s.defaults.bodyType = 0x20;
        s.defaults.servType = 10;
        s.serial.ports[0].m_baud = 5;
        s.serial.rtsNormal = 0;
        s.queue.ibOverwrite = 1;
        s.queue.obOverwrite = 1;
        s.queue.requeue = 0;
        s.queue.queueSplit = 2;
        s.power.powerDown = 0;
        s.power.powerDownMinutes = 600;
        s.power.powerSave = 1;
        s.power.timeWindow.m_on = 1;
        // Zone 41 is 18 half hours above zone 23, which is +0,0, so the SC must end up with +9,0
        // in S63.
        s.power.timeWindow.m_zone = 41;
        s.power.timeWindow.m_startHour = 8;
        s.power.timeWindow.m_endHour = 17;
        s.power.timeWindow.m_endMinute = 30;
        s.position.posEnabled = 0;
        s.position.posSource = 2;
        s.position.latitude = -12.5;
        s.position.longitude = 100.25;
        s.position.gpsDatum = 100;
        s.userApp.releaseDoppler = 1;
        s.userApp.atPowerOn = 1;
        s.userApp.debug = 1;
        s.userApp.dteManager = 1;
        s.userApp.satManager = 2;
        s.satellite.desiredGwyId = 7;
        s.satellite.gwySearchMode = 4;
        s.satellite.pinCode = 9999;
        s.satellite.setupId = "Z9Z9";
        s.satellite.roamingMode = 1;
        s.satellite.remoteSetResponse = 1;
        s.satellite.roamingGwy[2] = 17;
        s.satellite.roamingGwy[11] = 255;
        return true;
    });
    Doc().OnToolParameterSettings();
    h.RunFor(5000);

    // The read: 34 queries and the status request, all answered.
    ASSERT_EQ(Ui().Progresses().size(), 2u);
    EXPECT_EQ(Ui().Progresses()[1].total, 35);
    EXPECT_TRUE(Ui().Progresses()[1].ok);
    EXPECT_EQ(CountEvents(sc, "query of unknown parameter"), 0);
    // The sheet showed what the SC holds.
    const CParamSheetData& seed = Ui().ParamSheetsShown()[0];
    EXPECT_EQ(seed.defaults.bodyType, 0x50);
    EXPECT_EQ(seed.satellite.setupId, "SC01");
    EXPECT_EQ(seed.position.latitude, 35.6812);
    EXPECT_EQ(seed.serial.ports[0].ToText(), "4,2,1,8");

    // The write: every setting taken.
    EXPECT_EQ(CountEvents(sc, "refused"), 0);
    // The 39 edits make 35 settings: five of them share the one S63, the two coordinates share
    // S23, and switching positioning off writes both S18 and S24.
    EXPECT_EQ(CountEvents(sc, "stored"), 35);
    const CScParamStore& p = sc.Params();
    EXPECT_EQ(p.Value("S07"), "0,2");
    EXPECT_EQ(p.Value("S43"), "5,2,1,8");
    EXPECT_EQ(p.Value("S63"), "1,+9,0,8,0,17,30");
    EXPECT_EQ(p.Value("S18"), "0");
    EXPECT_EQ(p.Value("S24"), "0");
    // Entry 2 of the source list goes out as 4, not as 2.
    EXPECT_EQ(p.Value("S21"), "4");
    // Settings carry no plus sign, yet the SC's stored value has one, so the comparison is with
    // the SC's own form of the text and not with what was sent.
    EXPECT_EQ(p.Value("S23"), "-12.5000,+100.2500");
    EXPECT_EQ(p.Value("S50"), "9999");
    EXPECT_EQ(p.Value("S71"), "Z9Z9");
    EXPECT_EQ(p.Value("S85", 2), "17");
    EXPECT_EQ(p.Value("S85", 11), "255");
    EXPECT_TRUE(Doc().GetSendQueue().empty());

    // The SC confirmed each value: the cache holds them, and the next sheet
    // opens on them with nothing to write.
    EXPECT_EQ(Cache().m_desiredGwyId, 7);
    EXPECT_EQ(Cache().m_defMsgBodyType, 0x20);
    EXPECT_EQ(Cache().m_latitude, -12.5);
    EXPECT_EQ(Cache().m_setupId, "Z9Z9");
    EXPECT_EQ(Cache().m_posSource, 2);
    EXPECT_EQ(Cache().m_roamingGwy[2], 17);
    // Empties the log, so that the count of stored settings below covers only the second run.
    sc.ClearLog();
    Ui().QueueParamSheet([](CParamSheetData&, CTestUi&) { return true; });
    Doc().OnToolParameterSettings();
    h.RunFor(1000);
    // Still two dialogs: the parameters were read on this connection, so the command opens the
    // sheet without a new read phase.
    EXPECT_EQ(Ui().Progresses().size(), 2u);
    EXPECT_EQ(CountEvents(sc, "stored"), 0);
}

TEST_F(ParamSim, DualPortSCTakesItsSecondPort)
{
    // Whether the SC numbers its packets from the start or follows the DTE
    // into numbered mode once the port answer has switched it over.
    for (bool numberedFromStart : {true, false}) {
        SCOPED_TRACE(numberedFromStart ? "numbered from the start" : "follows the DTE");
        CSimulatedSc::Config config;
        config.dualPort = true;
        config.numbered = numberedFromStart;
        // Each turn has its own SC and connection, apart from the fixture's, so numbering reached
        // in the first turn cannot carry over into the second.
        SimScRig dual(config);
        ASSERT_TRUE(dual.Doc().OpenPort());
        // Expected in both turns as soon as the port is open, because the answer about two ports
        // is part of connecting.
        EXPECT_TRUE(dual.Doc().GetLinkState().IsSequenced());
        dual.Ui().QueueParamSheet([](CParamSheetData& s, CTestUi&) {
            s.serial.ports[1].m_baud = 2;
            s.serial.ports[1].m_dataBits = 7;
            return true;
        });
        dual.Doc().OnToolParameterSettings();
        dual.h.RunFor(5000);
        ASSERT_FALSE(dual.Ui().Progresses().empty());
        EXPECT_TRUE(dual.Ui().Progresses().back().ok);
        // In the second turn the SC began without numbers, so this holds only if it followed the
        // DTE.
        EXPECT_TRUE(dual.sc.IsNumbered());
        EXPECT_EQ(dual.sc.Params().Value("S43", 1), "2,2,1,7");
        // The main port must keep its values: a setting without the closing port number would have
        // landed here.
        EXPECT_EQ(dual.sc.Params().Value("S43", 0), "4,2,1,8");
        // The cache changes through the SC's answers alone, so this value shows that the
        // confirmation for the second port was read into the second entry.
        EXPECT_EQ(dual.Doc().GetScParams().m_serial[1].ToText(), "2,2,1,7");
        EXPECT_EQ(CountEvents(dual.sc, "refused"), 0);
        EXPECT_TRUE(dual.Ui().Messages().empty());
    }
}

} // namespace
