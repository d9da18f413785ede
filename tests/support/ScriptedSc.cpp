/*
 * Takes over the far end's responder and turns its automatic acknowledgments off, so that the
 * acknowledgment and any reply to a frame come from the public fields, which a test may change
 * between frames. The responder holds a pointer to this object, which must stay alive while frames
 * arrive.
 */
#include "support/ScriptedSc.h"

#include "packets/ControlPackets.h"

CScriptedSc::CScriptedSc(CScriptedFarEnd& far) : m_far(far)
{
    m_far.SetAutoAck(-1);
    m_far.SetResponder([this](const Bytes& f) { OnFrame(f); });
}

void CScriptedSc::OnFrame(const Bytes& frame)
{
    m_far.Send(AckFrame(ackCode));
    // A packet refused with a nonzero code is neither counted nor answered.
    if (ackCode != 0)
        return;
    switch (CommTypeCode(frame)) {
    case CCommCmdPkt::kStatusRequest: {
        ++statusRequests;
        if (!answerStatus)
            return;
        // With the default fields the payload is 0 0 0 2 2, then 1 0 12 0 for the two gateways,
        // two zero counts and eight zeros: 19 bytes.
        Bytes p = {state, 0, 0, satInView, static_cast<uint8_t>(gwyIds.size())};
        for (uint8_t id : gwyIds) {
            p.push_back(id);
            p.push_back(0);
        }
        p.push_back(queuedOb);
        p.push_back(static_cast<uint8_t>(inboundQueue.size()));
        p.insert(p.end(), {0, 0, 0, 0, 0, 0, 0, 0});
        m_far.Send(MakeFrame(0x05, 0x05, 0, p));
        return;
    }
    case CCommCmdPkt::kListIbQueue:
        ++queueListings;
        for (uint8_t ref : inboundQueue)
            m_far.Send(IbReportRefFrame(0, ref));
        return;
    case CCommCmdPkt::kDeliverObMessages:
        ++obRequests;
        m_far.Send(UserCommandFrame(0, static_cast<uint8_t>(obRequests)));
        return;
    default:
        break;
    }
    const std::string_view text = FunctionTextOf(frame);
    if (!text.empty()) {
        queries.emplace_back(text);
        if (answerQueries && text.size() > 3 && text.substr(0, 3) == "$QZ") {
            std::string name(text.substr(3));
            // The line end is dropped before the answer is built: "$QZAB\r\n" is answered
            // "QZAB=1\r\n".
            while (!name.empty() && (name.back() == '\r' || name.back() == '\n'))
                name.pop_back();
            m_far.Send(FunctionAnswerFrame(0, "QZ" + name + "=1\r\n"));
        }
    }
}
