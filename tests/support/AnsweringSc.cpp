/*
 * Plays the SC's end of the line: the constructor registers OnFrame as the far end's responder,
 * and OnFrame records, acknowledges and answers each frame. Tests steer it through the public
 * fields, which are read anew for every frame.
 */
#include "support/AnsweringSc.h"

#include "packets/ControlPackets.h"

namespace {

std::string WithoutLineEnd(std::string_view text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

CAnsweringSc::CAnsweringSc(CScriptedFarEnd& far) : m_far(far)
{
    m_far.SetAutoAck(-1);
    // The responder holds this, so the object must still exist whenever the far end delivers a
    // frame.
    m_far.SetResponder([this](const Bytes& f) { OnFrame(f); });
}

void CAnsweringSc::SetValue(const std::string& name, const std::string& value)
{
    answers[name] = "QZ" + name + "=" + value + "\r\n";
}

// Only the records go; the answers, the switches and m_seq stay, so sequence numbers run on.
void CAnsweringSc::ClearRecords()
{
    queries.clear();
    settings.clear();
    commands.clear();
    types.clear();
    statusRequests = 0;
}

void CAnsweringSc::OnFrame(const Bytes& frame)
{
    // Recorded before the silent check, so types grows even when nothing is sent back.
    types.push_back(FrameType(frame));
    if (silent)
        return;
    // In numbered mode the SC's own packets carry advancing sequence numbers.
    const bool numbered = !frame.empty() && frame[0] == 0x86;
    const uint8_t start = numbered ? 0x06 : 0x05;
    // The first numbered packet carries 1, and after 255 the count wraps to 0.
    auto nextSeq = [this, numbered] { return numbered ? ++m_seq : uint8_t{0}; };
    m_far.Send(AckFrame(ackCode, start));
    // A frame refused with a nonzero code gets no answer and enters neither queries nor settings.
    if (ackCode != 0)
        return;
    if (CommTypeCode(frame) == CCommCmdPkt::kStatusRequest) {
        ++statusRequests;
        m_far.Send(StatusFrame(nextSeq(), 0, 2, {130}, 0, 0, start));
        return;
    }
    if (FrameType(frame) != 0x71)
        return;
    const std::string text = WithoutLineEnd(FunctionTextOf(frame));
    if (text.rfind("$QZ", 0) != 0)
        return;
    // "$QZS01=7" is a setting, kept as "QZS01=7"; "$QZS01" is a query, whose name "S01" is left
    // after dropping three characters.
    if (text.find('=') != std::string::npos) {
        settings.push_back(text.substr(1));
        commands.push_back(text.substr(1));
        m_far.Send(FunctionAnswerFrame(nextSeq(), echoSettings ? text.substr(1) + "\r\n" : std::string("OK\r\n"),
                                       start));
        return;
    }
    const std::string name = text.substr(3);
    queries.push_back(name);
    commands.push_back("?" + name);
    if (!answerQueries)
        return;
    std::string answer = "ERROR\r\n";
    // Tested first, so an entry for "CHK" in answers has no effect.
    if (name == "CHK")
        answer = banner;
    else if (auto it = answers.find(name); it != answers.end())
        answer = it->second;
    m_far.Send(FunctionAnswerFrame(nextSeq(), answer, start));
}
