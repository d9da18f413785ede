/*
 * Carries three signals from the handler into the event loop. The handler writes the signal number
 * as one byte into a socket pair, the notifier wakes OnReadable, and that emits Received for each
 * byte. The pair is global because a signal handler is given no object.
 */
#include "ui/app/ExitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};

extern "C" void OnExitSignal(int signalNumber)
{
    // The write may change errno under the code that was interrupted, so the old value is put
    // back.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full socket already carries a request to end; nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

} // namespace

CExitSignals::CExitSignals(QObject* parent)
    : QObject(parent)
{
    // A second object finds the pair in use and stays without a notifier, so its destructor leaves
    // the first one's handlers alone.
    if (g_pipe[0] >= 0)
        return;
    // Non-blocking ends keep the handler from hanging on a full socket and let the loop in
    // OnReadable finish when it is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CExitSignals::OnReadable);
    struct sigaction action = {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_installed = true;
    // The call stands before the && so that each signal is tried even after an earlier one failed.
    for (int i = 0; i < 3; ++i)
        m_installed = ::sigaction(kSignals[i], &action, &m_former[i]) == 0 && m_installed;
}

CExitSignals::~CExitSignals()
{
    if (!m_notifier)
        return;
    // The former handlers return before the sockets close, so that OnExitSignal is no longer
    // installed when its descriptor goes.
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &m_former[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

const char* CExitSignals::Name(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

void CExitSignals::OnReadable()
{
    unsigned char number = 0;
    while (::read(g_pipe[0], &number, 1) == 1)
        emit Received(number);
}
