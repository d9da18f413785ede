#pragma once
// CScriptedFarEnd: a far end driven by the test. It records every frame the
// DTE sends, optionally acknowledges them by itself, runs a responder the
// test installs, and writes bytes to the line now or at a virtual time.

#include "serial/FrameAssembler.h"
#include "support/FarEnd.h"
#include "support/Frames.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CMemoryLine;

class CScriptedFarEnd : public CFarEnd {
public:
    explicit CScriptedFarEnd(CMemoryLine& line) : m_line(line) {}

    void OnDteBytes(const uint8_t* bytes, size_t count) override;
    void AdvanceTo(uint64_t nowMs) override;
    std::optional<uint64_t> NextDueMs() const override;

    // Bytes to the DTE now.
    void Send(const Bytes& bytes);
    // Bytes to the DTE at a virtual time.
    void SendAt(uint64_t atMs, const Bytes& bytes);

    // Every frame of the DTE (start byte 0x85 or 0x86) gets this answer
    // when it is not itself an acknowledgment; negative: no answer.
    void SetAutoAck(int code) { m_autoAck = code; }
    // Called with each DTE frame after the automatic acknowledgment.
    void SetResponder(std::function<void(const Bytes& frame)> responder) { m_responder = std::move(responder); }

    // Every frame the DTE sent, acknowledgments included.
    const std::vector<Bytes>& Frames() const { return m_frames; }
    // Frames the DTE sent that are not acknowledgments.
    std::vector<Bytes> Packets() const;
    // The acknowledgment codes the DTE sent.
    std::vector<uint8_t> AckCodes() const;
    // Every byte the DTE wrote.
    const Bytes& Raw() const { return m_raw; }
    void Clear();

private:
    CMemoryLine& m_line;
    uint64_t m_now = 0;
    int m_autoAck = -1;
    std::function<void(const Bytes&)> m_responder;
    std::multimap<uint64_t, Bytes> m_scheduled;
    std::vector<Bytes> m_frames;
    Bytes m_raw;
    std::unique_ptr<CFrameAssembler> m_assembler = std::make_unique<CFrameAssembler>(FrameSender::Dte);
};
