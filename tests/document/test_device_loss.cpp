// A device that goes away while the connection runs, and comes back; an SC
// that falls silent: on the in-memory line and the virtual clock.

#include "document/VeltraxDoc.h"

#include "support/DocHarness.h"
#include "support/ScriptedSc.h"

#include <gtest/gtest.h>

namespace {

const char kLostText[] = "The serial device COM1 was disconnected.\nThe port has been closed.";

struct DeviceLoss : ::testing::Test {
    CDocHarness h;
    CScriptedSc sc{h.Far()};

    CVeltraxDoc& Doc() { return h.Doc(); }
    CTestUi& Ui() { return h.Ui(); }

    void Connect()
    {
        ASSERT_TRUE(Doc().OpenPort());
        h.Pump();
        ASSERT_EQ(Doc().GetStatusPaneText(), "Sat 2     Gwy   1  12      Status Idle");
    }
};

TEST_F(DeviceLoss, UnplugDuringTheSetUpDialogClosesThePortAndSaysSoOnce)
{
    Ui().SetProgressPatience(60000);
    bool unplugged = false;
    h.Far().SetResponder([&](const Bytes&) {
        if (!unplugged) {
            unplugged = true;
            h.Line().Unplug();
        }
    });
    Doc().OpenPort();
    EXPECT_TRUE(unplugged);
    EXPECT_EQ(Ui().CountMessages(kLostText), 1);
    // The dialog ended with its device, without a word more.
    ASSERT_EQ(Ui().Progresses().size(), 1u);
    EXPECT_FALSE(Ui().Progresses()[0].ok);
    EXPECT_EQ(Ui().Messages().size(), 1u);
    EXPECT_FALSE(Doc().GetPort().IsOpen());
    EXPECT_FALSE(Doc().IsWaitingForDevice()); // not asked for by this device
    EXPECT_FALSE(Ui().IsTimerRunning(kReconnectTimer));
    EXPECT_EQ(Doc().GetStatusPaneText(), "Disconnect");

    // While unplugged the device cannot be opened; plugged in, it can.
    EXPECT_FALSE(Doc().OpenPort());
    h.Line().Replug();
    h.Far().SetResponder(nullptr);
    CScriptedSc again{h.Far()};
    EXPECT_TRUE(Doc().OpenPort());
}

TEST_F(DeviceLoss, DeviceThatComesBackIsTakenUpAgain)
{
    h.Line().SetReconnectsWhenBack(true);
    Connect();
    h.Line().Unplug();
    h.Pump();
    EXPECT_EQ(Ui().CountMessages(kLostText), 1);
    EXPECT_FALSE(Doc().GetPort().IsOpen());
    EXPECT_TRUE(Doc().IsWaitingForDevice());
    EXPECT_EQ(Doc().GetStatusPaneText(), "Waiting for COM1");
    EXPECT_STREQ(Doc().GetPortToggleText(), "&Port Close");

    // Still away after a minute: the waiting goes on, quietly.
    h.RunFor(60000);
    EXPECT_TRUE(Doc().IsWaitingForDevice());
    EXPECT_EQ(Ui().Messages().size(), 1u);

    h.Line().Replug();
    const size_t progressesBefore = Ui().Progresses().size();
    ASSERT_TRUE(h.RunUntil([&] { return Doc().GetPort().IsOpen(); }, 1500));
    EXPECT_FALSE(Doc().IsWaitingForDevice());
    EXPECT_FALSE(Ui().IsTimerRunning(kReconnectTimer));
    // Set up as at Port Open.
    ASSERT_EQ(Ui().Progresses().size(), progressesBefore + 1);
    EXPECT_EQ(Ui().Progresses().back().title, "Reading SC Status");
    h.Pump();
    EXPECT_EQ(Doc().GetStatusPaneText(), "Sat 2     Gwy   1  12      Status Idle");
    EXPECT_TRUE(Ui().IsTimerRunning(kPollTimer));
}

TEST_F(DeviceLoss, DeviceBackRightAfterALossDuringSetUpIsTakenUpAgain)
{
    h.Line().SetReconnectsWhenBack(true);
    Ui().SetProgressPatience(600000); // nobody there to cancel
    bool unplugged = false;
    h.Far().SetResponder([&](const Bytes&) {
        if (!unplugged) {
            unplugged = true;
            h.Line().Unplug();
            h.Line().Replug(); // back at once
        }
    });
    Doc().OpenPort(); // the first set-up ends with its device
    EXPECT_EQ(Ui().CountMessages(kLostText), 1);
    EXPECT_EQ(Ui().CountMessages("Fail to read SC Status\nTry again"), 0);
    ASSERT_EQ(Ui().Progresses().size(), 1u);
    EXPECT_FALSE(Ui().Progresses()[0].ok);
    EXPECT_LT(h.Now(), 1000u); // it did not wait for anybody
    // The device is taken up again, with a set-up of its own.
    h.Far().SetResponder(nullptr);
    CScriptedSc again{h.Far()};
    ASSERT_TRUE(h.RunUntil([&] { return Doc().GetPort().IsOpen() && !Ui().IsProgressOpen(); }, 5000));
    ASSERT_EQ(Ui().Progresses().size(), 2u);
    EXPECT_TRUE(Ui().Progresses()[1].ok);
    EXPECT_FALSE(Doc().IsWaitingForDevice());
    EXPECT_EQ(Ui().Messages().size(), 1u);
}

TEST_F(DeviceLoss, PortCloseEndsTheWaiting)
{
    h.Line().SetReconnectsWhenBack(true);
    Connect();
    h.Line().Unplug();
    h.Pump();
    ASSERT_TRUE(Doc().IsWaitingForDevice());
    Doc().TogglePort();
    EXPECT_FALSE(Doc().IsWaitingForDevice());
    EXPECT_FALSE(Ui().IsTimerRunning(kReconnectTimer));
    EXPECT_EQ(Doc().GetStatusPaneText(), "Disconnect");
    EXPECT_STREQ(Doc().GetPortToggleText(), "&Port Open");
    h.Line().Replug();
    h.RunFor(5000);
    EXPECT_FALSE(Doc().GetPort().IsOpen());

    // A new document ends it too.
    Doc().TogglePort();
    ASSERT_TRUE(Doc().GetPort().IsOpen());
    h.Pump();
    h.Line().Unplug();
    h.Pump();
    ASSERT_TRUE(Doc().IsWaitingForDevice());
    EXPECT_TRUE(Doc().ConfirmDisconnect());
    EXPECT_FALSE(Doc().IsWaitingForDevice());
}

TEST_F(DeviceLoss, SilentScShowsNoAnswerInsteadOfItsLastStatus)
{
    Connect();
    h.Far().SetResponder(nullptr); // the SC stops answering
    Doc().OnPollTimer();
    ASSERT_TRUE(h.RunUntil([&] { return Ui().CountMessages("Error!! Retry Failed") == 1; }, 60000));
    EXPECT_EQ(Doc().GetStatusPaneText(), "Sat 2     Gwy   1  12      Status No answer");
    // Heard again: current once more.
    CScriptedSc again{h.Far()};
    ASSERT_TRUE(h.RunUntil([&] { return Doc().GetStatusPaneText() == "Sat 2     Gwy   1  12      Status Idle"; },
                           30000));
}

TEST_F(DeviceLoss, ReadingScStatusSaysWhatItWaitsFor)
{
    h.Far().SetResponder(nullptr);
    Ui().SetProgressPatience(6000);
    Doc().OpenPort();
    ASSERT_EQ(Ui().Progresses().size(), 1u);
    const std::vector<std::string>& details = Ui().Progresses()[0].details;
    ASSERT_GE(details.size(), 2u);
    EXPECT_EQ(details[0], "Waiting for the SC to acknowledge (Q)Function Command $QZS43, transmission 1 of 6");
    EXPECT_EQ(details[1], "Waiting for the SC to acknowledge (Q)Function Command $QZS43, transmission 2 of 6");
}

} // namespace
