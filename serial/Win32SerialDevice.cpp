/*
 * Drives a serial port through overlapped Win32 calls and turns their error codes into
 * SerialStatus. Open has to succeed first; after that a receive loop alternates WaitForEvent,
 * which reports that bytes are there, with Read, which fetches them, while Write sends and waits
 * for its own completion. Waiting takes one of two paths, line events or a one-byte read, and can
 * switch from the first to the second while the port is open. An operation left pending by one
 * wait is picked up by the next, so its buffers live in the object and Close must end it before
 * the handle goes. The lost flag, once set by a failed call, steers later calls until Close or the
 * next Open clears it.
 */
#include "serial/Win32SerialDevice.h"

#include "packets/Formatters.h"
#include "platform/Win32Error.h"
#include "serial/SerialStatusText.h"
#include "serial/WriteTimeout.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kQueueSize = 4096;
// Not in every SDK's headers.
constexpr DWORD kErrorNoSuchDevice = 433;
constexpr DWORD kErrorElevationRequired = 740;
constexpr DWORD kReadTimeoutMs = 1000;
// How long Read and Close wait, at most, for I/O the driver should finish
// at once or within its own timeouts.
constexpr DWORD kIoGraceMs = 2000;

bool TraceRequestedByEnvironment()
{
    const char* value = std::getenv("CORVANE_SERIAL_TRACE");
    return value && *value && std::strcmp(value, "0") != 0;
}

// Errors that say the driver cannot do what was asked (no line events, no
// modem lines), not that the device failed.
bool IsUnsupportedError(DWORD error)
{
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_INVALID_PARAMETER;
}

// Waits for an overlapped operation's event or the cancel event; the
// index of the one that came, or -1 on a timeout.
int WaitForEither(HANDLE io, HANDLE cancel, DWORD timeoutMs)
{
    // The order decides ties: with both events set, WaitForMultipleObjects reports the lower index
    // and resets just that one. Finished I/O therefore wins, and the auto-reset cancel event stays
    // set to end the next wait.
    const HANDLE handles[2] = {io, cancel};
    const DWORD r = ::WaitForMultipleObjects(2, handles, FALSE, timeoutMs);
    if (r == WAIT_OBJECT_0)
        return 0;
    if (r == WAIT_OBJECT_0 + 1)
        return 1;
    return -1;
}

DWORD MillisecondsLeft(ULONGLONG deadline)
{
    const ULONGLONG now = ::GetTickCount64();
    // Unsigned subtraction would wrap once the deadline has passed, hence the test first. The cap
    // keeps a far deadline from being cut off by the cast or from turning into INFINITE
    // (0xffffffff).
    return now >= deadline ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 0x7fffffff));
}

} // namespace

// Each kind of operation has its own OVERLAPPED and event, so a pending wait does not disturb a
// read or a write on the same handle. The destructor closes the events but not the device; that is
// left to Close, which the owner's destructor calls first.
struct CWin32SerialDevice::Handles {
    HANDLE device = INVALID_HANDLE_VALUE;
    HANDLE cancel = nullptr; // auto-reset: CancelWait
    OVERLAPPED wait{};       // WaitCommEvent
    OVERLAPPED first{};      // the one-byte read of a device without line events
    OVERLAPPED read{};
    OVERLAPPED write{};

    Handles()
    {
        cancel = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
        // Manual-reset, so that a completion stays visible after a wait has seen it; starting the
        // next operation resets the event.
        for (OVERLAPPED* ov : {&wait, &first, &read, &write})
            ov->hEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~Handles()
    {
        for (HANDLE h : {cancel, wait.hEvent, first.hEvent, read.hEvent, write.hEvent})
            if (h)
                ::CloseHandle(h);
    }
    bool EventsMade() const
    {
        return cancel && wait.hEvent && first.hEvent && read.hEvent && write.hEvent;
    }
};

CWin32SerialDevice::CWin32SerialDevice(std::string name) : CWin32SerialDevice(std::move(name), Options()) {}

CWin32SerialDevice::CWin32SerialDevice(std::string name, Options options)
    : m_name(std::move(name)), m_options(std::move(options)), m_h(std::make_unique<Handles>())
{
    // The environment can switch tracing on but not off: an unset, empty or "0" variable leaves
    // the caller's choice as it is.
    if (TraceRequestedByEnvironment())
        m_options.traceWrites = true;
}

CWin32SerialDevice::~CWin32SerialDevice()
{
    Close();
}

bool CWin32SerialDevice::IsOpen() const
{
    return m_h->device != INVALID_HANDLE_VALUE;
}

std::string CWin32SerialDevice::DevicePath(const std::string& name)
{
    // Either slash counts, so "//./COM3" passes through unchanged just as "\\.\COM3" does, while
    // "COM12" becomes "\\.\COM12".
    if (name.size() >= 2 && (name[0] == '\\' || name[0] == '/') && (name[1] == '\\' || name[1] == '/'))
        return name;
    return "\\\\.\\" + name;
}

SerialStatus CWin32SerialDevice::StatusFromWin32Error(uint32_t error)
{
    // Read these as the outcome of opening a device. During I/O some of the same codes mean
    // something else, so IoFailure asks IsLostWin32Error first: ERROR_ACCESS_DENIED is Busy from
    // CreateFile but Lost from a read.
    switch (error) {
    case ERROR_SUCCESS:
        return SerialStatus::Ok;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NETPATH:
    case ERROR_DEVICE_NOT_CONNECTED:
    case kErrorNoSuchDevice:
    case ERROR_DEVICE_REMOVED:
        return SerialStatus::NotFound;
    case ERROR_ACCESS_DENIED: // a port is opened by one program at a time
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
    case ERROR_DEVICE_IN_USE:
        return SerialStatus::Busy;
    case ERROR_PRIVILEGE_NOT_HELD:
    case kErrorElevationRequired:
        return SerialStatus::PermissionDenied;
    case ERROR_INVALID_FUNCTION:
    case ERROR_BAD_DEVICE:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_HANDLE:
        return SerialStatus::NotSerial;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_PARAMETER:
        return SerialStatus::Unsupported;
    case ERROR_TIMEOUT:
    case ERROR_SEM_TIMEOUT:
        return SerialStatus::TimedOut;
    case ERROR_BROKEN_PIPE:
        return SerialStatus::Lost;
    default:
        return SerialStatus::Failed;
    }
}

bool CWin32SerialDevice::IsLostWin32Error(uint32_t error)
{
    switch (error) {
    case ERROR_BROKEN_PIPE:           // wine: the far end of its pseudo-terminal closed
    case ERROR_NOT_READY:
    case ERROR_BAD_COMMAND:           // USB adapters after unplugging
    case ERROR_GEN_FAILURE:
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case kErrorNoSuchDevice:
    case ERROR_DEVICE_REMOVED:
        return true;
    default:
        return false;
    }
}

SerialStatus CWin32SerialDevice::Fail(SerialStatus status, uint32_t error)
{
    // Open calls this at whatever stage it fails, so the handle may or may not exist yet. The
    // error code arrives by value, so closing the handle here cannot overwrite it.
    if (IsOpen()) {
        ::CloseHandle(m_h->device);
        m_h->device = INVALID_HANDLE_VALUE;
    }
    m_openError = CSerialOpenError();
    m_openError.status = status;
    m_openError.device = m_name;
    // The system's own words where the status alone says too little.
    if (status == SerialStatus::Failed && error)
        m_openError.detail = DescribeWin32Error(error);
    return status;
}

std::string CWin32SerialDevice::GetOpenErrorText() const
{
    return FormatOpenError(m_openError);
}

SerialStatus CWin32SerialDevice::IoFailure(uint32_t error)
{
    // Has a side effect callers rely on: a lost code also sets the lost flag, so this must run
    // even where the returned status is then dropped, as Read does when it already has bytes.
    if (IsLostWin32Error(error)) {
        MarkLost();
        return SerialStatus::Lost;
    }
    const SerialStatus status = StatusFromWin32Error(error);
    // A call that failed while the last error reads ERROR_SUCCESS must not come out as Ok.
    return status == SerialStatus::Ok ? SerialStatus::Failed : status;
}

SerialStatus CWin32SerialDevice::Open(const CLineSettings& settings)
{
    // Returns without going through Fail, which would close the working handle and replace the
    // stored open error.
    if (IsOpen())
        return SerialStatus::Busy; // already open here
    m_openError = CSerialOpenError();
    m_lost.store(false);
    m_firstBytePending = m_haveFirstByte = m_eventWaitPending = false;
    if (!m_h->EventsMade())
        return Fail(SerialStatus::Failed, ERROR_NOT_ENOUGH_MEMORY);
    if (m_name.empty())
        return Fail(SerialStatus::NotFound);
    // Parity 0 to 4 and stop bits 0 to 2 are the Win32 codes (stop bits 0, 1, 2 mean 1, 1.5, 2)
    // and go into the DCB unchanged. Checking them here refuses bad settings before the device is
    // touched.
    if (settings.dataBits < 5 || settings.dataBits > 8 || settings.parity > 4 || settings.stopBits > 2 ||
        settings.baudRate == 0)
        return Fail(SerialStatus::Unsupported);

    // For this program alone, with overlapped I/O.
    const HANDLE h = ::CreateFileA(DevicePath(m_name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const SerialStatus status = StatusFromWin32Error(error);
        // A name that does not take the open is no serial device.
        return Fail(status == SerialStatus::Unsupported || status == SerialStatus::Lost ? SerialStatus::Failed : status,
                    error);
    }
    // Stored before the remaining steps, because Fail closes what it finds here; a failure above
    // this line has no handle to release.
    m_h->device = h;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // The file type test turns away disk files and pipes that CreateFile opens happily.
    // GetCommState also fills the DCB that is edited further down, so it has to come before the
    // line settings.
    if (::GetFileType(h) != FILE_TYPE_CHAR || !::GetCommState(h, &dcb))
        return Fail(SerialStatus::NotSerial);

    // A driver without line events is served by reads alone (see the header).
    m_hasLineEvents = ::SetCommMask(h, EV_RXCHAR | EV_CTS | EV_RLSD) != 0;
    if (!::SetupComm(h, kQueueSize, kQueueSize)) {
        const DWORD error = ::GetLastError();
        return Fail(IsUnsupportedError(error) ? SerialStatus::Unsupported : StatusFromWin32Error(error), error);
    }
    ::PurgeComm(h, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);

    // Kept for later: Write and DrainOutput work out their time limits from this baud rate.
    m_settings = settings;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    // With a multiplier of 0 the limit is 1000 ms for a whole read, whatever its length. Read asks
    // just for bytes already queued and so does not normally wait; the one-byte read in
    // WaitForFirstByte is the one that uses this time.
    timeouts.ReadTotalTimeoutConstant = kReadTimeoutMs;
    // Integer milliseconds per byte: 2 at 9600 baud, 1 at 19200, and 0 above that. With the
    // constant also 0, Win32 takes a multiplier of 0 as no write timeout, and the limit in Write
    // is then the one that applies.
    timeouts.WriteTotalTimeoutMultiplier = WriteTimeoutPerByteMs(m_settings.baudRate);
    timeouts.WriteTotalTimeoutConstant = 0;
    if (!::SetCommTimeouts(h, &timeouts))
        return Fail(SerialStatus::Unsupported, ::GetLastError());

    // Only what the port settings name changes; the rest stays as the
    // driver has it.
    const uint8_t flow = settings.flowFlags;
    dcb.BaudRate = settings.baudRate;
    dcb.ByteSize = settings.dataBits;
    dcb.Parity = settings.parity;
    dcb.StopBits = settings.stopBits;
    dcb.fBinary = TRUE;
    dcb.fParity = TRUE;
    // Each flow bit works alone. A value of 0x06 gives CTS/RTS handshaking plus XON/XOFF, while
    // DTR is simply held on.
    dcb.fOutxDsrFlow = (flow & 0x01) ? TRUE : FALSE;
    dcb.fDtrControl = (flow & 0x01) ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
    dcb.fOutxCtsFlow = (flow & 0x02) ? TRUE : FALSE;
    dcb.fRtsControl = (flow & 0x02) ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutX = dcb.fInX = (flow & 0x04) ? TRUE : FALSE;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    // The two limits count from opposite ends of the input queue: XOFF goes out when fewer than
    // 100 bytes are free, about 3996 waiting in a 4096-byte queue, and XON when fewer than 100 are
    // waiting.
    dcb.XonLim = 100;
    dcb.XoffLim = 100;
    if (!::SetCommState(h, &dcb))
        return Fail(SerialStatus::Unsupported, ::GetLastError());

    // Drivers without modem lines (wine on a pseudo-terminal) answer
    // ERROR_NOT_SUPPORTED: clear-to-send and carrier detect count as on.
    DWORD status = 0;
    // The call serves as a probe and the line states it returns are ignored. The flag lets SetDtr
    // and GetModemLines answer Unsupported without asking the driver.
    m_hasModemLines = ::GetCommModemStatus(h, &status) != 0;

    // A cancel left over from an earlier session must not end the first wait.
    ::ResetEvent(m_h->cancel);
    return SerialStatus::Ok;
}

void CWin32SerialDevice::DrainOutput()
{
    DWORD errors = 0;
    COMSTAT stat{};
    if (!::ClearCommError(m_h->device, &errors, &stat) || stat.cbOutQue == 0)
        return;
    // The time is fixed from the queue length at the start: 20 bytes at 9600 baud get 2 * 20 + 10
    // = 50 ms, and the total is capped at 1000 ms.
    const ULONGLONG budget = DrainTimeoutMs(m_settings.baudRate, stat.cbOutQue);
    const ULONGLONG deadline = ::GetTickCount64() + budget;
    while (::ClearCommError(m_h->device, &errors, &stat) && stat.cbOutQue > 0 && MillisecondsLeft(deadline) > 0)
        ::Sleep(1);
}

void CWin32SerialDevice::EndPendingIo()
{
    ::CancelIoEx(m_h->device, nullptr);
    DWORD done = 0;
    // The flags choose what to wait for. The event of an operation that was not started need not
    // be set, and waiting for it could cost the full 2000 ms.
    if (m_eventWaitPending && ::WaitForSingleObject(m_h->wait.hEvent, kIoGraceMs) == WAIT_OBJECT_0)
        ::GetOverlappedResult(m_h->device, &m_h->wait, &done, FALSE);
    if (m_firstBytePending && ::WaitForSingleObject(m_h->first.hEvent, kIoGraceMs) == WAIT_OBJECT_0)
        ::GetOverlappedResult(m_h->device, &m_h->first, &done, FALSE);
    m_eventWaitPending = m_firstBytePending = false;
}

void CWin32SerialDevice::Close()
{
    if (!IsOpen())
        return;
    // A lost device cannot send its queue any more, so draining it would just delay the close.
    if (!m_lost.load()) {
        // What was written last (often the acknowledgment of the SC's last
        // packet) still goes out within its write timeout; only then is the
        // rest discarded.
        DrainOutput();
    }
    ::SetCommMask(m_h->device, 0); // ends a WaitCommEvent
    // Must come before the handle is closed: a pending operation writes into m_eventMask,
    // m_firstByte and the OVERLAPPED structures, which belong to this object.
    EndPendingIo();
    ::PurgeComm(m_h->device, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    ::CloseHandle(m_h->device);
    m_h->device = INVALID_HANDLE_VALUE;
    m_haveFirstByte = false;
    m_lost.store(false);
}

SerialStatus CWin32SerialDevice::Read(uint8_t* buffer, size_t max, size_t& count)
{
    count = 0;
    if (!IsOpen())
        return SerialStatus::Closed;
    if (!buffer || max == 0)
        return m_lost.load() ? SerialStatus::Lost : SerialStatus::Ok;
    // The byte WaitForFirstByte took arrived before anything now in the driver's queue, so it goes
    // first. The lost flag is not tested up front: bytes already received are still handed out,
    // and Lost is returned when there are none.
    if (m_haveFirstByte) {
        buffer[count++] = m_firstByte;
        m_haveFirstByte = false;
    }
    // How many bytes wait (this also clears a line error).
    DWORD errors = 0;
    COMSTAT stat{};
    if (!::ClearCommError(m_h->device, &errors, &stat)) {
        const SerialStatus status = IoFailure(::GetLastError());
        // A byte already placed in the buffer must reach the caller, so the failure is held back;
        // if the device is lost, the flag set by IoFailure brings it out on a later call.
        return count > 0 ? SerialStatus::Ok : status;
    }
    // Asking for no more than is queued keeps the read from sitting out its timeout. With max 10,
    // one byte already handed out and 20 waiting, n is 9.
    const DWORD n = static_cast<DWORD>(std::min<size_t>(max - count, stat.cbInQue));
    if (n == 0)
        return m_lost.load() && count == 0 ? SerialStatus::Lost : SerialStatus::Ok;
    DWORD done = 0;
    OVERLAPPED& ov = m_h->read;
    if (::ReadFile(m_h->device, buffer + count, n, &done, &ov)) {
        count += done;
        return SerialStatus::Ok;
    }
    DWORD error = ::GetLastError();
    if (error == ERROR_IO_PENDING) {
        if (::WaitForSingleObject(ov.hEvent, kIoGraceMs) != WAIT_OBJECT_0) {
            ::CancelIoEx(m_h->device, &ov);
            ::WaitForSingleObject(ov.hEvent, kIoGraceMs);
        }
        if (::GetOverlappedResult(m_h->device, &ov, &done, FALSE)) {
            count += done;
            return SerialStatus::Ok;
        }
        error = ::GetLastError();
    }
    count += done;
    const SerialStatus status = IoFailure(error);
    ::ClearCommError(m_h->device, &errors, &stat);
    return count > 0 ? SerialStatus::Ok : status;
}

SerialStatus CWin32SerialDevice::Write(const uint8_t* bytes, size_t count, size_t& written)
{
    written = 0;
    if (!IsOpen())
        return SerialStatus::Closed;
    if (m_lost.load())
        return SerialStatus::Lost;
    if (count == 0)
        return SerialStatus::Ok;
    const DWORD n = static_cast<DWORD>(std::min<size_t>(count, 0x7fffffff));
    OVERLAPPED& ov = m_h->write;
    DWORD done = 0;
    DWORD errors = 0;
    COMSTAT stat{};
    if (::WriteFile(m_h->device, bytes, n, &done, &ov)) {
        written = done;
        // A short count without an error is how the driver reports that its write timeout ran out,
        // hence TimedOut; written tells the caller how much went out.
        return done == count ? SerialStatus::Ok : SerialStatus::TimedOut;
    }
    DWORD error = ::GetLastError();
    if (error != ERROR_IO_PENDING) {
        const SerialStatus status = IoFailure(error);
        ::ClearCommError(m_h->device, &errors, &stat);
        return status;
    }
    // The driver ends the write at its timeout; a second more is allowed
    // before this side gives up on it.
    const ULONGLONG budget = ULONGLONG{WriteTimeoutPerByteMs(m_settings.baudRate)} * n + 1000;
    if (::WaitForSingleObject(ov.hEvent, static_cast<DWORD>(std::min<ULONGLONG>(budget, 0x7fffffff))) !=
        WAIT_OBJECT_0) {
        ::CancelIoEx(m_h->device, &ov);
        ::WaitForSingleObject(ov.hEvent, kIoGraceMs);
    }
    SerialStatus status = SerialStatus::Ok;
    if (!::GetOverlappedResult(m_h->device, &ov, &done, FALSE)) {
        error = ::GetLastError();
        // An aborted write is normally the one cancelled just above, so it counts as a timeout and
        // not as a device failure. The bytes sent before the abort are still reported through
        // written.
        status = error == ERROR_OPERATION_ABORTED ? SerialStatus::TimedOut : IoFailure(error);
        ::ClearCommError(m_h->device, &errors, &stat);
    } else if (done != count) {
        status = SerialStatus::TimedOut;
    }
    if (m_options.traceWrites) {
        const long sent = static_cast<long>(done);
        Trace(done == n ? StrPrintf("\n%ld bytes written", sent)
                        : StrPrintf("\nProbablle Write Timeout: Total of %ld bytes sent", sent));
    }
    written = done;
    return status;
}

void CWin32SerialDevice::Trace(std::string_view text)
{
    if (m_options.traceSink)
        m_options.traceSink(text);
    else
        std::fwrite(text.data(), 1, text.size(), stderr);
}

SerialStatus CWin32SerialDevice::SetDtr(bool on)
{
    if (!IsOpen())
        return SerialStatus::Closed;
    if (!m_hasModemLines)
        return SerialStatus::Unsupported;
    // With DTR handshaking the driver drives DTR itself and refuses.
    if (!::EscapeCommFunction(m_h->device, on ? SETDTR : CLRDTR)) {
        const DWORD error = ::GetLastError();
        // The unsupported test comes first because StatusFromWin32Error would turn
        // ERROR_INVALID_FUNCTION into NotSerial, which is wrong for a port that is already open.
        return IsUnsupportedError(error) ? SerialStatus::Unsupported : IoFailure(error);
    }
    return SerialStatus::Ok;
}

SerialStatus CWin32SerialDevice::GetModemLines(CModemLines& out)
{
    if (!IsOpen())
        return SerialStatus::Closed;
    if (!m_hasModemLines)
        return SerialStatus::Unsupported;
    DWORD status = 0;
    if (!::GetCommModemStatus(m_h->device, &status)) {
        const DWORD error = ::GetLastError();
        if (IsUnsupportedError(error)) {
            // Remembered until the next Open, so later calls to this method and to SetDtr return
            // Unsupported straight away. The caller's struct is left untouched on each failing
            // path.
            m_hasModemLines = false;
            return SerialStatus::Unsupported;
        }
        return IoFailure(error);
    }
    out.cts = (status & MS_CTS_ON) != 0;
    out.cd = (status & MS_RLSD_ON) != 0;
    return SerialStatus::Ok;
}

unsigned CWin32SerialDevice::WaitForEvent(int timeoutMs)
{
    if (!IsOpen())
        return kLineEventNone;
    // The checks run from cheapest to blocking, and the first two results do not consume anything:
    // Lost repeats on each call, and a held byte is reported until Read takes it.
    if (m_lost.load())
        return kLineEventLost;
    if (m_haveFirstByte)
        return kLineEventData;
    // Bytes already waiting are reported at once.
    DWORD errors = 0;
    COMSTAT stat{};
    if (!::ClearCommError(m_h->device, &errors, &stat)) {
        if (IsLostWin32Error(::GetLastError())) {
            MarkLost();
            return kLineEventLost;
        }
    } else if (stat.cbInQue > 0) {
        return kLineEventData;
    }
    return m_hasLineEvents ? WaitForLineEvents(timeoutMs) : WaitForFirstByte(timeoutMs);
}

unsigned CWin32SerialDevice::WaitForLineEvents(int timeoutMs)
{
    OVERLAPPED& ov = m_h->wait;
    // One WaitCommEvent may be outstanding per handle. A second would fail with
    // ERROR_INVALID_PARAMETER, which IsUnsupportedError accepts, and the port would drop to
    // one-byte reads for no reason. The mask is a member because the driver fills it in after this
    // call has returned.
    if (!m_eventWaitPending) {
        m_eventMask = 0;
        DWORD* mask = reinterpret_cast<DWORD*>(&m_eventMask);
        if (!::WaitCommEvent(m_h->device, mask, &ov)) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_IO_PENDING) {
                if (IsUnsupportedError(error)) {
                    // No line events from this driver: reads alone from now on.
                    m_hasLineEvents = false;
                    return WaitForFirstByte(timeoutMs);
                }
                if (IsLostWin32Error(error)) {
                    MarkLost();
                    return kLineEventLost;
                }
                // Anything else: wait a little (for a cancel) rather than spin.
                ::WaitForSingleObject(m_h->cancel, timeoutMs < 0 ? 50 : std::min(timeoutMs, 50));
                return kLineEventNone;
            }
            m_eventWaitPending = true;
        } else {
            ::SetEvent(ov.hEvent);
            // An immediate result is treated as a pending one whose event is already set, so both
            // cases share the code below.
            m_eventWaitPending = true;
        }
    }
    const int which = WaitForEither(ov.hEvent, m_h->cancel, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
    if (which != 0)
        return kLineEventNone; // cancelled or timed out; the wait stays pending
    DWORD done = 0;
    const BOOL ok = ::GetOverlappedResult(m_h->device, &ov, &done, FALSE);
    const DWORD error = ok ? 0 : ::GetLastError();
    m_eventWaitPending = false;
    if (!ok) {
        if (IsLostWin32Error(error)) {
            MarkLost();
            return kLineEventLost;
        }
        return kLineEventNone;
    }
    unsigned events = kLineEventNone;
    // One completion can carry several events: EV_RXCHAR with EV_RLSD sets both result bits. A
    // clear-to-send change alone returns kLineEventNone before the timeout, so callers cannot take
    // that value to mean the time is up.
    if (m_eventMask & EV_RXCHAR)
        events |= kLineEventData;
    if (m_eventMask & EV_RLSD)
        events |= kLineEventCarrierChange;
    // A clear-to-send change needs nothing here: the link reads the line
    // before each transmission.
    return events;
}

unsigned CWin32SerialDevice::WaitForFirstByte(int timeoutMs)
{
    OVERLAPPED& ov = m_h->first;
    const bool forever = timeoutMs < 0;
    // Set once, so restarted reads share the caller's limit. With 2500 ms and a silent line, reads
    // end after about 1000 and 2000 ms, and the third is still pending on return for the next call
    // to resume.
    const ULONGLONG deadline = ::GetTickCount64() + (forever ? 0 : static_cast<ULONGLONG>(timeoutMs));
    for (;;) {
        if (!m_firstBytePending) {
            // One byte, waited for up to the read timeout; started again
            // until one comes.
            DWORD done = 0;
            // The target is a member, not a local, since the driver may deliver the byte after
            // this method has returned.
            if (::ReadFile(m_h->device, &m_firstByte, 1, &done, &ov)) {
                if (done == 1) {
                    m_haveFirstByte = true;
                    return kLineEventData;
                }
            } else {
                const DWORD error = ::GetLastError();
                if (error == ERROR_IO_PENDING) {
                    m_firstBytePending = true;
                } else if (IsLostWin32Error(error)) {
                    MarkLost();
                    return kLineEventLost;
                } else if (error != ERROR_TIMEOUT && error != ERROR_SEM_TIMEOUT) {
                    DWORD errors = 0;
                    COMSTAT stat{};
                    ::ClearCommError(m_h->device, &errors, &stat);
                }
            }
        }
        if (!m_firstBytePending) {
            // The driver answered at once without a byte: a short pause (a
            // cancel ends it) rather than a spin.
            const DWORD pause = forever ? 10 : std::min<DWORD>(10, MillisecondsLeft(deadline));
            if (::WaitForSingleObject(m_h->cancel, pause) == WAIT_OBJECT_0)
                return kLineEventNone;
        } else {
            const DWORD wait = forever ? INFINITE : MillisecondsLeft(deadline);
            const int which = WaitForEither(ov.hEvent, m_h->cancel, wait);
            if (which != 0)
                return kLineEventNone; // cancelled or timed out; the read stays pending
            DWORD done = 0;
            const BOOL ok = ::GetOverlappedResult(m_h->device, &ov, &done, FALSE);
            const DWORD error = ok ? 0 : ::GetLastError();
            m_firstBytePending = false;
            // Tested before the error, because a read that was cancelled or failed may still have
            // brought its byte.
            if (done == 1) {
                m_haveFirstByte = true;
                return kLineEventData;
            }
            if (!ok && IsLostWin32Error(error)) {
                MarkLost();
                return kLineEventLost;
            }
            // The read was cancelled, as EndPendingIo does; starting another would leave new I/O
            // on a handle about to close.
            if (!ok && error == ERROR_OPERATION_ABORTED)
                return kLineEventNone;
        }
        // No byte within the read timeout: ask again, unless a cancel came
        // or the time is up.
        if (::WaitForSingleObject(m_h->cancel, 0) == WAIT_OBJECT_0)
            return kLineEventNone;
        if (!forever && MillisecondsLeft(deadline) == 0)
            return kLineEventNone;
    }
}

void CWin32SerialDevice::CancelWait()
{
    // Touches just the event, so another thread may call it during a wait. With no wait in
    // progress the event stays set and ends the next one that looks at it, unless Open resets it
    // first.
    if (m_h->cancel)
        ::SetEvent(m_h->cancel);
}
