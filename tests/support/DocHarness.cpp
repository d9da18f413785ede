#include "support/DocHarness.h"

#include "support/SimFarEnd.h"

#include <gtest/gtest.h>

namespace {

// More units of work than this at one virtual instant means the program
// is spinning.
constexpr int kMaxStepsPerInstant = 1000000;

} // namespace

CDocHarness::CDocHarness(int viewMode) : m_ui(m_now), m_scripted(m_line), m_farEnd(&m_scripted)
{
    m_ui.SetViewMode(viewMode);
    m_doc = std::make_unique<CVeltraxDoc>(m_ui);
    CSerialPort& port = m_doc->GetPort();
    port.SetDeviceFactory(m_line.MakeFactory(1));
    port.SetSleepFunction([this](int ms) { m_now += static_cast<uint64_t>(ms); });
    port.SetClock([this] { return static_cast<int64_t>(m_now); });
    port.SetNotify([this](uint32_t message, size_t count) { m_posted.push_back(Posted{message, count}); });
    m_ui.SetModalLoop(
        [this](uint64_t deadline, const std::function<bool()>& done) { Loop(deadline, done); });
}

CDocHarness::~CDocHarness()
{
    m_ui.SetModalLoop(nullptr);
    m_doc.reset();
    m_farEnd = &m_scripted;
    m_sim.reset();
}

void CDocHarness::UseSimulatedSc(CSimulatedSc& sc)
{
    m_sim = std::make_unique<CSimFarEnd>(sc, m_line);
    m_farEnd = m_sim.get();
}

bool CDocHarness::OpenPortOnly()
{
    CVeltraxDoc& d = *m_doc;
    d.ResetReceiver();
    return d.GetPort().Open(d.m_portNumber, d.m_baudRate, d.m_dataBits, d.m_parity, d.m_stopBits, 0);
}

void CDocHarness::Dispatch(const Posted& m)
{
    if (m.message == WM_SERIAL_DATA) {
        if (m_ui.GetViewMode() == kViewTerminal)
            m_doc->OnTerminalData(m.count);
        else
            m_doc->OnDataReceived(m.count);
    } else if (m.message == WM_SERIAL_LINE) {
        ++m_lineNotifications;
    } else if (m.message == WM_SERIAL_LOST) {
        m_doc->OnSerialLost();
    }
}

bool CDocHarness::Step()
{
    bool did = false;
    std::vector<uint8_t> written = m_line.FarEndRead();
    if (!written.empty()) {
        m_farEnd->OnDteBytes(written.data(), written.size());
        did = true;
    }
    m_farEnd->AdvanceTo(m_now);

    // Posted messages first, then the receive loop, then timers: a window
    // timer message is only generated when the queue is empty.
    if (!m_posted.empty()) {
        const Posted m = m_posted.front();
        m_posted.pop_front();
        Dispatch(m);
        return true;
    }
    CSerialPort& port = m_doc->GetPort();
    if (port.IsOpen()) {
        // As the receive thread does: what a lost device still held is
        // handed over before the loss is told.
        const unsigned events = port.WaitForLineEvent(0);
        if (port.ServiceLine(events & ~kLineEventLost) > 0)
            return true;
        if (events & kLineEventLost)
            port.ServiceLine(kLineEventLost);
    }
    if (!m_posted.empty())
        return true; // a carrier-change notification
    if (const int id = m_ui.TakeDueTimer(m_now)) {
        m_doc->OnTimer(id);
        return true;
    }
    return did;
}

void CDocHarness::Pump()
{
    Loop(m_now, [] { return false; });
}

std::optional<uint64_t> CDocHarness::NextEvent() const
{
    std::optional<uint64_t> next = m_ui.NextTimerDue();
    if (auto far = m_farEnd->NextDueMs(); far && (!next || *far < *next))
        next = far;
    return next;
}

void CDocHarness::Loop(uint64_t deadlineMs, const std::function<bool()>& done)
{
    ++m_depth;
    EXPECT_LT(m_depth, 50) << "modal loops nested too deep";
    for (;;) {
        int steps = 0;
        while (!done() && Step()) {
            if (++steps > kMaxStepsPerInstant) {
                ADD_FAILURE() << "no progress at virtual time " << m_now;
                --m_depth;
                return;
            }
        }
        if (done() || m_now >= deadlineMs)
            break;
        std::optional<uint64_t> next = NextEvent();
        uint64_t target = deadlineMs;
        if (next && *next > m_now && *next < target)
            target = *next;
        m_now = target;
    }
    --m_depth;
}

void CDocHarness::RunFor(uint64_t ms)
{
    Loop(m_now + ms, [] { return false; });
}

bool CDocHarness::RunUntil(const std::function<bool()>& done, uint64_t maxMs)
{
    Loop(m_now + maxMs, done);
    return done();
}
