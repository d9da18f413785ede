#pragma once
// Drives a CSimulatedSc the way the DTE would: raw bytes in, the SC's frames
// collected with the DTE's own frame assembler, a virtual clock.

#include "packets/Pkt.h"
#include "serial/FrameAssembler.h"
#include "support/Frames.h"
#include "tools/scsim/SimulatedSc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ScFrame {
    int64_t timeMs = 0;
    std::vector<uint8_t> bytes;

    uint8_t Start() const { return At(0); }
    uint8_t Type() const { return At(1); }
    uint8_t Seq() const { return At(4); }
    uint8_t At(size_t i) const { return i < bytes.size() ? bytes[i] : 0; }
    uint16_t Word(size_t i) const { return static_cast<uint16_t>(At(i) | (At(i + 1) << 8)); }
    bool Intact() const { return CPkt(static_cast<uint32_t>(bytes.size()), bytes.data()).IsChecksumValid(); }
    bool IsAck() const { return Type() == 0x01; }
    std::vector<uint8_t> Payload() const
    {
        return bytes.size() > 7 ? std::vector<uint8_t>(bytes.begin() + 5, bytes.end() - 2) : std::vector<uint8_t>();
    }
    std::string Text() const
    {
        auto p = Payload();
        return std::string(p.begin(), p.end());
    }
};

// A packet from the DTE, built from its fields.
inline std::vector<uint8_t> DtePacket(uint8_t type, const std::vector<uint8_t>& payload, uint8_t start = 0x85,
                                      uint8_t seq = 0)
{
    return MakeFrame(start, type, seq, payload);
}

inline std::vector<uint8_t> CommCmd(uint8_t typeCode, uint8_t value0 = 0, uint8_t start = 0x85, uint8_t seq = 0)
{
    return DtePacket(0x03, {typeCode, value0, 0, 0, 0, 0}, start, seq);
}

inline std::vector<uint8_t> TextCmd(const std::string& text, uint8_t start = 0x85, uint8_t seq = 0)
{
    return DtePacket(0x71, TextBytes(text), start, seq);
}

inline std::vector<uint8_t> DteAck(uint8_t code = 0, uint8_t start = 0x85)
{
    return AckFrame(code, start);
}

// An IB Message with one indicator recipient, no subject, body type 14.
inline std::vector<uint8_t> IbMessage(uint8_t mhaRef, uint8_t ackLevel, uint8_t polled = 0,
                                      const std::string& body = "hello", uint8_t seq = 0)
{
    std::vector<uint8_t> payload = TextBytes(body);
    payload.insert(payload.begin(), {130, polled, ackLevel, 1, 14, mhaRef, 1, 0, 0x01});
    return DtePacket(0x06, payload, 0x85, seq);
}

class ScSimHarness {
public:
    // autoAck: every intact frame the SC sends other than an acknowledgment
    // is acknowledged at once, from within the output callback, as the DTE
    // does.
    explicit ScSimHarness(const CSimulatedSc::Config& config = CSimulatedSc::Config(), bool autoAck = false)
        : sc(config), m_fa(std::make_unique<CFrameAssembler>()), m_autoAck(autoAck)
    {
        sc.SetOutput([this](const uint8_t* bytes, size_t count) {
            for (size_t i = 0; i < count; ++i) {
                if (!m_fa->PutRxByte(bytes[i]))
                    continue;
                ScFrame f;
                f.timeMs = sc.Now();
                f.bytes.assign(m_fa->GetFrame(), m_fa->GetFrame() + m_fa->GetFrameLength());
                const bool ack = m_autoAck && !f.IsAck() && f.Intact();
                frames.push_back(std::move(f));
                if (ack)
                    Send(DteAck(0, ackStart));
            }
        });
    }

    void Send(const std::vector<uint8_t>& bytes) { sc.Receive(bytes.data(), bytes.size()); }
    void AdvanceTo(int64_t t) { sc.AdvanceTo(t); }

    // The frames sent since the last Take.
    std::vector<ScFrame> Take()
    {
        std::vector<ScFrame> out;
        out.swap(frames);
        return out;
    }
    // Only the frames that are not acknowledgments.
    std::vector<ScFrame> TakePackets()
    {
        std::vector<ScFrame> out;
        for (ScFrame& f : Take())
            if (!f.IsAck())
                out.push_back(std::move(f));
        return out;
    }

    CSimulatedSc sc;
    std::vector<ScFrame> frames;
    uint8_t ackStart = 0x85;

private:
    std::unique_ptr<CFrameAssembler> m_fa;
    bool m_autoAck;
};
