#pragma once
// CEmbeddedSc: a simulated SC inside the program, so that a new user sees a
// live connection at once (corvane --simulate). It answers the program like
// a real SC (status, text commands, submissions and their delivery
// notifications) and, over the minutes, delivers a few messages of its own.
//
// The SC sits at the far end of a serial line held in memory; the document's
// port opens that line through the device factory this class makes. The SC's
// clock is the real one, advanced from the user-interface thread.

#include "serial/MemoryLine.h"
#include "serial/SerialDevice.h"
#include "tools/scsim/SimulatedSc.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class CEmbeddedSc : public QObject {
    Q_OBJECT
public:
    // How often the SC's clock moves on.
    static constexpr int kTickMs = 10;

    // The SC of DemoConfig.
    explicit CEmbeddedSc(QObject* parent = nullptr);
    explicit CEmbeddedSc(const CSimulatedSc::Config& config, QObject* parent = nullptr);
    ~CEmbeddedSc() override;

    // The SC as a new user meets it: a message waiting at once, a report held
    // in its inbound queue, and more traffic over the following minutes.
    static CSimulatedSc::Config DemoConfig();

    // Starts the clock (and the scenario unless it was switched off).
    void Start();
    bool IsRunning() const { return m_clock.isActive(); }
    void SetScenarioEnabled(bool on) { m_scenario = on; }

    // A device factory for the port that is to reach this SC.
    SerialDeviceFactory MakeFactory(uint8_t portNumber);
    // How the port settings dialog names the line.
    static QString LineName() { return QStringLiteral("(simulated SC)"); }

    // Sees every byte the program writes, before the SC does (for a test).
    using ByteTap = std::function<void(const uint8_t* bytes, size_t count)>;
    void SetDteTap(ByteTap tap) { m_tap = std::move(tap); }

    CSimulatedSc& Sc() { return m_sc; }
    CMemoryLine& Line() { return m_line; }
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
    void SyncLines();

    CMemoryLine m_line;
    CSimulatedSc m_sc;
    ByteTap m_tap;
    QTimer m_clock;
    QElapsedTimer m_elapsed;
    bool m_scenario = true;
    std::vector<Event> m_events; // in time order
    size_t m_nextEvent = 0;
    int m_routine = 0;
};
