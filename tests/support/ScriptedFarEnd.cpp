/*
 * Bytes from the DTE pass through a frame assembler; a completed frame is recorded and, unless it
 * is an acknowledgment, answered at once, first with the automatic code and then by the responder.
 * Bytes for a later time wait in a map ordered by time until AdvanceTo reaches them.
 */
#include "support/ScriptedFarEnd.h"

#include "serial/MemoryLine.h"

void CScriptedFarEnd::OnDteBytes(const uint8_t* bytes, size_t count)
{
    m_raw.insert(m_raw.end(), bytes, bytes + count);
    for (size_t i = 0; i < count; ++i) {
        // Bytes outside a frame are raw text (Terminal mode).
        if (!m_assembler->PutRxByte(bytes[i]))
            continue;
        const uint8_t* begin = m_assembler->GetFrame();
        const Bytes frame(begin, begin + m_assembler->GetFrameLength());
        m_frames.push_back(frame);
        // Answering an acknowledgment with another could keep both ends acknowledging each other
        // without end.
        if (FrameType(frame) != 0x01) {
            if (m_autoAck >= 0)
                Send(AckFrame(static_cast<uint8_t>(m_autoAck)));
            if (m_responder)
                m_responder(frame);
        }
    }
}

void CScriptedFarEnd::AdvanceTo(uint64_t nowMs)
{
    m_now = nowMs;
    while (!m_scheduled.empty() && m_scheduled.begin()->first <= nowMs) {
        // Taken out of the schedule before sending, so the entry cannot go out twice if the write
        // leads back here.
        Bytes bytes = std::move(m_scheduled.begin()->second);
        m_scheduled.erase(m_scheduled.begin());
        Send(bytes);
    }
}

std::optional<uint64_t> CScriptedFarEnd::NextDueMs() const
{
    if (m_scheduled.empty())
        return std::nullopt;
    return m_scheduled.begin()->first;
}

void CScriptedFarEnd::Send(const Bytes& bytes)
{
    m_line.FarEndWrite(bytes);
}

void CScriptedFarEnd::SendAt(uint64_t atMs, const Bytes& bytes)
{
    // Entries for the same time are all kept and go out in the order they were added.
    m_scheduled.emplace(atMs, bytes);
}

std::vector<Bytes> CScriptedFarEnd::Packets() const
{
    std::vector<Bytes> out;
    for (const Bytes& f : m_frames)
        if (FrameType(f) != 0x01)
            out.push_back(f);
    return out;
}

std::vector<uint8_t> CScriptedFarEnd::AckCodes() const
{
    std::vector<uint8_t> out;
    for (const Bytes& f : m_frames)
        if (FrameType(f) == 0x01)
            out.push_back(FrameSeq(f));
    return out;
}

void CScriptedFarEnd::Clear()
{
    m_frames.clear();
    m_raw.clear();
}
