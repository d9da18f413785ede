/*
 * Holds the two descriptors of a pseudo-terminal, which are opened and closed together. Open
 * builds the pair step by step, and a step that fails releases what the earlier ones made. Read
 * and Write try the non-blocking master first and poll only when it has nothing to give or no
 * room, with one deadline for the whole call.
 */
#include "tools/scsim/PtyAdapter.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point deadline)
{
    // Fractions are cut off, so less than 1 ms left gives 0, which Read and Write take as time up.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

} // namespace

CPtyAdapter::~CPtyAdapter()
{
    Close();
}

bool CPtyAdapter::Open(std::string* error)
{
    Close();
    auto fail = [&](const char* step) {
        // The reason is taken before Close, whose own calls may change errno.
        if (error)
            *error = std::string(step) + ": " + std::strerror(errno);
        Close();
        return false;
    };
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return fail("posix_openpt");
    if (::grantpt(m_master) < 0)
        return fail("grantpt");
    // The slave cannot be opened until the master has been granted and unlocked, so these steps
    // come before the open below.
    if (::unlockpt(m_master) < 0)
        return fail("unlockpt");
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        return fail("ptsname_r");
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave < 0)
        return fail("open slave");
    // Raw until the DTE sets its own settings: no echo of what the SC
    // sends, no translation of CR and LF.
    termios t{};
    if (::tcgetattr(m_slave, &t) < 0)
        return fail("tcgetattr");
    ::cfmakeraw(&t);
    // CLOCAL ignores modem control lines, which a pseudo-terminal lacks; CREAD lets input through.
    t.c_cflag |= CLOCAL | CREAD;
    if (::tcsetattr(m_slave, TCSANOW, &t) < 0)
        return fail("tcsetattr");
    // Without O_NONBLOCK the read and write calls could block past the caller's timeout.
    const int flags = ::fcntl(m_master, F_GETFL);
    if (flags < 0 || ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) < 0)
        return fail("fcntl");
    return true;
}

void CPtyAdapter::Close()
{
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = -1;
    m_slave = -1;
    m_slavePath.clear();
}

long CPtyAdapter::Read(uint8_t* buffer, size_t max, int timeoutMs)
{
    if (m_master < 0)
        return -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, max);
        if (n > 0)
            return static_cast<long>(n);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return -1;
        // With a timeout of 0 the master is read once and never polled; a negative one passes -1,
        // which polls without limit.
        const int wait = timeoutMs < 0 ? -1 : MillisecondsUntil(deadline);
        if (wait == 0)
            return 0;
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, wait) < 0 && errno != EINTR)
            return -1;
    }
}

bool CPtyAdapter::Write(const uint8_t* bytes, size_t count, int timeoutMs)
{
    if (m_master < 0)
        return false;
    // Partial writes do not extend the deadline. On false, the bytes already written stay sent.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_master, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0)
            return false;
        pollfd p{m_master, POLLOUT, 0};
        if (::poll(&p, 1, wait) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

bool CPtyAdapter::GetLineSettings(termios& out) const
{
    // The master answers with the settings of its slave.
    return m_slave >= 0 && ::tcgetattr(m_slave, &out) == 0;
}
