#pragma once
// A program the whole-process benchmarks start and wait for: started with
// posix_spawn in an environment of the caller's, its standard output on a
// pipe read by lines (or thrown away), its standard error kept in a file for
// the reason of a failure. Nothing here waits without a limit; a child still
// running when the object goes is killed.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// The folder this benchmark's binary is in (where the programs are built).
inline std::string BenchBinDir()
{
    char path[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/'));
}

class CChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    ~CChildProcess()
    {
        Stop(0);
        if (m_out >= 0)
            ::close(m_out);
    }

    // Starts args[0] with the arguments after it, in this process's
    // environment with each "NAME=VALUE" of overrides put in. With
    // readOutput the child's standard output comes to ReadLine, otherwise
    // it goes to /dev/null. Standard error goes to errorPath. False, with the
    // reason, when it could not be started.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& overrides, bool readOutput,
               const std::string& errorPath, std::string& error)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& o : overrides)
                replaced = replaced || o.compare(0, name.size() + 1, name + "=") == 0;
            if (!replaced)
                env.push_back(entry);
        }
        env.insert(env.end(), overrides.begin(), overrides.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argStore(args);
        std::vector<char*> argv;
        for (std::string& a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        int fds[2] = {-1, -1};
        if (readOutput && ::pipe2(fds, O_CLOEXEC) < 0) {
            error = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        m_errorPath = errorPath;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (readOutput)
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        m_started = Clock::now();
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (readOutput) {
            ::close(fds[1]);
            m_out = fds[0];
        }
        if (rc != 0) {
            m_pid = -1;
            error = args[0] + ": " + std::strerror(rc);
            return false;
        }
        return true;
    }

    // When Start called posix_spawn.
    Clock::time_point Started() const { return m_started; }

    // The child's resident memory now, in KiB (VmRSS of /proc/PID/status),
    // read while it is held stopped; 0 when it has ended or cannot be read.
    long ResidentKiB() const
    {
        if (m_pid <= 0 || ::kill(m_pid, SIGSTOP) != 0)
            return 0;
        long kib = 0;
        if (FILE* f = std::fopen(("/proc/" + std::to_string(m_pid) + "/status").c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1)
                    break;
            std::fclose(f);
        }
        ::kill(m_pid, SIGCONT);
        return kib;
    }

    // The next line of the child's standard output, without its newline.
    // False when none came within timeoutMs or the output ended.
    bool ReadLine(std::string& line, int timeoutMs)
    {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const size_t eol = m_pending.find('\n');
            if (eol != std::string::npos) {
                line = m_pending.substr(0, eol);
                m_pending.erase(0, eol + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (m_out < 0 || left <= 0)
                return false;
            pollfd p{m_out, POLLIN, 0};
            const int rc = ::poll(&p, 1, static_cast<int>(left));
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc <= 0)
                return false;
            char buffer[512];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_pending.append(buffer, static_cast<size_t>(n));
        }
    }

    bool IsRunning()
    {
        if (m_pid <= 0)
            return false;
        return !Reap(WNOHANG);
    }

    // Waits up to timeoutMs for the child to end. False while it still runs.
    bool Wait(int timeoutMs)
    {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_pid > 0) {
            if (Reap(WNOHANG))
                return true;
            if (Clock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return m_reaped;
    }

    // Asks the child to end (SIGTERM), gives it graceMs, then kills it.
    void Stop(int graceMs)
    {
        if (m_pid <= 0)
            return;
        if (graceMs > 0) {
            ::kill(m_pid, SIGTERM);
            if (Wait(graceMs))
                return;
        }
        ::kill(m_pid, SIGKILL);
        Reap(0);
    }

    // After the end: how it ended and what it used (ru_maxrss in KiB).
    bool ExitedWith(int code) const { return m_reaped && WIFEXITED(m_status) && WEXITSTATUS(m_status) == code; }
    const rusage& Usage() const { return m_usage; }

    // The end of what the child wrote to standard error, for a failure's
    // reason.
    std::string ErrorTail(size_t max = 300) const
    {
        std::string text;
        if (std::FILE* f = std::fopen(m_errorPath.c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        if (text.size() > max)
            text = "..." + text.substr(text.size() - max);
        return text.empty() ? "(nothing on standard error)" : text;
    }

private:
    bool Reap(int flags)
    {
        int status = 0;
        rusage usage{};
        const pid_t r = ::wait4(m_pid, &status, flags, &usage);
        if (r != m_pid)
            return false;
        m_status = status;
        m_usage = usage;
        m_reaped = true;
        m_pid = -1;
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_pending;
    std::string m_errorPath;
    Clock::time_point m_started;
    bool m_reaped = false;
    int m_status = 0;
    rusage m_usage{};
};
