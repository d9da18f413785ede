/*
 * Runs a CLI session in one thread on a virtual clock. Run repeats Step until nothing is left to
 * do at the current time, then moves m_now on to the next timer, SC event or scheduled action.
 * Step passes the bytes written on the line to the simulated SC, then takes the first source that
 * has work: an action, a posted notification, the line, a due timer. Connect has to come before
 * Run, because it sets the port that Step services and the callback that fills m_posted.
 */
#include "VirtualCliLoop.h"

#include "document/VeltraxDoc.h"
#include "tools/cli/ConsoleTimers.h"

#include <gtest/gtest.h>

// Holds the loop's flag by reference, so Unplug also reaches a device that was handed out earlier.
// The loop must therefore outlive the device.
class CVirtualCliLoop::UnpluggableDevice : public CSerialDevice {
public:
    UnpluggableDevice(std::unique_ptr<CSerialDevice> inner, const bool& unplugged)
        : m_inner(std::move(inner)), m_unplugged(unplugged)
    {
    }
    SerialStatus Open(const CLineSettings& settings) override { return m_inner->Open(settings); }
    void Close() override { m_inner->Close(); }
    SerialStatus Read(uint8_t* buffer, size_t max, size_t& count) override
    {
        count = 0;
        return m_unplugged ? SerialStatus::Lost : m_inner->Read(buffer, max, count);
    }
    SerialStatus Write(const uint8_t* bytes, size_t count, size_t& written) override
    {
        written = 0;
        return m_unplugged ? SerialStatus::Lost : m_inner->Write(bytes, count, written);
    }
    SerialStatus SetDtr(bool on) override { return m_inner->SetDtr(on); }
    SerialStatus GetModemLines(CModemLines& out) override { return m_inner->GetModemLines(out); }
    unsigned WaitForEvent(int timeoutMs) override
    {
        return m_unplugged ? kLineEventLost : m_inner->WaitForEvent(timeoutMs);
    }
    void CancelWait() override { m_inner->CancelWait(); }

private:
    std::unique_ptr<CSerialDevice> m_inner;
    const bool& m_unplugged;
};

CVirtualCliLoop::CVirtualCliLoop(CSimulatedSc& sc, uint64_t startMs) : m_now(startMs), m_start(startMs), m_far(sc, m_line) {}

CVirtualCliLoop::~CVirtualCliLoop() = default;

SerialDeviceFactory CVirtualCliLoop::Factory()
{
    SerialDeviceFactory inner = m_line.MakeFactory(1);
    return [this, inner](uint8_t portNumber) -> std::unique_ptr<CSerialDevice> {
        std::unique_ptr<CSerialDevice> device = inner(portNumber);
        if (!device)
            return nullptr;
        return std::make_unique<UnpluggableDevice>(std::move(device), m_unplugged);
    };
}

void CVirtualCliLoop::Connect(CSerialPort& port)
{
    m_port = &port;
    // Sleeping moves the clock instead of blocking, so m_now can also advance in the middle of a
    // Step.
    port.SetSleepFunction([this](int ms) { m_now += static_cast<uint64_t>(ms); });
    port.SetNotify([this](uint32_t message, size_t count) { m_posted.emplace_back(message, count); });
}

bool CVirtualCliLoop::Step()
{
    bool did = false;
    std::vector<uint8_t> written = m_line.FarEndRead();
    if (!written.empty()) {
        m_far.OnDteBytes(written.data(), written.size());
        did = true;
    }
    m_far.AdvanceTo(m_now);
    if (!m_actions.empty() && m_actions.begin()->first <= m_now) {
        // Taken out of the map before it runs, since an action may call At and change the map.
        auto action = std::move(m_actions.begin()->second);
        m_actions.erase(m_actions.begin());
        action();
        return true;
    }
    if (!m_posted.empty()) {
        const auto [message, count] = m_posted.front();
        m_posted.pop_front();
        m_doc->OnSerialNotification(message, count);
        return true;
    }
    if (m_port && m_port->IsOpen() && !m_port->IsLineLost() && m_port->ServiceLine(m_port->WaitForLineEvent(0)) > 0)
        return true;
    // Servicing the line can post a notification and still return 0. That counts as progress, so
    // the next Step delivers it before any timer.
    if (!m_posted.empty())
        return true;
    if (const int id = m_timers->Table().TakeDue(m_now)) {
        m_doc->OnTimer(id);
        return true;
    }
    return did;
}

void CVirtualCliLoop::Run(uint64_t deadlineMs, const std::function<bool()>& done)
{
    for (;;) {
        int steps = 0;
        while (!m_stop && !done() && Step())
            if (++steps > 1000000) {
                ADD_FAILURE() << "no progress at virtual time " << m_now;
                return;
            }
        if (m_stop || done() || m_now >= deadlineMs)
            return;
        uint64_t target = deadlineMs;
        // Only times later than m_now are candidates, so each jump goes forward. At 1000 with a
        // deadline of 60000, a timer due at 1500 and an SC event at 1200, the clock goes to 1200.
        // With no candidate it goes to the deadline, and what is due then still runs before the
        // return above.
        if (std::optional<uint64_t> due = m_timers->Table().NextDue(); due && *due > m_now && *due < target)
            target = *due;
        if (std::optional<uint64_t> far = m_far.NextDueMs(); far && *far > m_now && *far < target)
            target = *far;
        if (!m_actions.empty() && m_actions.begin()->first > m_now && m_actions.begin()->first < target)
            target = m_actions.begin()->first;
        m_now = target;
    }
}
