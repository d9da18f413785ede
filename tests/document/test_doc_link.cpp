// The document's side of the link: the poll that gives up on an awaited
// reply, and the progress dialog the acknowledgments step.

#include "support/LinkFixture.h"

#include "support/DocTestAccess.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

namespace {

using DocLink = LinkFixture;

TEST_F(DocLink, AStatusThatNeverComesHoldsTheQueueOnlyUntilThePoll)
{
    Ui().StartTimer(kPollTimer, kPollPeriodMs);
    QueueStatusRequest();
    Queue(2);
    QueueStatusRequest(); // a status request is already last: the poll adds none
    Doc().SendNextPacket(false);
    h.Pump();
    FarSends(AckFrame(0));
    h.RunFor(kPollPeriodMs);
    ASSERT_EQ(Far().Packets().size(), 2u);
    EXPECT_EQ(TagOf(Far().Packets()[1]), 2);
    EXPECT_EQ(Doc().GetSendQueue().size(), 2u);
}

TEST_F(DocLink, AcknowledgmentsStepTheOpenProgressDialog)
{
    Far().SetAutoAck(0);
    Queue(1);
    Queue(2);
    Queue(3);
    Doc().SendNextPacket(false);
    EXPECT_TRUE(CDocTestAccess::Progress(Doc()).RunProgress("Sending", 3));
    ASSERT_EQ(Ui().Progresses().size(), 1u);
    EXPECT_EQ(Ui().Progresses()[0].steps, 3);
    EXPECT_TRUE(Doc().GetSendQueue().empty());
}

} // namespace
