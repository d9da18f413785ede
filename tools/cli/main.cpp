// corvane-cli: the Corvane DTE without a window, for scripts, test rigs and
// unattended logging. See --help.

#include "serial/PortDeviceMap.h"
#include "tools/cli/CliCommands.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/CliSession.h"
#include "tools/cli/DesktopSettings.h"
#include "tools/cli/PollCliLoop.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Read end first, write end second, as pipe2 fills them; both stay -1 until InstallSignalHandlers
// has run.
int g_stopPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    // The handler calls nothing but write, which is async-signal-safe; taking a lock here could
    // deadlock with the interrupted code.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &byte, 1);
}

bool InstallSignalHandlers()
{
    // Non-blocking, so a full pipe makes the handler's write fail at once instead of hanging; the
    // bytes already in it still wake the loop.
    if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) < 0)
        return false;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM})
        if (::sigaction(sig, &sa, nullptr) < 0)
            return false;
    // With SIGPIPE ignored, writing to a closed pipe fails with EPIPE instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    CCliOptions options;
    if (const int status = ParseCliOptions(argc, argv, options); status >= 0)
        return status;
    // Must come before the loop is built, since the loop is given the pipe's read end.
    if (!InstallSignalHandlers()) {
        std::perror("corvane-cli: signal handlers");
        return kExitUsage;
    }
    CPortDeviceMap devices;
    devices.SetDevicePath(1, options.device.empty() ? DesktopCom1Device() : options.device);

    CPollCliLoop loop(g_stopPipe[0]);
    CCliSession session(options, loop, devices.MakeFactory(), stdout, stderr);
    session.Ui().Prompts().SetShowProgress(::isatty(2) == 1);
    session.Doc().GetPort().SetNotify([&loop](uint32_t message, size_t count) { loop.Post(message, count); });
    return RunCliCommand(session);
}
