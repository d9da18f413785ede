#include "serial/PosixSerialDevice.h"

#include "packets/Formatters.h"
#include "serial/SerialStatusText.h"
#include "serial/TermiosLine.h"
#include "serial/WriteTimeout.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The one mapping of the system's error codes to the serial layer's results.
SerialStatus StatusFromErrno(int error)
{
    switch (error) {
    case 0:
        return SerialStatus::Ok;
    case ENOENT:
    case ENOTDIR:
        return SerialStatus::NotFound;
    case ENODEV:
    case ENXIO:
    case EIO: // a port without hardware behind it, or one that went away
        return SerialStatus::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return SerialStatus::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK:
        return SerialStatus::Busy;
    case ENOTTY:
    case EISDIR:
        return SerialStatus::NotSerial;
    case EINVAL:
        return SerialStatus::Unsupported;
    case ETIMEDOUT:
        return SerialStatus::TimedOut;
    case EBADF:
        return SerialStatus::Closed;
    default:
        return SerialStatus::Failed;
    }
}

// Who may open path, for the text of a refused permission.
CDeviceAccess ReadDeviceAccess(const std::string& path)
{
    CDeviceAccess access;
    struct stat st {};
    if (::stat(path.c_str(), &st) < 0)
        return access;
    access.known = true;
    access.characterDevice = S_ISCHR(st.st_mode);
    access.mode = st.st_mode & 0777;
    std::vector<char> buffer(16384);
    passwd pw {};
    passwd* pwResult = nullptr;
    group gr {};
    group* grResult = nullptr;
    access.owner = ::getpwuid_r(st.st_uid, &pw, buffer.data(), buffer.size(), &pwResult) == 0 && pwResult
                       ? std::string(pw.pw_name)
                       : std::to_string(st.st_uid);
    access.group = ::getgrgid_r(st.st_gid, &gr, buffer.data(), buffer.size(), &grResult) == 0 && grResult
                       ? std::string(gr.gr_name)
                       : std::to_string(st.st_gid);
    const uid_t uid = ::geteuid();
    access.userIsOwner = uid == st.st_uid;
    gid_t primary = ::getegid();
    if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &pwResult) == 0 && pwResult) {
        access.user = pw.pw_name;
        primary = pw.pw_gid;
        // The groups the database gives the user (a later login gets them).
        int count = 64;
        std::vector<gid_t> groups(static_cast<size_t>(count));
        if (::getgrouplist(pw.pw_name, primary, groups.data(), &count) < 0) {
            groups.resize(static_cast<size_t>(count));
            ::getgrouplist(pw.pw_name, primary, groups.data(), &count);
        }
        groups.resize(static_cast<size_t>(std::max(count, 0)));
        access.userInGroup = std::find(groups.begin(), groups.end(), st.st_gid) != groups.end();
    } else {
        access.user = std::to_string(uid);
    }
    // The groups this process runs with now.
    access.sessionHasGroup = ::getegid() == st.st_gid;
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> current(static_cast<size_t>(n));
        const int got = ::getgroups(n, current.data());
        if (got > 0 && std::find(current.begin(), current.begin() + got, st.st_gid) != current.begin() + got)
            access.sessionHasGroup = true;
    }
    return access;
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

// The link in dir that leads to the device open on fd; empty when none.
std::string FindStableName(const std::string& dir, int fd)
{
    struct stat open {};
    if (dir.empty() || ::fstat(fd, &open) < 0 || !S_ISCHR(open.st_mode))
        return {};
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::stat(it->path().c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == open.st_rdev)
            return it->path().string();
    }
    return {};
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

SerialStatus CPosixSerialDevice::Fail(SerialStatus status, const std::string& detail)
{
    CloseDescriptor();
    m_openError = CSerialOpenError();
    m_openError.status = status;
    m_openError.device = m_path;
    m_openError.detail = detail;
    if (status == SerialStatus::PermissionDenied)
        m_openError.access = ReadDeviceAccess(m_path);
    return status;
}

std::string CPosixSerialDevice::GetOpenErrorText() const
{
    return FormatOpenError(m_openError);
}

SerialStatus CPosixSerialDevice::Open(const CLineSettings& settings)
{
    if (m_fd >= 0)
        return SerialStatus::Busy;
    m_openError = CSerialOpenError();
    m_lost.store(false);
    if (m_wakeFd < 0)
        return Fail(SerialStatus::Failed, "no wake-up descriptor for the receive thread");
    if (m_path.empty())
        return Fail(SerialStatus::NotFound);

    // The same device come back under its stable name goes before whatever
    // the path names now.
    std::string path = m_path;
    struct stat preferred {};
    if (!m_preferred.empty() && ::stat(m_preferred.c_str(), &preferred) == 0)
        path = m_preferred;
    // Not our controlling terminal, and no waiting for the carrier.
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        const SerialStatus status = StatusFromErrno(error);
        // A path that does not take the open flags is no serial device.
        if (status == SerialStatus::Unsupported)
            return Fail(SerialStatus::Failed, std::strerror(error));
        return Fail(status, status == SerialStatus::Failed ? std::string(std::strerror(error)) : std::string());
    }

    // Exclusive use: the lock keeps out every program that honours it (and a
    // second open by this one, which even the superuser's TIOCEXCL allows).
    int rc;
    do
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc < 0 && errno == EINTR);
    if (rc < 0 && errno == EWOULDBLOCK)
        return Fail(SerialStatus::Busy);
    // Only a terminal takes TIOCEXCL: anything else is no serial device.
    if (::ioctl(m_fd, TIOCEXCL) == 0)
        m_exclusive = true;
    else if (errno == ENOTTY)
        return Fail(SerialStatus::NotSerial);

    termios current{};
    if (::tcgetattr(m_fd, &current) < 0) {
        const int error = errno;
        return Fail(error == ENOTTY || error == EINVAL ? SerialStatus::NotSerial : StatusFromErrno(error));
    }

    int lines = 0;
    m_hasModemLines = ::ioctl(m_fd, TIOCMGET, &lines) == 0;
    m_lastCd = m_hasModemLines && (lines & TIOCM_CAR);

    termios wanted = current;
    std::string reason;
    if (!ApplyLineSettings(settings, wanted, reason))
        return Fail(SerialStatus::Unsupported, reason);
    if (::tcsetattr(m_fd, TCSANOW, &wanted) < 0)
        return Fail(StatusFromErrno(errno));
    // tcsetattr succeeds when any of the changes took: check them all.
    termios applied{};
    CLineSettings asked = settings;
    asked.flowFlags &= 0x06; // DSR/DTR handshaking has no equivalent here
    if (::tcgetattr(m_fd, &applied) < 0) {
        return Fail(StatusFromErrno(errno));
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
        return Fail(SerialStatus::Unsupported, "the device did not accept the line settings");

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
    m_stableName = FindStableName(m_options.stableNameDir, m_fd);
    return SerialStatus::Ok;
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
    const uint64_t budgetMs = DrainTimeoutMs(m_settings.baudRate, static_cast<uint64_t>(queued));
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
    while (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0 && Clock::now() < deadline)
        ::usleep(1000);
}

SerialStatus CPosixSerialDevice::Read(uint8_t* buffer, size_t max, size_t& count)
{
    count = 0;
    if (m_fd < 0)
        return SerialStatus::Closed;
    if (!buffer || max == 0)
        return m_lost.load() ? SerialStatus::Lost : SerialStatus::Ok;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, max);
        if (n > 0) {
            count = static_cast<size_t>(n);
            return SerialStatus::Ok;
        }
        if (n == 0) {
            // With a minimum of one byte per read, the end of input is a
            // hang-up: the device is gone.
            MarkLost();
            return SerialStatus::Lost;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN)
            return m_lost.load() ? SerialStatus::Lost : SerialStatus::Ok;
        if (IsLostErrno(errno)) {
            MarkLost();
            return SerialStatus::Lost;
        }
        // Line errors need no clearing here: the bytes they hit arrive as
        // 0x00 and the link's checksum rejects the packet.
        return StatusFromErrno(errno);
    }
}

SerialStatus CPosixSerialDevice::Write(const uint8_t* bytes, size_t count, size_t& written)
{
    written = 0;
    if (m_fd < 0)
        return SerialStatus::Closed;
    if (count == 0)
        return SerialStatus::Ok;
    const uint32_t perByteMs = WriteTimeoutPerByteMs(m_settings.baudRate);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(uint64_t{perByteMs} * count);
    size_t total = 0;
    bool waited = false;
    SerialStatus status = SerialStatus::Ok;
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
            if (left == 0) {
                status = SerialStatus::TimedOut;
                break;
            }
            pollfd p{m_fd, POLLOUT, 0};
            const int rc = ::poll(&p, 1, left);
            if (rc < 0 && errno != EINTR) {
                status = StatusFromErrno(errno);
                break;
            }
            if (rc > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                status = SerialStatus::Lost;
                break;
            }
            continue;
        }
        const int error = n < 0 ? errno : EIO;
        status = IsLostErrno(error) ? SerialStatus::Lost : StatusFromErrno(error);
        if (status == SerialStatus::Ok)
            status = SerialStatus::Failed;
        break;
    }
    if (waited && m_options.traceWrites) {
        const long sent = static_cast<long>(total);
        Trace(total == count ? StrPrintf("\n%ld bytes written", sent)
                             : StrPrintf("\nProbablle Write Timeout: Total of %ld bytes sent", sent));
    }
    written = total;
    return status;
}

void CPosixSerialDevice::Trace(std::string_view text)
{
    if (m_options.traceSink)
        m_options.traceSink(text);
    else
        std::fwrite(text.data(), 1, text.size(), stderr);
}

SerialStatus CPosixSerialDevice::SetDtr(bool on)
{
    if (m_fd < 0)
        return SerialStatus::Closed;
    if (!m_hasModemLines)
        return SerialStatus::Unsupported;
    const int dtr = TIOCM_DTR;
    if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &dtr) < 0)
        return IsLostErrno(errno) ? SerialStatus::Lost : StatusFromErrno(errno);
    return SerialStatus::Ok;
}

SerialStatus CPosixSerialDevice::GetModemLines(CModemLines& out)
{
    if (m_fd < 0)
        return SerialStatus::Closed;
    if (!m_hasModemLines)
        return SerialStatus::Unsupported;
    int lines = 0;
    if (::ioctl(m_fd, TIOCMGET, &lines) < 0)
        return IsLostErrno(errno) ? SerialStatus::Lost : StatusFromErrno(errno);
    out.cts = (lines & TIOCM_CTS) != 0;
    out.cd = (lines & TIOCM_CAR) != 0;
    return SerialStatus::Ok;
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
