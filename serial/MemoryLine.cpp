/*
 * Joins the two ends of the line through one state behind m_mutex: bytes for the DTE queue in
 * m_toDte, bytes from it collect in m_fromDte. Each Device passes on its calls with the generation
 * number it got from DeviceOpen, and the line compares that with its own number to tell a live
 * device from an unplugged one. What a waiting DTE must notice is changed under the lock and then
 * signalled through m_changed, on which DeviceWait sleeps. Open has to come first, since a Device
 * that is not open answers reads, writes and waits itself.
 */
#include "serial/MemoryLine.h"

#include <algorithm>
#include <chrono>

// m_opened records only that this object opened the line and has not closed it; an unplug leaves
// it true. Later calls therefore still reach the line and learn of the loss there, and Open
// answers Busy until Close is called.
class CMemoryLine::Device final : public CSerialDevice {
public:
    explicit Device(CMemoryLine& line) : m_line(line) {}
    ~Device() override { Close(); }

    SerialStatus Open(const CLineSettings& settings) override
    {
        if (m_opened)
            return SerialStatus::Busy;
        const SerialStatus status = m_line.DeviceOpen(settings, m_generation);
        m_opened = status == SerialStatus::Ok;
        return status;
    }
    void Close() override
    {
        if (m_opened)
            m_line.DeviceClose(m_generation);
        m_opened = false;
    }
    SerialStatus Read(uint8_t* buffer, size_t max, size_t& count) override
    {
        count = 0;
        return m_opened ? m_line.DeviceRead(m_generation, buffer, max, count) : SerialStatus::Closed;
    }
    SerialStatus Write(const uint8_t* bytes, size_t count, size_t& written) override
    {
        // DeviceWrite leaves written alone when it answers Lost or Failed, so this zero is what
        // the caller then sees.
        written = 0;
        return m_opened ? m_line.DeviceWrite(m_generation, bytes, count, written) : SerialStatus::Closed;
    }
    SerialStatus SetDtr(bool on) override
    {
        return m_opened ? m_line.DeviceSetDtr(m_generation, on) : SerialStatus::Closed;
    }
    SerialStatus GetModemLines(CModemLines& out) override
    {
        return m_opened ? m_line.DeviceModemLines(m_generation, out) : SerialStatus::Closed;
    }
    unsigned WaitForEvent(int timeoutMs) override
    {
        return m_opened ? m_line.DeviceWait(m_generation, timeoutMs) : kLineEventNone;
    }
    // Does not look at m_opened, which no lock guards, so a thread other than the waiting one can
    // call it.
    void CancelWait() override { m_line.DeviceCancelWait(); }
    bool ReconnectsWhenBack() const override
    {
        std::lock_guard<std::mutex> lock(m_line.m_mutex);
        return m_line.m_reconnects;
    }

private:
    CMemoryLine& m_line;
    bool m_opened = false;
    unsigned m_generation = 0;
};

CMemoryLine::CMemoryLine() = default;
CMemoryLine::~CMemoryLine() = default;

std::unique_ptr<CSerialDevice> CMemoryLine::MakeDevice()
{
    return std::make_unique<Device>(*this);
}

SerialDeviceFactory CMemoryLine::MakeFactory(uint8_t portNumber)
{
    // The factory holds a plain pointer to the line, so it must not be called after the line is
    // gone.
    return [this, portNumber](uint8_t requested) -> std::unique_ptr<CSerialDevice> {
        if (requested != portNumber)
            return nullptr;
        return MakeDevice();
    };
}

void CMemoryLine::FarEndWrite(const uint8_t* bytes, size_t count)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || !bytes)
            return;
        m_toDte.insert(m_toDte.end(), bytes, bytes + count);
    }
    m_changed.notify_all();
}

std::vector<uint8_t> CMemoryLine::FarEndRead()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint8_t> out;
    out.swap(m_fromDte);
    return out;
}

void CMemoryLine::SetDteWriteObserver(std::function<bool(const uint8_t*, size_t)> observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observer = std::move(observer);
}

void CMemoryLine::SetCts(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cts = on;
}

void CMemoryLine::SetCd(bool on)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the fact of a change is kept, not how many there were: carrier off and on again
        // before the next wait gives one event, with the level back where it was.
        if (m_cd == on)
            return;
        m_cd = on;
        m_carrierChanged = true;
    }
    m_changed.notify_all();
}

bool CMemoryLine::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

bool CMemoryLine::IsDtr() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dtr;
}

CLineSettings CMemoryLine::GetSettings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

int CMemoryLine::GetOpenCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openCount;
}

size_t CMemoryLine::PendingToDte() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_toDte.size();
}

void CMemoryLine::SetOpenFails(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openFails = fails;
}

void CMemoryLine::SetWriteLimit(long limit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeLimit = limit;
}

void CMemoryLine::SetWriteFails(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeFails = fails;
}

void CMemoryLine::Unplug()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_present = false;
        if (m_open) {
            // The open device's generation ends: it is lost.
            ++m_generation;
            // m_toDte is not cleared here, unlike in DeviceClose, so that the lost device can
            // still read what was waiting.
            m_open = false;
            m_dtr = false;
        }
    }
    m_changed.notify_all();
}

void CMemoryLine::Replug()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_present = true;
}

void CMemoryLine::SetReconnectsWhenBack(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reconnects = on;
}

SerialStatus CMemoryLine::DeviceOpen(const CLineSettings& settings, unsigned& generation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_present)
        return SerialStatus::NotFound;
    if (m_openFails)
        return SerialStatus::Failed;
    // Opened exclusively, like a real port.
    if (m_open)
        return SerialStatus::Busy;
    m_open = true;
    m_settings = settings;
    // Leftovers of the session before must not reach the new device as data, a carrier change or a
    // cancelled wait. m_fromDte stays, so the far end can still collect what was written earlier.
    m_toDte.clear();
    m_carrierChanged = false;
    m_cancelWait = false;
    ++m_openCount;
    // On a new line the first open gets 1. Unplug then moves the line to 2, which makes the holder
    // of 1 lost, and the open after Replug gets 3.
    generation = ++m_generation;
    return SerialStatus::Ok;
}

void CMemoryLine::DeviceClose(unsigned generation)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Without this test, a lost device closed late would shut the line under the device opened
        // after it.
        if (IsLostLocked(generation))
            return; // a lost device no longer holds the line
        m_open = false;
        m_dtr = false;
        m_toDte.clear();
    }
    m_changed.notify_all();
}

SerialStatus CMemoryLine::DeviceRead(unsigned generation, uint8_t* buffer, size_t max, size_t& count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A lost device still gives the bytes it had taken in.
    const size_t n = std::min(max, m_toDte.size());
    std::copy_n(m_toDte.begin(), n, buffer);
    m_toDte.erase(m_toDte.begin(), m_toDte.begin() + static_cast<std::ptrdiff_t>(n));
    count = n;
    // With 5 bytes waiting and max 3, a lost device reads 3, then 2, and only then gets Lost. A
    // live device gets Ok with a count of 0 at that point, as a read does not block.
    if (n == 0 && IsLostLocked(generation))
        return SerialStatus::Lost;
    return SerialStatus::Ok;
}

SerialStatus CMemoryLine::DeviceWrite(unsigned generation, const uint8_t* bytes, size_t count, size_t& written)
{
    std::function<bool(const uint8_t*, size_t)> observer;
    size_t n = count;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (IsLostLocked(generation))
            return SerialStatus::Lost;
        if (m_writeFails)
            return SerialStatus::Failed;
        if (m_writeLimit >= 0)
            n = std::min(n, static_cast<size_t>(m_writeLimit));
        // Copied under the lock but called after its release: m_mutex is not recursive, so an
        // observer that replies with FarEndWrite would otherwise deadlock.
        observer = m_observer;
    }
    const bool keep = observer ? observer(bytes, n) : true;
    if (keep) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fromDte.insert(m_fromDte.end(), bytes, bytes + n);
    }
    written = n;
    // A shortened write counts as a timeout: with a limit of 3, writing 5 bytes sets written to 3
    // and gives TimedOut. Bytes the observer chose not to keep still count as written.
    return n == count ? SerialStatus::Ok : SerialStatus::TimedOut;
}

SerialStatus CMemoryLine::DeviceSetDtr(unsigned generation, bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (IsLostLocked(generation))
        return SerialStatus::Lost;
    m_dtr = on;
    return SerialStatus::Ok;
}

SerialStatus CMemoryLine::DeviceModemLines(unsigned generation, CModemLines& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (IsLostLocked(generation))
        return SerialStatus::Lost;
    out.cts = m_cts;
    out.cd = m_cd;
    return SerialStatus::Ok;
}

unsigned CMemoryLine::DeviceWait(unsigned generation, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // DeviceClose does not change the generation, so a closed line has to be tested for apart from
    // a lost device.
    auto ready = [&] {
        return !m_toDte.empty() || m_carrierChanged || m_cancelWait || !m_open || IsLostLocked(generation);
    };
    if (timeoutMs < 0)
        m_changed.wait(lock, ready);
    else if (timeoutMs > 0)  // 0 only looks: no system call
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    unsigned events = kLineEventNone;
    // A cancel goes before all other events and is used up by one wait. Data and a carrier change
    // stay pending for the next wait, and a cancel made before the wait began still ends it.
    if (m_cancelWait) {
        m_cancelWait = false;
        return events;
    }
    if (!m_toDte.empty())
        events |= kLineEventData;
    // Data and loss can be reported together, which tells the reader to take the remaining bytes
    // first.
    if (IsLostLocked(generation))
        return events | kLineEventLost;
    // Cleared once reported, whereas the data event repeats until the queue has been read empty.
    if (m_carrierChanged) {
        events |= kLineEventCarrierChange;
        m_carrierChanged = false;
    }
    return events;
}

void CMemoryLine::DeviceCancelWait()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelWait = true;
    }
    m_changed.notify_all();
}
