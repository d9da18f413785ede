/*
 * Opens and closes the device and passes received bytes from the receive loop to their consumer
 * through one buffer. ReceiveStep fills the buffer, marks it busy and notifies; the consumer
 * answers with ClaimRxChunk and then ReleaseRxChunk, which frees the buffer for the next read.
 * Chunks and notifications are counted separately, so a notification left over from before a close
 * is told apart from a current one. Open completes this state before it sets m_open, and Close
 * clears m_open before it stops the thread and destroys the device.
 */
#include "serial/SerialPort.h"

#include "packets/Formatters.h"
#include "serial/SerialStatusText.h"

#include <algorithm>
#include <chrono>
#include <thread>

std::string GetPortName(uint8_t portNumber)
{
    return StrPrintf("%s%d", "COM", portNumber);
}

CSerialPort::CSerialPort()
    : m_clock([] {
          // A steady clock does not jump when the system time is set, so idle times stay
          // meaningful.
          return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
      }),
      m_sleep([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
}

CSerialPort::~CSerialPort()
{
    Close();
}

bool CSerialPort::Open(uint8_t portNumber, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                       uint8_t stopBits, uint8_t flowFlags)
{
    m_portNumber = portNumber;
    m_baudRate = baudRate;
    m_dataBits = dataBits;
    m_parity = parity;
    m_stopBits = stopBits;
    m_flowFlags = flowFlags;
    if (m_open.load())
        return true;

    m_openError = CSerialOpenError();
    // Held locally until its Open succeeds, so a failed attempt destroys it and m_device stays
    // empty.
    std::unique_ptr<CSerialDevice> device = m_factory ? m_factory(portNumber) : nullptr;
    if (!device) {
        m_openError.status = SerialStatus::NotFound;
        return false;
    }
    CLineSettings settings;
    settings.baudRate = baudRate;
    settings.dataBits = dataBits;
    settings.parity = parity;
    settings.stopBits = stopBits;
    settings.flowFlags = flowFlags;
    if (m_preferLastDevice && !m_lastStableName.empty())
        device->PreferStableName(m_lastStableName);
    const SerialStatus status = device->Open(settings);
    if (status != SerialStatus::Ok) {
        m_openError = device->GetOpenError();
        // The returned status wins, since a device that does not override GetOpenError gives only
        // a default-built error.
        m_openError.status = status;
        return false;
    }
    m_reconnectWhenBack = device->ReconnectsWhenBack();
    m_lastStableName = device->GetStableName();

    m_device = std::move(device);
    // SetNotify fills only m_pendingNotify, so the function the receive thread calls cannot change
    // while the port is open.
    m_notify = m_pendingNotify;
    m_rxBusy.store(false);
    m_lineLost.store(false);
    m_rxFreedMs.store(m_clock());
    // Must be set before the thread starts, as CReceiveThread::Run ends at once on a closed port.
    m_open.store(true);
    if (m_device->WantsReceiveThread() && !m_thread.Start(*this)) {
        m_open.store(false);
        m_device->Close();
        m_device.reset();
        m_openError.status = SerialStatus::Failed;
        m_openError.device.clear();
        m_openError.detail = "the receive thread could not be started";
        return false;
    }
    m_device->SetDtr(true);
    return true;
}

void CSerialPort::Close()
{
    if (!m_open.load())
        return;
    // Cleared before the wake-ups, so that the woken thread finds the port closed and leaves its
    // loop instead of waiting again.
    m_open.store(false);
    // End the receive thread's wait for the line or for the buffer, then
    // wait for the thread before the device goes.
    m_device->CancelWait();
    m_rxBusy.store(false);
    m_rxWait.Wake(m_rxBusy);
    m_thread.Join();
    m_device->SetDtr(false);
    m_device->Close();
    m_device.reset();
    // The thread has ended: every chunk it announced is of this opening.
    m_staleThrough = m_chunksAnnounced.load();
    // A ReceiveStep already past its checks may have set the flag again before the join.
    m_rxBusy.store(false);
}

CSerialPort::RxChunk CSerialPort::ClaimRxChunk(size_t count)
{
    RxChunk chunk;
    // A call with no notification outstanding names no chunk.
    if (m_chunksClaimed >= m_chunksAnnounced.load())
        return chunk;
    // Dead notifications are counted too, which keeps the numbers in step. With 3 chunks announced
    // and 2 claimed at Close, m_staleThrough is 3; after a reopen the late notification takes
    // number 3 and gets no bytes, and the next takes 4 and is live.
    chunk.number = ++m_chunksClaimed;
    if (chunk.number <= m_staleThrough || !m_open.load() || !m_rxBusy.load())
        return chunk;
    chunk.bytes = m_rxBuffer;
    chunk.count = std::min(count, kRxBufferSize);
    return chunk;
}

void CSerialPort::ReleaseRxChunk(const RxChunk& chunk)
{
    // At most one chunk is in transit: a live chunk is that one.
    if (chunk.IsLive()) {
        // Stamped before the flag is cleared, because the receive loop may read the next chunk at
        // once and measures its idle time from here.
        m_rxFreedMs.store(m_clock());
        ClearRxBusy();
    }
}

bool CSerialPort::Write(const uint8_t* bytes, size_t count)
{
    if (!m_open.load())
        return false;
    size_t written = 0;
    const SerialStatus status = m_device->Write(bytes, count, written);
    // Only an error with nothing sent is a failure: 10 of 40 bytes followed by an error still
    // returns true.
    if (status != SerialStatus::Ok && status != SerialStatus::TimedOut && written == 0)
        return false;
    // A write cut short still counts as done: the link repeats a packet the
    // SC did not get like any other lost packet.
    if (written != count && m_trace)
        m_trace(StrPrintf("\nProbablle Write Timeout: Total of %ld bytes sent", static_cast<long>(written)));
    return true;
}

bool CSerialPort::WaitForCts()
{
    if (!m_open.load())
        return false;
    for (int reading = 0; reading < 5; ++reading) {
        CModemLines lines;
        if (ReadModemLines(lines) && lines.cts)
            return true;
        // The pause follows the fifth reading too, so a refusal takes about 500 ms.
        m_sleep(100);
    }
    return false;
}

int CSerialPort::GetCarrierState()
{
    if (!m_open.load())
        return 2;
    CModemLines lines;
    // Lines that cannot be read count as carrier off.
    return ReadModemLines(lines) && lines.cd ? 1 : 0;
}

bool CSerialPort::ReadModemLines(CModemLines& lines)
{
    switch (m_device->GetModemLines(lines)) {
    case SerialStatus::Ok:
        return true;
    case SerialStatus::Unsupported:
        // No modem lines (a pseudo-terminal): clear-to-send and carrier
        // detect count as on, so that the line can be used at all.
        lines.cts = true;
        lines.cd = true;
        return true;
    default:
        return false;
    }
}

std::string CSerialPort::GetOpenError() const
{
    // A device with neither a name nor a reason has nothing to tell.
    if (m_openError.device.empty() && m_openError.detail.empty())
        return {};
    return FormatOpenError(m_openError);
}

size_t CSerialPort::ServiceLine(unsigned events)
{
    if (!m_open.load())
        return 0;
    if ((events & kLineEventCarrierChange) && m_notify)
        m_notify(WM_SERIAL_LINE, 0);
    if (events & kLineEventLost) {
        // The exchange lets only the first loss since Open notify, however often the device
        // repeats the event.
        if (!m_lineLost.exchange(true) && m_notify)
            m_notify(WM_SERIAL_LOST, 0);
        return 0;
    }
    return (events & kLineEventData) ? ReceiveStep() : 0;
}

size_t CSerialPort::ReceiveStep()
{
    if (!m_open.load() || m_rxBusy.load())
        return 0;
    size_t n = 0;
    m_device->Read(m_rxBuffer, kRxBufferSize, n);
    if (n == 0)
        return 0;
    // Buffer freed at 1000 ms and bytes read at 1030 gives 30; a clock that went back gives 0.
    m_rxChunkIdleMs = std::max<int64_t>(0, m_clock() - m_rxFreedMs.load());
    // Count and flag are set before the notification, since ClaimRxChunk hands out no bytes unless
    // it sees both.
    m_chunksAnnounced.fetch_add(1);
    m_rxBusy.store(true);
    if (m_notify)
        m_notify(WM_SERIAL_DATA, n);
    return n;
}

unsigned CSerialPort::WaitForLineEvent(int timeoutMs)
{
    return m_open.load() ? m_device->WaitForEvent(timeoutMs) : kLineEventNone;
}

void CSerialPort::WaitWhileRxBusy()
{
    m_rxWait.WaitWhile(m_rxBusy, true, m_open);
}

std::string CSerialPort::GetDeviceName() const
{
    std::string name = m_device ? m_device->GetName() : std::string();
    return name.empty() ? GetPortName(m_portNumber) : name;
}

void CSerialPort::CancelLineWait()
{
    if (m_open.load())
        m_device->CancelWait();
}
