/*
 * Puts a simulated SC on a pseudo-terminal or a line in memory and feeds it a timed script of
 * traffic. What the program writes comes in through ReadPty or the memory line's observer, meets
 * in FromDte and goes on to the SC; the SC's output leaves through ToDte. A timer runs Tick, which
 * fires the script events that are due and moves the SC's clock on. Both directions depend on
 * Elapsed, which stays at 0 until Start has run.
 */
#include "ui/app/EmbeddedSc.h"

#include "packets/Formatters.h"

#include <QSocketNotifier>

namespace {

ScObMessage Message(const char* from, const char* subject, const char* body)
{
    ScObMessage m;
    m.originator = from;
    m.subject = subject;
    m.body = body;
    return m;
}

std::vector<uint8_t> Bytes(const char* text)
{
    // The length stops before the terminating zero, so the payload holds the text alone.
    return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

// After the scripted minutes, one routine message this often.
constexpr int64_t kRoutinePeriodMs = 5 * 60 * 1000;

} // namespace

CEmbeddedSc::CEmbeddedSc(QObject* parent)
    : CEmbeddedSc(DemoConfig(), Line::PseudoTerminal, parent)
{
}

CEmbeddedSc::CEmbeddedSc(const CSimulatedSc::Config& config, Line line, QObject* parent)
    : QObject(parent)
    , m_line(line)
    , m_sc(config)
{
    m_sc.SetOutput([this](const uint8_t* bytes, size_t count) { ToDte(bytes, count); });
    // On the line in memory what the program writes reaches the SC at once;
    // nothing is kept for a reader of the line.
    m_memory.SetDteWriteObserver([this](const uint8_t* bytes, size_t count) {
        FromDte(bytes, count);
        return false;
    });
    m_clock.setInterval(kTickMs);
    connect(&m_clock, &QTimer::timeout, this, &CEmbeddedSc::Tick);
    // Gives the memory line the SC's modem state from the beginning, before the first tick.
    SyncLines();
}

CEmbeddedSc::~CEmbeddedSc()
{
    // Both callbacks capture this, so they are detached once the line is down and before the
    // members they use are destroyed.
    Stop();
    m_memory.SetDteWriteObserver(nullptr);
    m_sc.SetOutput(nullptr);
}

CSimulatedSc::Config CEmbeddedSc::DemoConfig()
{
    CSimulatedSc::Config config;
    // A short turnaround, as a real SC at 4800 baud gives.
    config.answerDelayMs = 60;
    // The script changes this figure later: 3 at 40 s, 1 at 90 s and back to 2 at 150 s.
    config.satellitesInView = 2;
    config.gateways = {{130, 0}, {131, 0}};
    config.initialQueuedIb = 1;
    return config;
}

SerialDeviceFactory CEmbeddedSc::MakeFactory(uint8_t portNumber)
{
    return m_memory.MakeFactory(portNumber);
}

QString CEmbeddedSc::DevicePath() const
{
    // Start may fall back to the line in memory, after which this is empty, so ask for the path
    // after Start.
    return m_line == Line::PseudoTerminal ? QString::fromStdString(m_pty.GetSlavePath()) : QString();
}

bool CEmbeddedSc::Start(QString* error)
{
    // A second Start while the clock runs changes nothing: the line stays open and the elapsed
    // time is not reset.
    if (m_clock.isActive())
        return true;
    if (m_line == Line::PseudoTerminal) {
        std::string reason;
        if (m_pty.Open(&reason)) {
            m_ptyReadable = std::make_unique<QSocketNotifier>(m_pty.GetMasterFd(), QSocketNotifier::Read);
            connect(m_ptyReadable.get(), &QSocketNotifier::activated, this, &CEmbeddedSc::ReadPty);
        } else {
            // The fallback lasts: ToDte and DevicePath go by m_line, and a later Start does not
            // try the pseudo-terminal again.
            m_line = Line::Memory;
            if (error)
                *error = QStringLiteral("No pseudo-terminal for the simulated SC (%1): it runs on a line "
                                        "inside the program.")
                             .arg(QString::fromStdString(reason));
        }
    }
    // Built only while the list is empty, so a Start after a Stop does not replay events that were
    // already delivered.
    if (m_scenario && m_events.empty())
        BuildScenario();
    m_elapsed.start();
    m_clock.start();
    return true;
}

void CEmbeddedSc::Stop()
{
    m_clock.stop();
    // The notifier goes before the descriptor it watches is closed.
    m_ptyReadable.reset();
    m_pty.Close();
}

int64_t CEmbeddedSc::Elapsed() const
{
    return m_elapsed.isValid() ? m_elapsed.elapsed() : 0;
}

void CEmbeddedSc::FromDte(const uint8_t* bytes, size_t count)
{
    if (m_tap)
        m_tap(bytes, count);
    // Brings the clock up to the present first, so that the bytes are received at their arrival
    // time and not at that of the last tick.
    m_sc.AdvanceTo(Elapsed());
    m_sc.Receive(bytes, count);
    // Input may change the modem lines; the port sees that now instead of at the next tick.
    SyncLines();
}

void CEmbeddedSc::ToDte(const uint8_t* bytes, size_t count)
{
    if (m_line == Line::Memory) {
        m_memory.FarEndWrite(bytes, count);
        return;
    }
    // Without a reader the terminal fills and the bytes are lost, as they
    // would be on a line nobody listens to.
    if (m_pty.IsOpen())
        m_pty.Write(bytes, count, 50);
}

void CEmbeddedSc::ReadPty()
{
    uint8_t buffer[4096];
    // One activation takes at most 4096 bytes; the notifier fires again while more is waiting.
    const long n = m_pty.Read(buffer, sizeof buffer, 0);
    if (n < 0) {
        // The pseudo-terminal failed: the SC is gone from the line.
        m_ptyReadable->setEnabled(false);
        return;
    }
    if (n > 0)
        FromDte(buffer, static_cast<size_t>(n));
}

void CEmbeddedSc::BuildScenario()
{
    // Times are milliseconds since Start and must ascend, because Tick stops at the first event
    // that is not yet due. The last one is also the base for the routine messages.
    m_events = {
        {0, [](CSimulatedSc& sc) {
             sc.DeliverMessage(Message("OPS", "Welcome",
                                       "Welcome to Corvane.\r\n"
                                       "This SC is simulated inside the program: it answers every\r\n"
                                       "command and delivers a few messages over the next minutes."));
         }},
        {25'000, [](CSimulatedSc& sc) { sc.DeliverGlobalGram(130, 7, 1, Bytes("Weather: wind NW 12 kn")); }},
        {40'000, [](CSimulatedSc& sc) { sc.SetSatellitesInView(3); }},
        {60'000, [](CSimulatedSc& sc) {
             sc.DeliverMessage(Message("DISPATCH", "Position check", "Please send your position."));
         }},
        {90'000, [](CSimulatedSc& sc) { sc.SetSatellitesInView(1); }},
        {120'000, [](CSimulatedSc& sc) { sc.DeliverUserCommand(130, {0x01, 0x02, 0x03, 0x04, 0x05}); }},
        {150'000, [](CSimulatedSc& sc) { sc.SetSatellitesInView(2); }},
    };
    m_nextEvent = 0;
}

void CEmbeddedSc::Tick()
{
    const int64_t now = Elapsed();
    // A late tick catches up in order: with the 25 s event next and now at 61,000, the events of
    // 25, 40 and 60 s all run in this one call.
    while (m_scenario && m_nextEvent < m_events.size() && m_events[m_nextEvent].atMs <= now) {
        m_events[m_nextEvent].action(m_sc);
        ++m_nextEvent;
    }
    if (m_scenario && m_nextEvent == m_events.size() && !m_events.empty()) {
        // With the last event at 150,000 ms, the first routine message is due at 150,000 + 300,000
        // = 450,000 and the second at 750,000. At most one is delivered in each tick.
        const int64_t due = m_events.back().atMs + kRoutinePeriodMs * (m_routine + 1);
        if (now >= due) {
            ++m_routine;
            m_sc.DeliverMessage(Message("OPS", "Routine", StrPrintf("Routine message %d", m_routine).c_str()));
        }
    }
    m_sc.AdvanceTo(now);
    SyncLines();
}

void CEmbeddedSc::SyncLines()
{
    m_memory.SetCts(m_sc.Cts());
    m_memory.SetCd(m_sc.Cd());
}
