#pragma once
// The SC's side of a pseudo-terminal for the desktop program's benchmarks:
// the simulated SC (CSimulatedSc) answers the program's connection set-up
// and its status polls, and between them the benchmark itself writes User
// Commands and times the program's Link Level Acknowledgment of each.
//
// One thread drives it: the simulator's clock is the real one, in
// milliseconds since the object was made. While a sample is timed the
// simulator is left out: a packet of the program's own that comes meanwhile
// (the status poll every 10 s) spoils the sample, and is handed to the
// simulator afterwards, which answers it; the exchange is then let run out
// before the next sample.

#include "AckTurnaround.h"
#include "serial/FrameAssembler.h"
#include "tools/scsim/PtyAdapter.h"
#include "tools/scsim/SimulatedSc.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class CScOnPty {
public:
    using Clock = std::chrono::steady_clock;

    enum class Sample {
        Taken,    // micros holds the turnaround
        Spoiled,  // a packet of the program's own came meanwhile: take another
        Failed,   // error says why
    };

    CScOnPty()
        : m_start(Clock::now())
    {
        m_sc.SetOutput([this](const uint8_t* bytes, size_t count) { m_pty.Write(bytes, count, 1000); });
        m_sc.SetLogListener([this](const ScLogEntry& e) {
            if (e.kind == ScLogEntry::Kind::Sent && e.bytes.size() > 1 && e.bytes[1] == kScStatus)
                m_statusSent = true;
        });
    }

    bool Open(std::string& error) { return m_pty.Open(&error); }
    const std::string& DevicePath() const { return m_pty.GetSlavePath(); }

    // Serves the program until its connection set-up is over: a Status has
    // gone to it, nothing of the simulator's waits for an acknowledgment,
    // and the program has been silent for quietMs. False after timeoutMs.
    bool WaitConnected(int quietMs, int timeoutMs)
    {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < until) {
            if (!Serve(quietMs, until))
                return false;
            if (m_statusSent)
                return true;
        }
        return false;
    }

    // Writes the n-th User Command and reads up to the program's Link Level
    // Acknowledgment, waiting at most timeoutMs for it.
    Sample Measure(uint32_t n, int timeoutMs, double& micros, std::string& error)
    {
        const std::vector<uint8_t> frame = UserCommand(n);
        std::vector<uint8_t> forSc;
        const Clock::time_point start = Clock::now();
        if (!m_pty.Write(frame.data(), frame.size(), timeoutMs)) {
            error = "the User Command could not be written";
            return Sample::Failed;
        }
        const Clock::time_point until = start + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            uint8_t buffer[512];
            const long r = left > 0 ? m_pty.Read(buffer, sizeof buffer, static_cast<int>(left)) : 0;
            const Clock::time_point end = Clock::now();
            if (r <= 0) {
                error = r < 0 ? "the pseudo-terminal failed" : "no Link Level Acknowledgment in time";
                return Sample::Failed;
            }
            for (long i = 0; i < r; ++i) {
                if (!m_frames.PutRxByte(buffer[i]))
                    continue;
                const uint8_t* f = m_frames.GetFrame();
                const uint32_t length = static_cast<uint32_t>(m_frames.GetFrameLength());
                if (!IsLinkAck(f, length)) {
                    forSc.insert(forSc.end(), f, f + length);
                    continue;
                }
                if (LinkAckCode(f) != 0) {
                    error = "the program answered the User Command with code " + std::to_string(LinkAckCode(f));
                    return Sample::Failed;
                }
                // The rest of the chunk belongs to the simulator.
                forSc.insert(forSc.end(), buffer + i + 1, buffer + r);
                if (forSc.empty()) {
                    micros = std::chrono::duration<double, std::micro>(end - start).count();
                    return Sample::Taken;
                }
                m_sc.AdvanceTo(Now());
                m_sc.Receive(forSc.data(), forSc.size());
                return Sample::Spoiled;
            }
        }
    }

    // Serves the program until nothing of the simulator's waits for an
    // acknowledgment and the program has been silent for quietMs. False
    // after timeoutMs, or when the line failed.
    bool Settle(int quietMs, int timeoutMs)
    {
        return Serve(quietMs, Clock::now() + std::chrono::milliseconds(timeoutMs));
    }

private:
    int64_t Now() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
    }

    bool Serve(int quietMs, Clock::time_point until)
    {
        Clock::time_point lastHeard = Clock::now();
        while (Clock::now() < until) {
            m_sc.AdvanceTo(Now());
            if (m_sc.PendingTransmitCount() == 0 && Clock::now() - lastHeard >= std::chrono::milliseconds(quietMs))
                return true;
            int64_t wait = 20;
            const int64_t next = m_sc.NextDeadline();
            if (next != INT64_MAX)
                wait = std::max<int64_t>(0, std::min<int64_t>(wait, next - Now()));
            uint8_t buffer[4096];
            const long r = m_pty.Read(buffer, sizeof buffer, static_cast<int>(wait));
            if (r < 0)
                return false;
            if (r > 0) {
                lastHeard = Clock::now();
                m_sc.AdvanceTo(Now());
                m_sc.Receive(buffer, static_cast<size_t>(r));
            }
        }
        return false;
    }

    Clock::time_point m_start;
    CPtyAdapter m_pty;
    CSimulatedSc m_sc;
    CFrameAssembler m_frames{FrameSender::Dte};
    bool m_statusSent = false;
};
