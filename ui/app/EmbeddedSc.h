#pragma once
// CEmbeddedSc: a simulated SC inside the program, so that a new user sees a
// live connection at once (corvane --simulate). It answers the program like
// a real SC (status, text commands, submissions and their delivery
// notifications) and, over the minutes, delivers a few messages of its own.
//
// The SC sits at the far end of a pseudo-terminal: the document's port opens
// its device path like any serial device, with its own receive thread, so
// the program runs exactly as it does on a real line. (Pseudo-terminals have
// no modem lines: the port sees clear-to-send and carrier detect on.) Tests
// may put it on a line held in memory instead, where the SC's modem lines
// reach the port and the test drives both ends.
//
// The SC runs on the user-interface thread: its clock is the real one,
// advanced by a timer, and what the program writes reaches it as soon as the
// event loop notices it.

#include "serial/MemoryLine.h"
#include "serial/SerialDevice.h"
#include "tools/scsim/PtyAdapter.h"
#include "tools/scsim/SimulatedSc.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

class CEmbeddedSc : public QObject {
    Q_OBJECT
public:
    enum class Line { PseudoTerminal, Memory };

    // How often the SC's clock moves on.
    static constexpr int kTickMs = 10;

    // The SC of DemoConfig on a pseudo-terminal.
    explicit CEmbeddedSc(QObject* parent = nullptr);
    CEmbeddedSc(const CSimulatedSc::Config& config, Line line, QObject* parent = nullptr);
    ~CEmbeddedSc() override;

    // The SC as a new user meets it: a message waiting at once, a report held
    // in its inbound queue, and more traffic over the following minutes.
    static CSimulatedSc::Config DemoConfig();

    // Makes the line and starts the clock (and the scenario unless it was
    // switched off). Without a pseudo-terminal to be had, the SC moves to a
    // line in memory and error says why; false only when nothing could run.
    bool Start(QString* error = nullptr);
    bool IsRunning() const { return m_clock.isActive(); }
    // The SC goes away: its clock stops and a pseudo-terminal is hung up, as
    // an unplugged device would be.
    void Stop();
    void SetScenarioEnabled(bool on) { m_scenario = on; }

    Line GetLine() const { return m_line; }
    // On a pseudo-terminal: the device the program's port opens.
    QString DevicePath() const;
    // On the line in memory: a device factory for the port that is to reach
    // the SC (it gives nothing for another port number).
    SerialDeviceFactory MakeFactory(uint8_t portNumber);
    // How the port settings dialog names the line in memory.
    static QString MemoryLineName() { return QStringLiteral("(simulated SC)"); }
    // The line in memory (tests write to the program and fail its opening
    // through it).
    CMemoryLine& Memory() { return m_memory; }

    // Sees every byte the program writes, before the SC does (for a test).
    using ByteTap = std::function<void(const uint8_t* bytes, size_t count)>;
    void SetDteTap(ByteTap tap) { m_tap = std::move(tap); }

    CSimulatedSc& Sc() { return m_sc; }
    // The SC's clock, in milliseconds since Start.
    int64_t Now() const { return m_sc.Now(); }

    // Moves the SC's clock to the real time now and does what is due.
    void Tick();

private:
    struct Event {
        int64_t atMs;
        std::function<void(CSimulatedSc&)> action;
    };
    void BuildScenario();
    void FromDte(const uint8_t* bytes, size_t count);
    void ToDte(const uint8_t* bytes, size_t count);
    void ReadPty();
    void SyncLines();
    int64_t Elapsed() const;

    Line m_line;
    CMemoryLine m_memory;
    CPtyAdapter m_pty;
    std::unique_ptr<QSocketNotifier> m_ptyReadable;
    CSimulatedSc m_sc;
    ByteTap m_tap;
    QTimer m_clock;
    QElapsedTimer m_elapsed;
    bool m_scenario = true;
    std::vector<Event> m_events; // in time order
    size_t m_nextEvent = 0;
    int m_routine = 0;
};
