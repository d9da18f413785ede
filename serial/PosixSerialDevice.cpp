#include "serial/PosixSerialDevice.h"

#include "packets/Formatters.h"
#include "serial/TermiosLine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

SerialOpenFailure FailureFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
    case EIO: // a port without hardware behind it
        return SerialOpenFailure::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return SerialOpenFailure::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK:
        return SerialOpenFailure::Busy;
    case ENOTTY:
    case EISDIR:
        return SerialOpenFailure::NotSerial;
    default:
        return SerialOpenFailure::Other;
    }
}

bool TraceRequestedByEnvironment()
{
    const char* value = std::getenv("CORVANE_SERIAL_TRACE");
    return value && *value && std::strcmp(value, "0") != 0;
}

// The read and write errors after which the device is gone for good.
bool IsLostErrno(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

// The slaves of Unix 98 pseudo-terminals have majors 136 to 143.
bool IsPseudoTerminal(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) < 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned major = ::major(st.st_rdev);
    return major >= 136 && major <= 143;
}

int MillisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

} // namespace

CPosixSerialDevice::CPosixSerialDevice(std::string path) : CPosixSerialDevice(std::move(path), Options()) {}

CPosixSerialDevice::CPosixSerialDevice(std::string path, Options options)
    : m_path(std::move(path)), m_options(std::move(options))
{
    if (TraceRequestedByEnvironment())
        m_options.traceWrites = true;
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CPosixSerialDevice::~CPosixSerialDevice()
{
    Close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool CPosixSerialDevice::Fail(SerialOpenFailure failure, const std::string& detail)
{
    CloseDescriptor();
    m_openFailure = failure;
    m_openError = m_path + ": " + (detail.empty() ? std::string(DescribeFailure(failure)) : detail);
    return false;
}

bool CPosixSerialDevice::Open(const CLineSettings& settings)
{
    if (m_fd >= 0)
        return false;
    m_openFailure = SerialOpenFailure::None;
    m_openError.clear();
    m_lost.store(false);
    if (m_wakeFd < 0)
        return Fail(SerialOpenFailure::Other, "no wake-up descriptor for the receive thread");
    if (m_path.empty())
        return Fail(SerialOpenFailure::NotFound);

    // Not our controlling terminal, and no waiting for the carrier.
    m_fd = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        const SerialOpenFailure failure = FailureFromErrno(error);
        return Fail(failure, failure == SerialOpenFailure::Other ? std::string(std::strerror(error)) : std::string());
    }

    // Exclusive use: the lock keeps out every program that honours it (and a
    // second open by this one, which even the superuser's TIOCEXCL allows).
    int rc;
    do
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc < 0 && errno == EINTR);
    if (rc < 0 && errno == EWOULDBLOCK)
        return Fail(SerialOpenFailure::Busy);
    // Only a terminal takes TIOCEXCL: anything else is no serial device.
    if (::ioctl(m_fd, TIOCEXCL) == 0)
        m_exclusive = true;
    else if (errno == ENOTTY)
        return Fail(SerialOpenFailure::NotSerial);

    termios current{};
    if (::tcgetattr(m_fd, &current) < 0) {
        const int error = errno;
        return Fail(error == ENOTTY || error == EINVAL ? SerialOpenFailure::NotSerial : FailureFromErrno(error));
    }

    int lines = 0;
    m_hasModemLines = ::ioctl(m_fd, TIOCMGET, &lines) == 0;
    m_lastCd = m_hasModemLines && (lines & TIOCM_CAR);

    termios wanted = current;
    std::string reason;
    if (!ApplyLineSettings(settings, wanted, reason))
        return Fail(SerialOpenFailure::Settings, reason);
    if (::tcsetattr(m_fd, TCSANOW, &wanted) < 0) {
        const int error = errno;
        return Fail(error == EINVAL ? SerialOpenFailure::Settings : FailureFromErrno(error));
    }
    // tcsetattr succeeds when any of the changes took: check them all.
    termios applied{};
    CLineSettings asked = settings;
    asked.flowFlags &= 0x06; // DSR/DTR handshaking has no equivalent here
    if (::tcgetattr(m_fd, &applied) < 0) {
        const int error = errno;
        return Fail(FailureFromErrno(error));
    }
    CLineSettings got = ReadLineSettings(applied);
    if (IsPseudoTerminal(m_fd)) {
        // A pseudo-terminal carries whole bytes: the kernel keeps it at
        // eight bits without parity whatever is asked, and nothing on it
        // depends on either.
        got.dataBits = asked.dataBits;
        got.parity = asked.parity;
    }
    if (got.baudRate != asked.baudRate || got.dataBits != asked.dataBits || got.parity != asked.parity ||
        got.stopBits != asked.stopBits || got.flowFlags != asked.flowFlags)
        return Fail(SerialOpenFailure::Settings, "the device did not accept the line settings");

    // RTS stays on unless the hardware flow control drives it.
    if (!(settings.flowFlags & 0x02)) {
        const int rts = TIOCM_RTS;
        ::ioctl(m_fd, TIOCMBIS, &rts);
    }
    // Stale input goes, and output an earlier session left queued. The
    // output queue is flushed only when the driver reports something in it:
    // a pseudo-terminal reports nothing, and flushing it would discard bytes
    // of the earlier session still on their way to the far end.
    ::tcflush(m_fd, TCIFLUSH);
    int queued = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0)
        ::tcflush(m_fd, TCOFLUSH);

    // A cancel left over from an earlier session must not end the first wait.
    uint64_t stale = 0;
    while (::read(m_wakeFd, &stale, sizeof stale) > 0) {
    }
    m_settings = settings;
    return true;
}

void CPosixSerialDevice::CloseDescriptor()
{
    if (m_fd < 0)
        return;
    // The exclusive flag belongs to the terminal, not to this descriptor:
    // left set, it would shut out the next open while anybody else (a
    // simulator holding the far side) keeps the terminal open. Only a flag
    // set here is cleared: another program's stays.
    if (m_exclusive)
        ::ioctl(m_fd, TIOCNXCL);
    m_exclusive = false;
    ::close(m_fd); // the lock goes with it
    m_fd = -1;
}

void CPosixSerialDevice::Close()
{
    if (m_fd < 0)
        return;
    if (!m_lost.load()) {
        // What was written last (often the acknowledgment of the SC's last
        // packet) still goes out, within the write timeout it would have had;
        // discarding the output queue would cut it off. Unread input goes.
        DrainOutput();
        ::tcflush(m_fd, TCIFLUSH);
    }
    CloseDescriptor();
    m_lost.store(false);
}

void CPosixSerialDevice::DrainOutput()
{
    int queued = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &queued) < 0 || queued <= 0)
        return;
    const uint32_t perByteMs = m_settings.baudRate ? 19200 / m_settings.baudRate : 0;
    const uint64_t budgetMs = std::min<uint64_t>(uint64_t{perByteMs} * static_cast<uint64_t>(queued) + 10, 1000);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
    while (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0 && Clock::now() < deadline)
        ::usleep(1000);
}

size_t CPosixSerialDevice::Read(uint8_t* buffer, size_t max)
{
    if (m_fd < 0 || !buffer || max == 0)
        return 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, max);
        if (n > 0)
            return static_cast<size_t>(n);
        if (n == 0) {
            // With a minimum of one byte per read, the end of input is a
            // hang-up: the device is gone.
            MarkLost();
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (IsLostErrno(errno))
            MarkLost();
        // Line errors need no clearing here: the bytes they hit arrive as
        // 0x00 and the link's checksum rejects the packet.
        return 0;
    }
}

long CPosixSerialDevice::Write(const uint8_t* bytes, size_t count)
{
    if (m_fd < 0)
        return -1;
    if (count == 0)
        return 0;
    const uint32_t perByteMs = m_settings.baudRate ? 19200 / m_settings.baudRate : 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(uint64_t{perByteMs} * count);
    size_t total = 0;
    bool waited = false;
    while (total < count) {
        const ssize_t n = ::write(m_fd, bytes + total, count - total);
        if (n > 0) {
            total += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The driver queue is full (flow control holds the line, or the
            // far end reads slowly): wait for room until the time is up.
            waited = true;
            const int left = MillisecondsUntil(deadline);
            if (left == 0)
                break;
            pollfd p{m_fd, POLLOUT, 0};
            const int rc = ::poll(&p, 1, left);
            if (rc < 0 && errno != EINTR)
                break;
            if (rc > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
                break;
            continue;
        }
        if (total == 0 && !waited)
            return -1;
        break;
    }
    if (waited && m_options.traceWrites) {
        const long sent = static_cast<long>(total);
        Trace(total == count ? StrPrintf("\n%ld bytes written", sent)
                             : StrPrintf("\nProbablle Write Timeout: Total of %ld bytes sent", sent));
    }
    return static_cast<long>(total);
}

void CPosixSerialDevice::Trace(std::string_view text)
{
    if (m_options.traceSink)
        m_options.traceSink(text);
    else
        std::fwrite(text.data(), 1, text.size(), stderr);
}

void CPosixSerialDevice::SetDtr(bool on)
{
    if (m_fd < 0)
        return;
    const int dtr = TIOCM_DTR;
    ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &dtr);
}

bool CPosixSerialDevice::GetModemLines(CModemLines& out)
{
    if (m_fd < 0)
        return false;
    if (!m_hasModemLines) {
        out.cts = true;
        out.cd = true;
        return true;
    }
    int lines = 0;
    if (::ioctl(m_fd, TIOCMGET, &lines) < 0)
        return false;
    out.cts = (lines & TIOCM_CTS) != 0;
    out.cd = (lines & TIOCM_CAR) != 0;
    return true;
}

bool CPosixSerialDevice::SampleCarrier(bool& cd)
{
    int lines = 0;
    if (::ioctl(m_fd, TIOCMGET, &lines) < 0) {
        if (IsLostErrno(errno))
            MarkLost();
        return false;
    }
    cd = (lines & TIOCM_CAR) != 0;
    return true;
}

unsigned CPosixSerialDevice::WaitForEvent(int timeoutMs)
{
    if (m_fd < 0)
        return kLineEventNone;
    if (m_lost.load())
        return kLineEventLost;
    const bool forever = timeoutMs < 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    const int slice = std::max(1, m_options.modemPollMs);
    for (;;) {
        int wait = forever ? -1 : MillisecondsUntil(deadline);
        if (m_hasModemLines && (wait < 0 || wait > slice))
            wait = slice;
        pollfd p[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int rc = ::poll(p, 2, wait);
        if (rc < 0 && errno != EINTR) {
            MarkLost();
            return kLineEventLost;
        }
        if (rc > 0 && (p[1].revents & POLLIN)) {
            uint64_t count = 0;
            while (::read(m_wakeFd, &count, sizeof count) > 0) {
            }
            return kLineEventNone;
        }
        unsigned events = kLineEventNone;
        if (rc > 0) {
            if (p[0].revents & POLLIN)
                events |= kLineEventData;
            if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                MarkLost();
                events |= kLineEventLost;
            }
        }
        bool cd = false;
        if (m_hasModemLines && !(events & kLineEventLost)) {
            if (SampleCarrier(cd)) {
                if (cd != m_lastCd) {
                    m_lastCd = cd;
                    events |= kLineEventCarrierChange;
                }
            } else if (m_lost.load()) {
                events |= kLineEventLost;
            }
        }
        if (events != kLineEventNone)
            return events;
        if (!forever && MillisecondsUntil(deadline) == 0)
            return kLineEventNone;
    }
}

void CPosixSerialDevice::CancelWait()
{
    if (m_wakeFd < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}
