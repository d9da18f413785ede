#include "serial/MemoryLine.h"

#include <algorithm>
#include <chrono>

class CMemoryLine::Device final : public CSerialDevice {
public:
    explicit Device(CMemoryLine& line) : m_line(line) {}
    ~Device() override { Close(); }

    bool Open(const CLineSettings& settings) override
    {
        m_opened = m_line.DeviceOpen(settings);
        return m_opened;
    }
    void Close() override
    {
        if (m_opened)
            m_line.DeviceClose();
        m_opened = false;
    }
    size_t Read(uint8_t* buffer, size_t max) override
    {
        return m_opened ? m_line.DeviceRead(buffer, max) : 0;
    }
    long Write(const uint8_t* bytes, size_t count) override
    {
        return m_opened ? m_line.DeviceWrite(bytes, count) : -1;
    }
    void SetDtr(bool on) override
    {
        if (m_opened)
            m_line.DeviceSetDtr(on);
    }
    bool GetModemLines(CModemLines& out) override
    {
        return m_opened && m_line.DeviceModemLines(out);
    }
    unsigned WaitForEvent(int timeoutMs) override
    {
        return m_opened ? m_line.DeviceWait(timeoutMs) : kLineEventNone;
    }
    void CancelWait() override { m_line.DeviceCancelWait(); }

private:
    CMemoryLine& m_line;
    bool m_opened = false;
};

CMemoryLine::CMemoryLine() = default;
CMemoryLine::~CMemoryLine() = default;

std::unique_ptr<CSerialDevice> CMemoryLine::MakeDevice()
{
    return std::make_unique<Device>(*this);
}

SerialDeviceFactory CMemoryLine::MakeFactory(uint8_t portNumber)
{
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

bool CMemoryLine::DeviceOpen(const CLineSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Opened exclusively, like a real port.
    if (m_openFails || m_open)
        return false;
    m_open = true;
    m_settings = settings;
    m_toDte.clear();
    m_carrierChanged = false;
    m_cancelWait = false;
    ++m_openCount;
    return true;
}

void CMemoryLine::DeviceClose()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
        m_dtr = false;
        m_toDte.clear();
    }
    m_changed.notify_all();
}

size_t CMemoryLine::DeviceRead(uint8_t* buffer, size_t max)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t n = std::min(max, m_toDte.size());
    std::copy_n(m_toDte.begin(), n, buffer);
    m_toDte.erase(m_toDte.begin(), m_toDte.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

long CMemoryLine::DeviceWrite(const uint8_t* bytes, size_t count)
{
    std::function<bool(const uint8_t*, size_t)> observer;
    size_t n = count;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_writeFails)
            return -1;
        if (m_writeLimit >= 0)
            n = std::min(n, static_cast<size_t>(m_writeLimit));
        observer = m_observer;
    }
    const bool keep = observer ? observer(bytes, n) : true;
    if (keep) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fromDte.insert(m_fromDte.end(), bytes, bytes + n);
    }
    return static_cast<long>(n);
}

void CMemoryLine::DeviceSetDtr(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dtr = on;
}

bool CMemoryLine::DeviceModemLines(CModemLines& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    out.cts = m_cts;
    out.cd = m_cd;
    return true;
}

unsigned CMemoryLine::DeviceWait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [this] { return !m_toDte.empty() || m_carrierChanged || m_cancelWait || !m_open; };
    if (timeoutMs < 0)
        m_changed.wait(lock, ready);
    else if (timeoutMs > 0)  // 0 only looks: no system call
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    unsigned events = kLineEventNone;
    if (m_cancelWait) {
        m_cancelWait = false;
        return events;
    }
    if (!m_toDte.empty())
        events |= kLineEventData;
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
