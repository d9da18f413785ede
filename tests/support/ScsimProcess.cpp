/*
 * Runs the child with pipes on its standard input and output, while a reader thread appends what
 * it prints to one string under a mutex and wakes the waiters as it grows. Start takes the first
 * line as the device path; later output is searched in the same string. The reader finishes at end
 * of output, so the destructor stops the child before it joins the thread.
 */
#include "support/ScsimProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

CScsimProcess::~CScsimProcess()
{
    if (m_pid > 0)
        Stop(SIGKILL, 2000);
    CloseInput();
    if (m_reader.joinable())
        m_reader.join();
}

bool CScsimProcess::Start(const std::string& program, const std::vector<std::string>& args, std::string& error,
                          int timeoutMs)
{
    int out[2];
    int in[2];
    // Close-on-exec keeps these descriptors out of the child, apart from the copies made on 0 and
    // 1. If the child inherited the write end of its own input, CloseInput would not give it an
    // end of file.
    if (::pipe2(out, O_CLOEXEC) < 0 || ::pipe2(in, O_CLOEXEC) < 0) {
        error = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);

    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    // These point into argvText, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // posix_spawn returns the error number itself, so the message is made from rc and not from
    // errno.
    if (rc != 0) {
        m_pid = -1;
        ::close(in[1]);
        ::close(out[0]);
        error = program + ": " + std::strerror(rc);
        return false;
    }
    m_stdin = in[1];
    m_reader = std::thread([this, fd = out[0]] { ReadOutput(fd); });

    std::unique_lock<std::mutex> lock(m_mutex);
    // The end of output also ends the wait, so a child that dies early fails the start without
    // using up the timeout.
    const bool got = m_grown.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return m_output.find('\n') != std::string::npos || m_outputEnded;
    });
    const size_t eol = m_output.find('\n');
    if (!got || eol == std::string::npos) {
        error = "no device path from corvane-scsim";
        return false;
    }
    m_devicePath = m_output.substr(0, eol);
    return true;
}

void CScsimProcess::ReadOutput(int fd)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Locked after the read, which may block for long while other threads want the text
        // gathered so far.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (n <= 0) {
            m_outputEnded = true;
            m_grown.notify_all();
            break;
        }
        m_output.append(buffer, static_cast<size_t>(n));
        m_grown.notify_all();
    }
    ::close(fd);
}

bool CScsimProcess::SendCommand(const std::string& line)
{
    if (m_stdin < 0)
        return false;
    const std::string text = line + "\n";
    return ::write(m_stdin, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void CScsimProcess::CloseInput()
{
    if (m_stdin >= 0)
        ::close(m_stdin);
    m_stdin = -1;
}

std::string CScsimProcess::Output() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_output;
}

bool CScsimProcess::WaitForOutput(const std::string& text, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The search covers the output from its beginning, so text printed before the call satisfies
    // it at once.
    return m_grown.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return m_output.find(text) != std::string::npos; });
}

int CScsimProcess::Stop(int signal, int timeoutMs)
{
    if (m_pid <= 0)
        return -1;
    ::kill(m_pid, signal);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pid_t done = 0;
    // With WNOHANG the call gives 0 while the child runs and its pid once it has ended and been
    // reaped.
    while ((done = ::waitpid(m_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
        // The child is reaped by now and its pid may be used again, so it is forgotten lest a
        // later Stop signal another process.
        m_pid = -1;
        return -1;
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
