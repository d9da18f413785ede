// The simulated SC's traffic: status, the inbound queue with its System
// Responses, and the outbound traffic it holds for the DTE.

#include "tools/ScSimHarness.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order of arrival, which the checks on response sequences rely on.
std::vector<ScFrame> OfType(const std::vector<ScFrame>& frames, uint8_t type)
{
    std::vector<ScFrame> out;
    for (const ScFrame& f : frames)
        if (f.Type() == type)
            out.push_back(f);
    return out;
}

// Takes everything waiting in the harness and keeps only the last status, so other packets not yet
// taken are lost to the caller. Without a status it returns an empty frame.
ScFrame RequestStatus(ScSimHarness& h)
{
    h.Send(CommCmd(16));
    std::vector<ScFrame> status = OfType(h.Take(), 0x05);
    return status.empty() ? ScFrame() : status.back();
}

TEST(ScSimTraffic, StatusReportsTheNetworkTheQueuesAndTheGpsTime)
{
    CSimulatedSc::Config config;
    config.satellitesInView = 3;
    config.gateways = {{1, 7}, {12, 9}};
    config.initialQueuedIb = 2;
    config.initialQueuedOb = 1;
    // Ten seconds before the end of the week. After 15 s the time is 604790 + 15 = 604805, five
    // past the 604800 seconds of a week, so the status must show week 1001 (0xE9, 0x03) and second
    // 5.
    config.gpsWeek = 1000;
    config.gpsSecondsOfWeek = 604790;
    config.diagCode = 20;
    ScSimHarness h(config, true);
    h.AdvanceTo(15000);
    const ScFrame s = RequestStatus(h);
    const std::vector<uint8_t> expected = {0,  20, 0, 3,  2,    1,    7, 12, 9, 1, 2,
                                           0xE9, 0x03, 5,  0,    0,    36, 36, 0};
    // 19 payload bytes and 7 of framing, five before the payload and two after it. Each gateway
    // takes two bytes, so the empty list further down gives 26 - 4 = 22 and moves the later fields
    // forward.
    EXPECT_EQ(s.Word(2), 26);
    EXPECT_TRUE(s.Intact());
    EXPECT_EQ(s.Payload(), expected);

    h.sc.SetSatellitesInView(0);
    h.sc.SetGateways({});
    const ScFrame none = RequestStatus(h);
    EXPECT_EQ(none.Word(2), 22);
    EXPECT_EQ(none.At(8), 0);
    EXPECT_EQ(none.At(9), 0);
    EXPECT_EQ(none.At(10), 1);  // queued_ob_msgs right after an empty gateway list
}

TEST(ScSimTraffic, SubmissionIsListedThenReportedBySatelliteGatewayAndRecipient)
{
    ScSimHarness h({}, true);
    const std::vector<uint8_t> message = IbMessage(7, 4);
    h.Send(message);
    std::vector<ScFrame> out = h.Take();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Seq(), 0);

    h.Send(CommCmd(48));
    std::vector<ScFrame> refs = h.TakePackets();
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].Type(), 0x31);
    // The listed reference repeats the submitted payload byte for byte; the five bytes before it
    // and the two after it are framing.
    EXPECT_EQ(refs[0].Payload(), std::vector<uint8_t>(message.begin() + 5, message.end() - 2));
    const ScFrame sending = RequestStatus(h);
    EXPECT_EQ(sending.At(5), 1);   // state: sending
    EXPECT_EQ(sending.At(7), 7);   // active_mha_msg_ref
    EXPECT_EQ(sending.At(13), 1);  // queued_ib_msgs

    // This one asks for acknowledgment level 2, so it gets no response from the recipient.
    h.Send(IbMessage(8, 2, 0, "second"));
    h.Take();
    // Small steps let the timers run one after another, past the last expected response at 13 s.
    for (int64_t t = 0; t <= 30000; t += 500)
        h.AdvanceTo(t);
    std::vector<ScFrame> responses = OfType(h.Take(), 0x0B);
    struct Expected {
        int64_t time;
        uint8_t origin, originId, mhaRef;
        uint16_t gwyRef;
        uint8_t ackMask;
    };
    // Messages leave one at a time, 3 s each, so the second leaves at 6 s. The gateway answers 4 s
    // after that (7 s and 10 s), and the recipient 6 s after the gateway (13 s).
    const std::vector<Expected> expected = {
        {3000, 0, 23, 7, 0, 0},      // Satellite, as the message leaves
        {6000, 0, 23, 8, 0, 0},      // the second one follows
        {7000, 1, 130, 7, 4101, 0},  // Gwy, with the gwy_ref_num it allocated
        {10000, 1, 130, 8, 4102, 0},
        {13000, 2, 0, 7, 4101, 1},   // Recipient, matched by that gwy_ref_num
    };
    ASSERT_EQ(responses.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const ScFrame& r = responses[i];
        EXPECT_EQ(r.Word(2), 15);
        EXPECT_EQ(r.timeMs, expected[i].time);
        EXPECT_EQ(r.At(5), expected[i].origin);
        EXPECT_EQ(r.At(6), expected[i].originId);
        EXPECT_EQ(r.At(7), 15);
        EXPECT_EQ(r.At(9), expected[i].mhaRef);
        EXPECT_EQ(r.Word(10), expected[i].gwyRef);
        EXPECT_EQ(r.At(12), expected[i].ackMask);
    }
    EXPECT_EQ(RequestStatus(h).At(13), 0);  // the inbound queue is empty again
}

TEST(ScSimTraffic, AcknowledgmentLevelAndOutcomeChooseTheResponses)
{
    ScOutcome ack;
    ScOutcome gwyNack;
    gwyNack.gwyStatus = 1;
    gwyNack.gwyDiagCode = 5;
    ScOutcome recipientNack;
    recipientNack.recipientStatus = 0;
    recipientNack.recipientDiagCode = 112;
    ScOutcome noSatellite;
    noSatellite.satelliteResponse = false;
    struct Case {
        uint8_t level;
        ScOutcome outcome;
        std::vector<std::pair<uint8_t, uint8_t>> originAndStatus;
    };
    // Read by level: 0 brings the satellite's response only, 1 adds the gateway's if it fails, 2
    // adds it in both cases, 3 adds the recipient's if it fails, 4 adds it in both cases. A
    // failure at the gateway ends the chain, so the recipient is not heard. Without a satellite
    // response the later ones still come.
    const std::vector<Case> cases = {
        {0, ack, {{0, 15}}},
        {1, ack, {{0, 15}}},
        {1, gwyNack, {{0, 15}, {1, 1}}},
        {2, ack, {{0, 15}, {1, 15}}},
        {2, gwyNack, {{0, 15}, {1, 1}}},
        {3, ack, {{0, 15}, {1, 15}}},
        {3, recipientNack, {{0, 15}, {1, 15}, {2, 0}}},
        {4, ack, {{0, 15}, {1, 15}, {2, 15}}},
        {4, gwyNack, {{0, 15}, {1, 1}}},
        {4, recipientNack, {{0, 15}, {1, 15}, {2, 0}}},
        {4, noSatellite, {{1, 15}, {2, 15}}},
    };
    for (const Case& c : cases) {
        // The row number is the distance of c from the start of the vector, which works because c
        // is a reference and not a copy.
        SCOPED_TRACE(testing::Message() << "level " << int(c.level) << ", case " << (&c - cases.data()));
        ScSimHarness h({}, true);
        // Queued before the message is sent, so that the outcome is there for this submission.
        h.sc.QueueOutcome(c.outcome);
        h.Send(IbMessage(1, c.level));
        h.AdvanceTo(60000);
        std::vector<ScFrame> responses = OfType(h.Take(), 0x0B);
        ASSERT_EQ(responses.size(), c.originAndStatus.size());
        for (size_t i = 0; i < responses.size(); ++i) {
            EXPECT_EQ(responses[i].At(5), c.originAndStatus[i].first);
            EXPECT_EQ(responses[i].At(7), c.originAndStatus[i].second);
            if (responses[i].At(5) == 1) {
                EXPECT_EQ(responses[i].At(8), c.outcome.gwyDiagCode);
            }
            if (responses[i].At(5) == 2) {
                EXPECT_EQ(responses[i].At(8), c.outcome.recipientDiagCode);
                // The lowest bit of the mask stands for the recipient and is set only when its
                // status is 15.
                EXPECT_EQ(responses[i].At(12) & 1, c.outcome.recipientStatus == 15 ? 1 : 0);
            }
        }
    }
}

TEST(ScSimTraffic, EveryKindOfSubmissionIsListedAsItsReference)
{
    ScSimHarness h({}, true);
    h.Send(DtePacket(0x07, {3, 'h', 'i'}));                             // default message
    h.Send(DtePacket(0x08, {130, 0, 4, 2, 4, 1, 2, 3, 4, 5, 6}));         // report, service type 4
    h.Send(DtePacket(0x09, {5, 1, 2, 3, 4, 5, 6}));                      // default report
    h.Send(DtePacket(0x0A, {130, 6, 3, 'g'}));                           // GlobalGram
    h.Take();
    h.Send(CommCmd(48));
    std::vector<ScFrame> refs = h.TakePackets();
    ASSERT_EQ(refs.size(), 4u);
    // The SC applies its defaults: gwy 130, not polled, ack level 2,
    // priority 1, body type 0 with auxiliary 5, indicator 1.
    EXPECT_EQ(refs[0].Type(), 0x31);
    // The submitted 3 is the message's reference number and lands in the sixth byte; the text
    // follows after the filled-in fields.
    EXPECT_EQ(refs[0].Payload(), (std::vector<uint8_t>{130, 0, 2, 1, 0, 3, 1, 0, 0x01, 5, 'h', 'i'}));
    EXPECT_EQ(refs[1].Type(), 0x32);
    EXPECT_EQ(refs[1].Payload(), (std::vector<uint8_t>{130, 0, 4, 2, 4, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(refs[2].Type(), 0x32);
    // The seven submitted bytes come last and unchanged, behind four that the SC fills in. The
    // full report above is listed exactly as it was sent.
    EXPECT_EQ(refs[2].Payload(), (std::vector<uint8_t>{130, 0, 2, 1, 5, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(refs[3].Type(), 0x33);
    EXPECT_EQ(refs[3].Payload(), (std::vector<uint8_t>{130, 6, 3, 'g'}));

    // Levels: default message 2 (S06), report 4 (service type 4),
    // default report 2 (S08), GlobalGram 4.
    h.AdvanceTo(120000);
    // All four levels are at least 2, so each submission gets a gateway response, while only the
    // two at level 4 get one from the recipient.
    int gwy = 0, recipient = 0;
    for (const ScFrame& r : OfType(h.Take(), 0x0B)) {
        gwy += r.At(5) == 1;
        recipient += r.At(5) == 2;
    }
    EXPECT_EQ(gwy, 4);
    EXPECT_EQ(recipient, 2);
}

TEST(ScSimTraffic, DeletionTakesOneOrAllSubmissionsOutOfTheQueue)
{
    ScSimHarness h({}, true);
    // Held messages do not leave by themselves, so the queue changes only through the deletions.
    for (uint8_t ref : {1, 2, 3})
        h.Send(IbMessage(ref, 4, 1));  // polled: held in the SC
    h.Send(CommCmd(18, 2));
    h.Send(CommCmd(18, 9));  // no such message: nothing happens
    h.Take();
    h.Send(CommCmd(48));
    std::vector<ScFrame> refs = h.TakePackets();
    ASSERT_EQ(refs.size(), 2u);
    // Byte 10 of the listed message is its reference number: 2 is gone, and 1 and 3 keep their
    // order.
    EXPECT_EQ(refs[0].At(10), 1);
    EXPECT_EQ(refs[1].At(10), 3);
    h.Send(CommCmd(19));
    // The inbound count stands at 11 when the gateway list is empty; the one gateway configured by
    // default moves it by two bytes.
    EXPECT_EQ(RequestStatus(h).At(11 + 2), 0);

    // A message deleted before it is sent brings no System Response.
    h.Send(IbMessage(9, 4));
    // Sending takes 3 s, so after 1 s the message is still in the queue and can be deleted.
    h.AdvanceTo(1000);
    h.Send(CommCmd(18, 9));
    h.AdvanceTo(60000);
    EXPECT_TRUE(OfType(h.Take(), 0x0B).empty());
}

TEST(ScSimTraffic, HeldOutboundTrafficIsDeliveredOnRequestAndKeptUntilAcknowledged)
{
    // Without the second argument the acknowledgments are sent by hand below, so the checks can
    // look at the state between two packets.
    ScSimHarness h;
    h.sc.DeliverMessage(ScObMessage());
    h.sc.DeliverGlobalGram(130, 77, 2, {1, 2, 3});
    h.sc.DeliverUserCommand(130, {9, 8, 7, 6, 5});
    h.Send(CommCmd(16));
    std::vector<ScFrame> status = h.TakePackets();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].At(12), 3);  // queued_ob_msgs
    // The status packet is on the line until it is acknowledged, and the held traffic could not
    // follow before that.
    h.Send(DteAck());

    h.Send(CommCmd(52));
    std::vector<ScFrame> first = h.TakePackets();
    ASSERT_EQ(first.size(), 1u);  // stop and wait: one at a time
    const std::string body = "Hello from the network";
    // The two texts OPS and Notice each end in a zero byte. The body has none and runs to the end
    // of the payload.
    std::vector<uint8_t> message = {130, 1, 0, 2, 'O', 'P', 'S', 0, 0x01, 'N', 'o', 't', 'i', 'c', 'e', 0, 5};
    message.insert(message.end(), body.begin(), body.end());
    EXPECT_EQ(first[0].Type(), 0x0C);
    EXPECT_EQ(first[0].Payload(), message);
    h.Send(DteAck());
    std::vector<ScFrame> second = h.TakePackets();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Type(), 0x0E);
    EXPECT_EQ(second[0].Payload(), (std::vector<uint8_t>{130, 77, 2, 1, 2, 3}));
    h.Send(DteAck());
    std::vector<ScFrame> third = h.TakePackets();
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].Type(), 0x0D);
    EXPECT_EQ(third[0].Word(2), 13);
    EXPECT_EQ(third[0].Payload(), (std::vector<uint8_t>{130, 9, 8, 7, 6, 5}));
    // A second request while it is on the line sends nothing twice.
    h.Send(CommCmd(52));
    h.Take();
    h.AdvanceTo(60000);  // never acknowledged: given up, but still held
    h.Take();
    // The two acknowledged items have left the store; the third was sent but not confirmed, so it
    // can be requested again.
    EXPECT_EQ(h.sc.HeldOutboundCount(), 1u);
    h.Send(CommCmd(52));
    std::vector<ScFrame> again = h.TakePackets();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].Type(), 0x0D);
    h.Send(DteAck());
    EXPECT_EQ(h.sc.HeldOutboundCount(), 0u);
}

TEST(ScSimTraffic, FullInboundQueueRefusesOrOverwritesAsConfigured)
{
    ScSimHarness h({}, true);
    // Two messages of 600 characters need more than 1024 bytes, so the second one does not fit.
    ASSERT_TRUE(h.sc.Params().Set("S48", "1"));  // 1K inbound
    const std::string big(600, 'x');
    // The messages are polled ones and stay in the SC, so none of them leaves and makes room
    // during the check.
    h.Send(IbMessage(1, 0, 1, big));
    h.Send(IbMessage(2, 0, 1, big));
    std::vector<ScFrame> acks = h.Take();
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks[0].Seq(), 0);
    // The refusal comes in the acknowledgment itself: 4 where an accepted message has 0.
    EXPECT_EQ(acks[1].Seq(), 4);
    // From here on a message that does not fit pushes out older ones, so 3 replaces 1.
    ASSERT_TRUE(h.sc.Params().Set("S45", "1"));
    h.Send(IbMessage(3, 0, 1, big));
    h.Send(IbMessage(4, 0, 1, std::string(1100, 'y')));  // larger than the whole queue
    acks = h.Take();
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks[0].Seq(), 0);
    EXPECT_EQ(acks[1].Seq(), 4);
    h.Send(CommCmd(48));
    std::vector<ScFrame> refs = h.TakePackets();
    ASSERT_EQ(refs.size(), 1u);
    // Message 3 is still there, so the oversized one was refused without first emptying the queue
    // for it.
    EXPECT_EQ(refs[0].At(10), 3);
}

TEST(ScSimTraffic, SubmissionWaitsForASatelliteInView)
{
    ScSimHarness h({}, true);
    h.sc.SetSatellitesInView(0);
    h.Send(IbMessage(5, 0));
    // Far beyond the 3 s a message needs to leave when a satellite is in view.
    h.AdvanceTo(10000);
    EXPECT_TRUE(OfType(h.Take(), 0x0B).empty());
    EXPECT_EQ(RequestStatus(h).At(5), 0);  // idle: nothing can leave
    h.AdvanceTo(12000);
    h.sc.SetSatellitesInView(1);
    std::vector<ScFrame> responses = OfType(h.Take(), 0x0B);
    ASSERT_EQ(responses.size(), 1u);
    // The response carries the moment the satellite appeared. The waiting time has long passed, so
    // no new delay begins.
    EXPECT_EQ(responses[0].timeMs, 12000);
}

TEST(ScSimTraffic, InitialQueuesAreListedAndFetched)
{
    CSimulatedSc::Config config;
    config.initialQueuedIb = 2;
    config.initialQueuedOb = 2;
    ScSimHarness h(config, true);
    h.Send(CommCmd(48));
    std::vector<ScFrame> refs = h.TakePackets();
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].Type(), 0x32);
    // Eleven payload bytes and seven of framing, the size of a report.
    EXPECT_EQ(refs[0].Word(2), 18);
    h.Send(CommCmd(52));
    // Both messages arrive from a single request, because each is acknowledged without a step of
    // its own here and makes way for the next.
    EXPECT_EQ(OfType(h.Take(), 0x0C).size(), 2u);
    EXPECT_EQ(h.sc.HeldOutboundCount(), 0u);
    EXPECT_EQ(h.sc.InboundQueueSize(), 2u);  // polled: they stay
}

} // namespace
