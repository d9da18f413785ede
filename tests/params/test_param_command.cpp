// Tool > Parameter Settings against a scripted SC: the read phase once per
// connection, the sheet, the write phase on the wire, and the SC's answers
// as the only source of the cache.

#include "document/VeltraxDoc.h"
#include "packets/ReportPackets.h"
#include "params/ParamFlow.h"
#include "support/AnsweringScTest.h"
#include "support/DocTestAccess.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

const Strings kDefaults = {"S01", "S02", "S03", "S04", "S05", "S06", "S07", "S08"};
const Strings kParams = {"S43", "S53", "S45", "S46", "S47", "S48", "S37", "S39", "S40",
                         "S63", "S18", "S24", "S21", "S23", "S52", "S66", "S67", "S70",
                         "S68", "S69", "S14", "S71", "S72", "S84", "S85", "S50"};

Strings Concat(Strings a, const Strings& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct ParamCommand : AnsweringScTest {
    void SetUp() override
    {
        sc.SetValue("S01", "99");
        sc.SetValue("S07", "0,2");
        sc.SetValue("S43", "3,1,2,7");
        sc.SetValue("S23", "+35.5000,-139.2500");
        sc.SetValue("S85", "1,2,3,4,5,6,7,8,9,10,11,12");
        sc.answers["S71"] = "QZS71=AB12\r";
    }
    // The set-up's frames are forgotten too.
    void Connect()
    {
        AnsweringScTest::Connect();
        h.Far().Clear();
    }
    // Runs the command; sheet is the user's work on the sheet (nullptr:
    // Cancel).
    void Run(std::function<bool(CParamSheetData&, CTestUi&)> sheet)
    {
        if (sheet)
            Ui().QueueParamSheet(std::move(sheet));
        Doc().OnToolParameterSettings();
        h.Pump();
    }
    static bool Ok(CParamSheetData&, CTestUi&) { return true; }
    size_t Progresses() { return Ui().Progresses().size(); }
};

TEST_F(ParamCommand, FirstRunReadsDefaultsAndParametersThenTheCache)
{
    Connect();
    Run(Ok);
    EXPECT_EQ(sc.queries, Concat(kDefaults, kParams));
    EXPECT_EQ(sc.statusRequests, 1);
    // The status request came last, after every answer.
    EXPECT_EQ(sc.types.back(), 0x03);
    ASSERT_EQ(Ui().Progresses().size(), 2u);
    const CTestUi::Progress& p = Ui().Progresses()[1];
    EXPECT_EQ(p.title, "Reading Parameter");
    EXPECT_EQ(p.total, 35);
    EXPECT_EQ(p.steps, 35);
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(Cache().m_defaultsRead);
    EXPECT_TRUE(Cache().m_paramsRead);

    // The sheet opened on the answers.
    ASSERT_EQ(Ui().ParamSheetsShown().size(), 1u);
    const CParamSheetData& s = Ui().ParamSheetsShown()[0];
    EXPECT_EQ(s.satellite.desiredGwyId, 99);
    EXPECT_EQ(s.defaults.bodyType, 0x20);
    EXPECT_EQ(s.serial.ports[0].ToText(), "3,1,2,7");
    EXPECT_EQ(s.position.latitude, 35.5);
    EXPECT_EQ(s.satellite.setupId, "AB12");
    EXPECT_EQ(s.satellite.roamingGwy[11], 12);
    EXPECT_FALSE(s.hasUserAppPage);
    // Nothing changed: nothing written.
    EXPECT_TRUE(sc.settings.empty());
    EXPECT_TRUE(Doc().GetSendQueue().empty());

    // Within the connection the cache is shown at once.
    sc.ClearRecords();
    Run(Ok);
    EXPECT_TRUE(sc.commands.empty());
    EXPECT_EQ(sc.statusRequests, 0);
    EXPECT_EQ(Progresses(), 2u);
    EXPECT_EQ(Ui().ParamSheetsShown().size(), 2u);
}

TEST_F(ParamCommand, DefaultsAlreadyReadLeavesTheParameterQueries)
{
    Connect();
    // As if a Mail command had read S01 ... S08 on this connection.
    CDocTestAccess::ScParams(Doc()).m_defaultsRead = true;
    Run(nullptr);
    EXPECT_EQ(sc.queries, kParams);
    EXPECT_EQ(Ui().Progresses().back().total, 27);
    EXPECT_TRUE(Cache().m_paramsRead);
}

TEST_F(ParamCommand, ProgressTotalCountsPacketsAlreadyWaiting)
{
    Connect();
    sc.silent = true;
    const uint8_t data[] = {'h', 'i'};
    CDocTestAccess::SendQueue(Doc()).push_back(std::make_unique<CGGramPkt>(0x85, 0x0A, 130, 5, 1, data, 2));
    Doc().SendNextPacket(false);
    Ui().SetProgressPatience(20000);
    Run(nullptr);
    ASSERT_EQ(Progresses(), 2u);
    EXPECT_EQ(Ui().Progresses()[1].total, 1 + 34 + 1);
    EXPECT_FALSE(Ui().Progresses()[1].ok);
    // Cancel: everything waiting is gone, the mail packet included, and no
    // sheet was shown.
    EXPECT_TRUE(Doc().GetSendQueue().empty());
    EXPECT_TRUE(Ui().ParamSheetsShown().empty());
    EXPECT_FALSE(Cache().m_defaultsRead);
    EXPECT_FALSE(Cache().m_paramsRead);

    // The next run reads again.
    sc.silent = false;
    sc.ClearRecords();
    Ui().SetProgressPatience(10 * 60 * 1000);
    Run(Ok);
    EXPECT_EQ(sc.queries, Concat(kDefaults, kParams));
    EXPECT_EQ(Ui().ParamSheetsShown().size(), 1u);
}

TEST_F(ParamCommand, ChangedFieldsGoOutAsSettingsAndLeaveTheCacheAlone)
{
    Connect();
    Run([](CParamSheetData& s, CTestUi&) {
        s.position.posEnabled = 0;
        s.position.latitude = 10.125;
        s.satellite.roamingGwy[2] = 17;
        s.satellite.desiredGwyId = 7;
        return true;
    });
    EXPECT_EQ(sc.settings, (Strings{"QZS01=7", "QZS18=0", "QZS24=0", "QZS23=10.1250,-139.2500", "QZS85=2,17"}));
    // No progress dialog and no further queries for the write phase.
    EXPECT_EQ(Progresses(), 2u);
    EXPECT_EQ(sc.queries.size(), 34u);
    EXPECT_TRUE(Doc().GetSendQueue().empty());
    // The SC did not confirm: the cache still holds what it answered.
    EXPECT_EQ(Cache().m_desiredGwyId, 99);
    EXPECT_EQ(Cache().m_posEnabled, 1);
    EXPECT_EQ(Cache().m_roamingGwy[2], 3);
}

TEST_F(ParamCommand, AnSCThatConfirmsUpdatesTheCacheThroughItsAnswers)
{
    Connect();
    sc.echoSettings = true;
    Run([](CParamSheetData& s, CTestUi&) {
        s.satellite.desiredGwyId = 7;
        s.queue.queueSplit = 2;
        return true;
    });
    EXPECT_EQ(sc.settings, (Strings{"QZS01=7", "QZS48=2"}));
    EXPECT_EQ(Cache().m_desiredGwyId, 7);
    EXPECT_EQ(Cache().m_queueSplit, 2);
}

TEST_F(ParamCommand, AnswersDuringTheSheetAreComparedAtClose)
{
    Connect();
    Run([this](CParamSheetData& s, CTestUi&) {
        // The SC reports a new gateway while the sheet is open; the user
        // set the same value: nothing to write.
        h.Far().Send(FunctionAnswerFrame(0, "QZS01=42\r\n"));
        h.Pump();
        s.satellite.desiredGwyId = 42;
        return true;
    });
    EXPECT_EQ(Cache().m_desiredGwyId, 42);
    EXPECT_TRUE(sc.settings.empty());
}

TEST_F(ParamCommand, CancelledSheetWritesNothing)
{
    Connect();
    Run([](CParamSheetData& s, CTestUi&) {
        s.satellite.desiredGwyId = 7;
        return false;
    });
    EXPECT_TRUE(sc.settings.empty());
}

TEST_F(ParamCommand, RomX2C1IsWarnedBeforeTheSheetAndNothingIsWritten)
{
    sc.banner = "ROM Ver. : X2C1\r\nUSER APPL: TRACKER\r\n";
    Connect();
    // The banner itself brought the feature warning, without an icon.
    ASSERT_EQ(Ui().CountMessages(kVersionWarningText), 1);
    EXPECT_EQ(Ui().Messages()[0].icon, MsgIcon::None);
    int messagesAtSheet = -1;
    Run([&](CParamSheetData& s, CTestUi& ui) {
        messagesAtSheet = ui.CountMessages(kUnsupportedVersionText);
        s.satellite.desiredGwyId = 7;
        return true;
    });
    EXPECT_EQ(messagesAtSheet, 1);
    EXPECT_EQ(Ui().Messages().back().icon, MsgIcon::None);
    EXPECT_TRUE(Ui().ParamSheetsShown()[0].hasUserAppPage);
    EXPECT_TRUE(sc.settings.empty());
    EXPECT_TRUE(Doc().GetSendQueue().empty());
}

TEST_F(ParamCommand, DualPortSCIsNumberedAndGetsItsSecondPort)
{
    sc.SetValue("S43", "4,2,1,8/4,2,1,8");
    Connect();
    EXPECT_TRUE(Cache().m_dualPort);
    EXPECT_TRUE(Doc().GetLinkState().IsSequenced());
    Run([](CParamSheetData& s, CTestUi&) {
        s.serial.ports[1].m_baud = 5;
        s.position.posSource = 2;
        return true;
    });
    EXPECT_EQ(sc.settings, Strings{"QZS43=5,2,1,8,1"});
    // Every packet went out numbered.
    ASSERT_FALSE(h.Far().Packets().empty());
    for (const Bytes& f : h.Far().Packets())
        EXPECT_EQ(f[0], 0x86);
}

TEST_F(ParamCommand, EveryConnectionStartsFromTheDefaults)
{
    Connect();
    Run(Ok);
    ASSERT_EQ(Cache().m_desiredGwyId, 99);
    Doc().ClosePort();
    sc.answers.erase("S01");
    Connect();
    EXPECT_EQ(Cache().m_desiredGwyId, 130);
    EXPECT_FALSE(Cache().m_defaultsRead);
    EXPECT_FALSE(Cache().m_paramsRead);
    Run(Ok);
    EXPECT_EQ(sc.queries.size(), 34u);
}

TEST_F(ParamCommand, NotAvailableWithoutAConnection)
{
    Doc().OnToolParameterSettings();
    EXPECT_TRUE(Ui().Progresses().empty());
    Connect();
    Ui().SetViewMode(kViewTerminal);
    Doc().OnToolParameterSettings();
    EXPECT_TRUE(sc.commands.empty());
    EXPECT_EQ(Progresses(), 1u);
    EXPECT_TRUE(Ui().ParamSheetsShown().empty());
}

} // namespace
