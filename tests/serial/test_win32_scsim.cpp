// The document on the Windows serial device, with its real receive thread
// and real time, and corvane-scsim on the other end of the line: under wine,
// a Linux pseudo-terminal that the wine prefix maps as a COM port
// (tools/wine-scsim-test.sh sets it up and names the port in
// CORVANE_SCSIM_PORT). Connection set-up, a submission with its
// acknowledgment and delivery notifications, and the line going away.

#include "packets/MessagePackets.h"
#include "packets/PacketTypeTable.h"
#include "support/RealTimeHarness.h"
#include "support/SubmitMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Asks the script on the other side to end the simulator.
void AskForHangUp()
{
    std::printf("corvane-test: hang up the line\n");
    std::fflush(stdout);
}

} // namespace

TEST(Win32PortWithTheSimulatedSc, SetUpSubmissionAcknowledgmentAndLostLine)
{
    const char* port = std::getenv("CORVANE_SCSIM_PORT");
    if (!port || !*port)
        GTEST_SKIP() << "no simulated SC on a COM port (run through tools/wine-scsim-test.sh)";

    CRealTimeHarness h;
    CVeltraxDoc& doc = h.Doc();
    h.UseDevice(1, port);
    ASSERT_TRUE(doc.OpenPort()) << h.Ui().MessageTexts();
    ASSERT_EQ(h.Ui().Progresses().size(), 1u);
    EXPECT_EQ(h.Ui().Progresses()[0].title, "Reading SC Status");
    EXPECT_TRUE(h.Ui().Progresses()[0].ok);
    EXPECT_TRUE(h.Ui().Messages().empty()) << h.Ui().MessageTexts();
    EXPECT_TRUE(h.RunUntil([&] { return doc.GetScStatus().IsValid(); }, 5000));
    EXPECT_EQ(doc.GetScStatus().GetSatInView(), 2);
    EXPECT_EQ(doc.GetLampState(), 1);

    SubmitMessage(doc, "Position fix at 12:00");
    ASSERT_EQ(doc.GetLogs().SendRecords().size(), 1u);
    const CSendLog& record = doc.GetLogs().SendRecords()[0];
    EXPECT_TRUE(h.RunUntil([&] { return record.m_accepted; }, 10000)) << "the SC never took the message";
    EXPECT_TRUE(h.RunUntil([&] { return record.m_notified && record.m_origin == 2; }, 10000))
        << "no delivery notification from the recipient";
    EXPECT_EQ(record.m_status, 15);
    EXPECT_TRUE(h.Ui().Messages().empty()) << h.Ui().MessageTexts();

    // The simulator ends: the device is lost, the port closes and says so.
    AskForHangUp();
    EXPECT_TRUE(h.RunUntil([&] { return !doc.GetPort().IsOpen(); }, 10000)) << "the lost line went unnoticed";
    EXPECT_EQ(h.LostNotifications(), 1);
    ASSERT_EQ(h.Ui().Messages().size(), 1u);
    EXPECT_EQ(h.Ui().Messages()[0].text,
              "The serial device " + std::string(port) + " was disconnected.\nThe port has been closed.");
}
