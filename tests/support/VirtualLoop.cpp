/*
 * Drives a serial port, a far end and the scripted user's timers from one virtual clock. Loop
 * repeats Step until nothing is left at the current instant, then moves m_now to the next event or
 * the deadline. Step hands over the bytes the port wrote, then at most one notification or timer.
 * Modal boxes re-enter Loop from inside a handler, so the queue and the clock can change during a
 * callback.
 */
#include "support/VirtualLoop.h"

#include "serial/SerialPort.h"

#include <gtest/gtest.h>

namespace {

// More units of work than this at one virtual instant means the program
// is spinning.
constexpr int kMaxStepsPerInstant = 1000000;

} // namespace

CVirtualLoop::CVirtualLoop() : m_ui(m_now), m_scripted(m_line), m_farEnd(&m_scripted)
{
    m_ui.SetModalLoop(
        [this](uint64_t deadline, const std::function<bool()>& done) { Loop(deadline, done); });
}

CVirtualLoop::~CVirtualLoop()
{
    m_ui.SetModalLoop(nullptr);
}

void CVirtualLoop::Attach(CSerialPort& port)
{
    m_port = &port;
    port.SetDeviceFactory(m_line.MakeFactory(1));
    port.SetSleepFunction([this](int ms) { m_now += static_cast<uint64_t>(ms); });
    port.SetClock([this] { return static_cast<int64_t>(m_now); });
    port.SetNotify([this](uint32_t message, size_t count) { m_posted.push_back(Posted{message, count}); });
}

bool CVirtualLoop::Step()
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
        // Taken off the queue before the handler runs, since a box opened there re-enters Step on
        // this same queue.
        const Posted m = m_posted.front();
        m_posted.pop_front();
        m_lineNotifications += m.message == WM_SERIAL_LINE;
        OnSerialNotification(m.message, m.count);
        return true;
    }
    if (m_port && m_port->IsOpen()) {
        // As the receive thread does: what a lost device still held is
        // handed over before the loss is told.
        const unsigned events = m_port->WaitForLineEvent(0);
        if (m_port->ServiceLine(events & ~kLineEventLost) > 0)
            return true;
        if (events & kLineEventLost)
            m_port->ServiceLine(kLineEventLost);
    }
    if (!m_posted.empty())
        return true; // a carrier-change notification
    // 0 means that no timer is due, so only a timer with a nonzero id can be dispatched.
    if (const int id = m_ui.TakeDueTimer(m_now)) {
        OnTimer(id);
        return true;
    }
    return did;
}

void CVirtualLoop::Pump()
{
    // With a deadline of now, Loop leaves once Step finds nothing, before it would move the clock.
    Loop(m_now, [] { return false; });
}

std::optional<uint64_t> CVirtualLoop::NextEvent() const
{
    std::optional<uint64_t> next = m_ui.NextTimerDue();
    if (auto far = m_farEnd->NextDueMs(); far && (!next || *far < *next))
        next = far;
    return next;
}

void CVirtualLoop::Loop(uint64_t deadlineMs, const std::function<bool()>& done)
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
        // The time can already be past the deadline: a nested modal loop and the port's sleep
        // function move m_now too.
        if (done() || m_now >= deadlineMs)
            break;
        std::optional<uint64_t> next = NextEvent();
        uint64_t target = deadlineMs;
        // With m_now 100, deadline 500 and the next event at 250, the clock goes to 250. An event
        // not later than m_now is passed over.
        if (next && *next > m_now && *next < target)
            target = *next;
        m_now = target;
    }
    --m_depth;
}

void CVirtualLoop::RunFor(uint64_t ms)
{
    Loop(m_now + ms, [] { return false; });
}

bool CVirtualLoop::RunUntil(const std::function<bool()>& done, uint64_t maxMs)
{
    Loop(m_now + maxMs, done);
    // Asked again because Loop also ends at the deadline or the step limit.
    return done();
}
