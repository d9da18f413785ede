/*
 * Waits at the top level and in modal boxes pass through one loop, which takes posted
 * notifications and due timers and hands them to the document. The port's notify callback does no
 * more than post to the queue, so the document handles its notifications on the looping thread. A
 * handler may open a modal box, which enters the loop again: the inner run goes on serving
 * messages and timers until its own condition or deadline ends it.
 */
#include "support/RealTimeHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The loop looks at its condition at least this often.
constexpr uint64_t kMaxWaitMs = 20;

} // namespace

CRealTimeHarness::CRealTimeHarness(int viewMode) : m_start(std::chrono::steady_clock::now()), m_ui(m_now)
{
    m_ui.SetViewMode(viewMode);
    // A real user gives a stuck progress dialog a while, not ten minutes.
    m_ui.SetProgressPatience(20000);
    m_doc = std::make_unique<CVeltraxDoc>(m_ui);
    CSerialPort& port = m_doc->GetPort();
    port.SetDeviceFactory(m_devices.MakeFactory());
    port.SetNotify([this](uint32_t message, size_t count) { m_posted.Post(message, count); });
    m_ui.SetModalLoop([this](uint64_t deadline, const std::function<bool()>& done) { Loop(deadline, done); });
}

CRealTimeHarness::~CRealTimeHarness()
{
    // With no loop installed, a box opened while the document closes returns at once instead of
    // entering Loop. The document then goes before the queue, device map and UI that it uses.
    m_ui.SetModalLoop(nullptr);
    m_doc.reset();
}

uint64_t CRealTimeHarness::Elapsed() const
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count());
}

void CRealTimeHarness::UseDevice(uint8_t portNumber, const std::string& path)
{
    m_devices.SetDevicePath(portNumber, path);
    m_doc->GetPort().SetDeviceFactory(m_devices.MakeFactory());
}

void CRealTimeHarness::SetReconnect(uint8_t portNumber, bool on)
{
    m_devices.SetReconnect(portNumber, on);
    m_doc->GetPort().SetDeviceFactory(m_devices.MakeFactory());
}

void CRealTimeHarness::Dispatch(const CPostedQueue::Posted& p)
{
    m_lineNotifications += p.message == WM_SERIAL_LINE;
    m_lostNotifications += p.message == WM_SERIAL_LOST;
    m_doc->OnSerialNotification(p.message, p.count);
}

void CRealTimeHarness::Loop(uint64_t deadlineMs, const std::function<bool()>& done)
{
    ++m_depth;
    EXPECT_LT(m_depth, 50) << "modal loops nested too deep";
    for (;;) {
        m_now = Elapsed();
        if (done())
            break;
        // Taking without a wait drains what is already posted. Going back to the top after each
        // message rechecks done(), and leaves timers until the queue is empty.
        if (std::optional<CPostedQueue::Posted> p = m_posted.Take(0)) {
            Dispatch(*p);
            continue;
        }
        if (const int id = m_ui.TakeDueTimer(m_now)) {
            m_doc->OnTimer(id);
            continue;
        }
        // Tested after messages and timers, so what is already due at the deadline is still
        // served.
        if (m_now >= deadlineMs)
            break;
        // At 1000 with the deadline at 5000 and a timer due at 1012, the sleep is 12 ms; with no
        // timer it is 20. An overdue timer counts as due now, since the unsigned subtraction below
        // would otherwise wrap.
        uint64_t wake = std::min(deadlineMs, m_now + kMaxWaitMs);
        if (std::optional<uint64_t> due = m_ui.NextTimerDue())
            wake = std::min(wake, std::max(*due, m_now));
        if (std::optional<CPostedQueue::Posted> p = m_posted.Take(static_cast<int>(wake - m_now)))
            Dispatch(*p);
    }
    --m_depth;
}

bool CRealTimeHarness::RunUntil(const std::function<bool()>& done, uint64_t maxMs)
{
    Loop(Elapsed() + maxMs, done);
    return done();
}

void CRealTimeHarness::RunFor(uint64_t ms)
{
    Loop(Elapsed() + ms, [] { return false; });
}
