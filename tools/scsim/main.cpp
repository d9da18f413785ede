// corvane-scsim: the simulated SC on a pseudo-terminal, for trying Corvane
// (or any DTE) without a device. See --help.

#include "tools/scsim/PtyAdapter.h"
#include "tools/scsim/ScLogText.h"
#include "tools/scsim/ScsimCommands.h"
#include "tools/scsim/ScsimLink.h"
#include "tools/scsim/ScsimOptions.h"
#include "tools/scsim/SimulatedSc.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Self-pipe that turns a stop signal into something poll can wait for: the handler writes to [1],
// the main loop watches [0]. Both ends stay -1 until InstallSignalHandlers has made the pipe.
int g_signalPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char byte = 1;
    // write is async-signal-safe, unlike stdio or the simulator's own code, so the handler does
    // nothing else. The result can be ignored: if the pipe is full, the bytes already in it wake
    // the loop.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

bool InstallSignalHandlers()
{
    // The pipe must exist before the first handler is installed, since a signal may arrive at
    // once. O_NONBLOCK keeps the handler from ever blocking on a full pipe.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) < 0)
        return false;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        if (::sigaction(sig, &sa, nullptr) < 0)
            return false;
    // With SIGPIPE ignored, a write to a closed stdout fails instead of killing the process, so
    // the cleanup at the end of main still runs.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

void Print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Every line of text as a '#' line.
void PrintReply(const std::string& text)
{
    // A final newline adds no empty line, but an inner one is kept: "a\n\nb" gives "# a", "# " and
    // "# b". Empty text prints nothing.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        Print("# " + text.substr(start, end - start) + "\n");
        start = end + 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    CScsimOptions options;
    std::string error;
    if (!ParseScsimOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "corvane-scsim: %s\nTry corvane-scsim --help.\n", error.c_str());
        // Exit status 2 means a bad command line; failures after parsing return 1.
        return 2;
    }
    if (options.help) {
        Print(ScsimUsage());
        return 0;
    }
    if (options.version) {
        Print(ScsimVersion());
        return 0;
    }
    if (!InstallSignalHandlers()) {
        std::fprintf(stderr, "corvane-scsim: cannot install signal handlers: %s\n", std::strerror(errno));
        return 1;
    }

    CPtyAdapter pty;
    if (!pty.Open(&error)) {
        std::fprintf(stderr, "corvane-scsim: no pseudo-terminal: %s\n", error.c_str());
        return 1;
    }
    CScsimLink link;
    // The pseudo-terminal has to be open by now, because the link is claimed for its slave path.
    if (!options.linkPath.empty() && !link.Claim(options.linkPath, pty.GetSlavePath(), error)) {
        std::fprintf(stderr, "corvane-scsim: %s\n", error.c_str());
        return 1;
    }
    // Printed without '#' and before the log listener is set, so the device path is the first line
    // on stdout.
    Print(pty.GetSlavePath() + "\n");

    CSimulatedSc sc(options.config);
    // The callback holds a reference to pty, which is declared earlier and therefore outlives sc.
    sc.SetOutput([&pty](const uint8_t* bytes, size_t count) {
        // Without a DTE the bytes wait in the terminal (and are discarded
        // when the next DTE opens it); a full terminal drops them.
        if (!pty.Write(bytes, count, 200))
            Print("# the DTE is not reading: bytes dropped\n");
    });
    sc.SetLogListener([&options](const ScLogEntry& e) { Print(RenderScLogEntry(e, !options.quiet)); });
    ApplyStartFaults(options, sc);

    // Time 0 of the simulator. A steady clock keeps changes of the system time from moving the
    // deadlines.
    const auto start = std::chrono::steady_clock::now();
    auto now = [&start] {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
    bool stdinOpen = true;
    std::string pending;
    int status = 0;
    for (;;) {
        sc.AdvanceTo(now());
        const int64_t next = sc.NextDeadline();
        int timeout = -1;
        // No deadline leaves -1, which waits without limit, and an overdue one gives 0. With next
        // at 5000 and the clock at 4200, poll waits 800 ms.
        if (next != INT64_MAX)
            timeout = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(next - now(), INT_MAX)));

        // Standard input comes last so that it can be left out by passing a count of 2 once it has
        // closed.
        pollfd fds[3] = {{g_signalPipe[0], POLLIN, 0}, {pty.GetMasterFd(), POLLIN, 0}, {0, POLLIN, 0}};
        const int rc = ::poll(fds, stdinOpen ? 3 : 2, timeout);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "corvane-scsim: poll: %s\n", std::strerror(errno));
            status = 1;
            break;
        }
        if (fds[0].revents & POLLIN)
            break;
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            uint8_t buffer[4096];
            const long n = pty.Read(buffer, sizeof buffer, 0);
            if (n < 0) {
                std::fprintf(stderr, "corvane-scsim: the pseudo-terminal failed\n");
                status = 1;
                break;
            }
            if (n > 0) {
                // poll may have slept since the last advance; the clock catches up first so that
                // the bytes are handled at their time of arrival.
                sc.AdvanceTo(now());
                sc.Receive(buffer, static_cast<size_t>(n));
            }
        }
        if (stdinOpen && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buffer[1024];
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n <= 0) {
                // At end of input poll would report descriptor 0 as ready every time and the loop
                // would spin, so it is no longer watched.
                if (n == 0 || (errno != EINTR && errno != EAGAIN))
                    stdinOpen = false; // keeps running without commands
            } else {
                // A read may end in the middle of a line: "a\nb" runs "a" and keeps "b" until its
                // newline arrives.
                pending.append(buffer, static_cast<size_t>(n));
                for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
                    const std::string line = pending.substr(0, eol);
                    pending.erase(0, eol + 1);
                    sc.AdvanceTo(now());
                    std::string reply;
                    RunScsimCommand(sc, line, reply);
                    PrintReply(reply);
                }
            }
        }
    }

    link.Release();
    pty.Close();
    return status;
}
