// The document and corvane-scsim on the two sides of a pseudo-terminal, with
// the real receive thread and real time: the connection set-up, one message
// submission followed to its delivery notification, and a second session on
// the same device.

#include "packets/MessagePackets.h"
#include "packets/PacketTypeTable.h"
#include "support/RealTimeHarness.h"
#include "support/SubmitMessage.h"
#include "support/ScsimProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

TEST(ConnectionWithTheSimulatedSc, SetUpSubmissionAndASecondSession)
{
    CScsimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.Start(std::string(CORVANE_BIN_DIR) + "/corvane-scsim",
                          {"--send-delay", "100", "--gwy-delay", "100", "--recipient-delay", "100"}, error))
        << error;

    CRealTimeHarness h;
    CVeltraxDoc& doc = h.Doc();
    h.UseDevice(1, sim.GetDevicePath());
    ASSERT_TRUE(doc.OpenPort()) << h.Ui().MessageTexts();
    ASSERT_EQ(h.Ui().Progresses().size(), 1u);
    EXPECT_EQ(h.Ui().Progresses()[0].title, "Reading SC Status");
    EXPECT_TRUE(h.Ui().Progresses()[0].ok);
    EXPECT_TRUE(h.Ui().Messages().empty()) << h.Ui().MessageTexts();
    // The dialog closes with the acknowledgment of the status request; the
    // Status itself follows.
    EXPECT_TRUE(h.RunUntil([&] { return doc.GetScStatus().IsValid(); }, 5000)) << sim.Output();
    EXPECT_EQ(doc.GetScStatus().GetSatInView(), 2);
    ASSERT_EQ(doc.GetScStatus().GetGwyCount(), 1);
    EXPECT_EQ(doc.GetScStatus().GetGwyId(0), 130);
    EXPECT_EQ(doc.GetLampState(), 1);

    SubmitMessage(doc, "Position fix at 12:00");
    ASSERT_EQ(doc.GetLogs().SendRecords().size(), 1u);
    const CSendLog& record = doc.GetLogs().SendRecords()[0];
    EXPECT_TRUE(h.RunUntil([&] { return record.m_accepted; }, 10000)) << "the SC never took the message";
    // Satellite, then gateway, then recipient: the last one stays.
    EXPECT_TRUE(h.RunUntil([&] { return record.m_notified && record.m_origin == 2; }, 10000))
        << "no delivery notification from the recipient";
    EXPECT_EQ(record.m_status, 15);
    EXPECT_TRUE(h.Ui().Messages().empty()) << h.Ui().MessageTexts();
    // The simulator showed the submission as the decoder does.
    EXPECT_TRUE(sim.WaitForOutput("DTE -> SC: " + GetPacketTypeName(0x06).substr(0, 10), 2000)) << sim.Output();
    EXPECT_NE(sim.Output().find("Position fix at 12:00"), std::string::npos);

    // The line stays usable from one session to the next.
    doc.ClosePort();
    EXPECT_FALSE(doc.GetPort().IsOpen());
    ASSERT_TRUE(doc.OpenPort()) << h.Ui().MessageTexts();
    ASSERT_EQ(h.Ui().Progresses().size(), 2u);
    EXPECT_TRUE(h.Ui().Progresses()[1].ok);
    doc.ClosePort();

    EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

// The simulator stops (its pseudo-terminal goes, and its link with it) and
// another starts on the same link path with a new pseudo-terminal: the
// document waits for the path and sets the connection up again.
TEST(ConnectionWithTheSimulatedSc, LinkThatGoesAndComesBackIsTakenUpAgain)
{
    char dir[] = "/tmp/corvane-relink-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/sc";
    const std::string program = std::string(CORVANE_BIN_DIR) + "/corvane-scsim";
    std::string error;
    auto first = std::make_unique<CScsimProcess>();
    ASSERT_TRUE(first->Start(program, {"--link", link}, error)) << error;

    CRealTimeHarness h;
    CVeltraxDoc& doc = h.Doc();
    h.UseDevice(1, link);
    h.SetReconnect(1, true);
    ASSERT_TRUE(doc.OpenPort()) << h.Ui().MessageTexts();
    ASSERT_TRUE(h.RunUntil([&] { return doc.GetScStatus().IsValid(); }, 5000)) << first->Output();

    EXPECT_EQ(first->Stop(SIGTERM), 0);
    first.reset();
    ASSERT_TRUE(h.RunUntil([&] { return doc.IsWaitingForDevice(); }, 5000)) << h.Ui().MessageTexts();
    EXPECT_EQ(h.Ui().CountMessages("The serial device " + link + " was disconnected.\nThe port has been closed."), 1);
    EXPECT_EQ(doc.GetStatusPaneText(), "Waiting for " + link);
    h.RunFor(1500); // nothing there yet: the waiting goes on quietly
    EXPECT_TRUE(doc.IsWaitingForDevice());
    EXPECT_EQ(h.Ui().Messages().size(), 1u) << h.Ui().MessageTexts();

    CScsimProcess second;
    ASSERT_TRUE(second.Start(program, {"--link", link}, error)) << error;
    ASSERT_TRUE(h.RunUntil([&] { return doc.GetPort().IsOpen() && doc.GetScStatus().IsValid(); }, 10000))
        << h.Ui().MessageTexts() << second.Output();
    EXPECT_FALSE(doc.IsWaitingForDevice());
    EXPECT_EQ(h.Ui().Progresses().size(), 2u);
    EXPECT_EQ(h.Ui().Progresses().back().title, "Reading SC Status");
    EXPECT_EQ(doc.GetPort().GetDeviceName(), link);
    doc.ClosePort();
    EXPECT_EQ(second.Stop(SIGTERM), 0);
    ::rmdir(dir);
}

} // namespace
