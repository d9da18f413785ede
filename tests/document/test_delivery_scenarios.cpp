// Never sent twice, never lost: each row plays one way the link, the line or
// the user can get in the way of a submission, against the simulated SC on
// the virtual clock, and checks what the SC ended up taking (each submission
// exactly once), what the Send Log shows and that whole frames after a stray
// byte still arrive.

#include "document/VeltraxDoc.h"
#include "monitor/MonitorData.h"
#include "packets/ReportPackets.h"
#include "params/ParamSheetData.h"
#include "support/DeliveryRig.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace {

struct Rig : DeliveryRig {
    explicit Rig(const CSimulatedSc::Config& config) : DeliveryRig(config) {}
};

CSimulatedSc::Config Numbered() { return NumberedSc(); }

struct Scenario {
    const char* name;
    CSimulatedSc::Config config;
    std::function<void(Rig&)> play;
    std::vector<uint8_t> taken;             // the tags the SC took, each once
    std::vector<std::string> sendLog;       // "accepted", or the column's text
    int receiveLog = 0;                     // messages filed
};

void Settle(Rig& r) { r.h.RunFor(120000); }

const Scenario kScenarios[] = {
    {"lost acknowledgment, unnumbered", {},
     [](Rig& r) {
         r.sc.LoseAcks(1);
         r.SubmitReport(1);
         Settle(r);
         r.Reconnect();
         Settle(r);
     },
     {1}, {"accepted"}},
    {"lost acknowledgment, numbered: code 7 accepts", Numbered(),
     [](Rig& r) {
         r.sc.LoseAcks(1);
         r.SubmitReport(1);
         Settle(r);
         EXPECT_GE(CountEvents(r.sc, "repeated packet"), 1);
         r.Reconnect();
         Settle(r);
     },
     {1}, {"accepted"}},
    {"number reuse after Setting Mha_ref_num", {},
     [](Rig& r) {
         // The first is dropped after six transmissions.
         r.SubmitReport(1, [&r] { r.sc.IgnoreDtePackets(6); });
         Settle(r);
         EXPECT_EQ(r.Ui().CountMessages("Error!! Retry Failed"), 1);
         r.Ui().QueueMhaRefNum(0);
         r.Doc().OnSettingMhaRefNum();
         r.SubmitReport(2);  // number 0 again
         Settle(r);
         r.Reconnect();  // the first goes again, once
         Settle(r);
         r.Reconnect();
         Settle(r);
     },
     {2, 1}, {"accepted", "accepted"}},
    {"number reuse after 255 submissions", {},
     [](Rig& r) {
         r.SubmitReport(1, [&r] { r.sc.IgnoreDtePackets(6); });
         Settle(r);
         for (int i = 0; i < 254; ++i)  // the numbers of 254 further submissions
             r.Doc().NextMhaRefNum();
         ASSERT_EQ(r.Doc().PeekMhaRefNum(), 0);
         r.SubmitReport(2);
         Settle(r);
         r.Reconnect();
         Settle(r);
     },
     {2, 1}, {"accepted", "accepted"}},
    {"refused with code 3: marked and never requeued", {},
     [](Rig& r) {
         // A report with a field out of range: the SC answers code 3.
         const uint8_t ref = r.Doc().NextMhaRefNum();
         const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
         auto report = std::make_unique<CIbReportPkt>(0x85, 0x08, 0, 0, 4, 1, ref, data);
         report->SetByte(6, 0xEE);
         report->SetChecksum();
         r.Doc().QueueAndRecord(std::move(report), ref, 4);
         Settle(r);
         EXPECT_EQ(r.Ui().CountMessages("Invalid parameter"), 1);
         r.Reconnect();
         Settle(r);
     },
     {}, {"Refused"}},
    {"unplugged inside the Report dialog", {},
     [](Rig& r) {
         r.Ui().QueueReport([&r](ComposedReport& report, CTestUi&) {
             report.userData = {1, 2, 3, 4, 5, 6};
             r.Doc().ClosePort();
             return true;
         });
         r.Doc().OnMailReport();
         EXPECT_EQ(r.Ui().CountMessages(kConnectionEndedText), 1);
         ASSERT_TRUE(r.Connect());
         Settle(r);
     },
     {}, {}},
    {"an SC that echoes every byte", {},
     [](Rig& r) {
         r.sc.SetEcho(true);
         r.SubmitReport(1);
         r.SubmitReport(2);
         Settle(r);
         r.Reconnect();
         Settle(r);
     },
     {1, 2}, {"accepted", "accepted"}},
    {"an SC answering code 2 to everything", {},
     [](Rig& r) {
         r.SubmitReport(1, [&r] { r.sc.AnswerInvalidChecksumAlways(true); });
         Settle(r);
         EXPECT_GE(r.Ui().CountMessages("Error!! Retry Failed"), 1);
         EXPECT_FALSE(r.Doc().GetLogs().SendRecords()[0].m_accepted);
         // Six transmissions of the report, not thousands.
         int reports = 0;
         for (const ScLogEntry& e : r.sc.Log())
             reports += e.kind == ScLogEntry::Kind::Received && e.bytes.size() > 1 && e.bytes[1] == 0x08;
         EXPECT_EQ(reports, 6);
         r.sc.AnswerInvalidChecksumAlways(false);
         r.Reconnect();
         Settle(r);
     },
     {1}, {"accepted"}},
    {"a stray start byte and a long length field among whole frames", {},
     [](Rig& r) {
         ScObMessage m;
         r.sc.WriteRaw({0x05});
         r.sc.DeliverMessage(m);
         r.sc.DeliverMessage(m);
         Settle(r);
         r.sc.WriteRaw({0x06, 0x0D, 0xFF, 0xFF});
         r.sc.DeliverMessage(m);
         r.sc.DeliverMessage(m);
         r.SubmitReport(1);
         Settle(r);
     },
     {1}, {"accepted"}, 4},
};

class DeliveryScenarios : public ::testing::TestWithParam<Scenario> {};

TEST_P(DeliveryScenarios, EachSubmissionIsTakenExactlyOnce)
{
    const Scenario& s = GetParam();
    Rig r(s.config);
    ASSERT_TRUE(r.Connect());
    s.play(r);
    EXPECT_EQ(r.TakenTags(), s.taken);
    EXPECT_EQ(r.ReceiveAckColumn(), s.sendLog);
    EXPECT_EQ(r.Doc().GetLogs().Count(kReceiveLog), static_cast<size_t>(s.receiveLog));
}

std::string ScenarioName(const ::testing::TestParamInfo<Scenario>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Link, DeliveryScenarios, ::testing::ValuesIn(kScenarios), ScenarioName);

// The parameter and monitor flows: the port goes while their dialog is open,
// or a query of their read phase is held with "Buffer unavailable".
struct FlowRig : Rig {
    FlowRig() : Rig({}) {}
    int SettingsTaken() const { return CountEvents(sc, "setting"); }
};

TEST(FlowScenarios, UnpluggedInsideTheParameterAndMonitorDialogsNothingIsSent)
{
    FlowRig r;
    ASSERT_TRUE(r.Connect());
    const std::string gwyBefore = r.sc.Params().Value("S01");
    r.Ui().QueueParamSheet([&r](CParamSheetData& sheet, CTestUi&) {
        sheet.satellite.desiredGwyId = 77;
        r.Doc().ClosePort();
        return true;
    });
    r.Doc().OnToolParameterSettings();
    ASSERT_TRUE(r.Connect());
    Settle(r);
    EXPECT_EQ(r.sc.Params().Value("S01"), gwyBefore);

    r.Ui().QueueMonitor([&r](CMonitorData& monitor, CTestUi&) {
        monitor.fixedMessage = "CHANGED";
        r.Doc().ClosePort();
        return true;
    });
    r.Doc().OnToolMonitor();
    ASSERT_TRUE(r.Connect());
    Settle(r);
    EXPECT_NE(r.sc.Params().Value("M01"), "CHANGED");
    EXPECT_EQ(r.Ui().CountMessages(kConnectionEndedText), 2);
}

TEST(FlowScenarios, AHeldQueryHoldsTheDialogUntilItIsAnswered)
{
    FlowRig r;
    r.sc.Params().Set("S01", "42");
    r.sc.Params().Set("S25", "1");
    ASSERT_TRUE(r.Connect());

    // The first query of the read phase is held; the sheet opens only once
    // the SC has answered it, and an unchanged sheet writes nothing.
    bool heldWhenShown = true;
    r.Ui().QueueParamSheet([&](CParamSheetData&, CTestUi&) {
        heldWhenShown = !r.Doc().GetHoldList().empty();
        return true;
    });
    r.sc.AnswerBufferUnavailable(1);
    r.Doc().OnToolParameterSettings();
    ASSERT_EQ(r.Ui().ParamSheetsShown().size(), 1u);
    EXPECT_FALSE(heldWhenShown);
    EXPECT_EQ(r.Ui().ParamSheetsShown()[0].satellite.desiredGwyId, 42);
    EXPECT_TRUE(r.Doc().GetSendQueue().empty() || r.Doc().GetSendQueue().front()->GetType() != 0x71);

    heldWhenShown = true;
    r.Ui().QueueMonitor([&](CMonitorData&, CTestUi&) {
        heldWhenShown = !r.Doc().GetHoldList().empty();
        return true;
    });
    r.sc.AnswerBufferUnavailable(1);
    r.Doc().OnToolMonitor();
    ASSERT_EQ(r.Ui().MonitorsShown().size(), 1u);
    EXPECT_FALSE(heldWhenShown);
    EXPECT_EQ(r.Ui().MonitorsShown()[0].gpsInfoFormat, 1);
    EXPECT_EQ(r.sc.Params().Value("S01"), "42");
}

} // namespace
