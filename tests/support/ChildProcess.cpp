/*
 * Starts an idle child process and ends it on demand, with separate Windows and POSIX
 * implementations. A failed start leaves the process id at 0. Stop clears the handles or id it
 * tests, so the destructor can call it again after an explicit Stop.
 */
#include "support/ChildProcess.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#else
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#ifdef _WIN32

CChildProcess::CChildProcess(Program program)
{
    std::wstring path(32768, L'\0');
    DWORD n = 0;
    if (program == Program::This) {
        n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    } else {
        n = ::GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
        if (n > 0 && n < path.size()) {
            // Cut the zero padding first, or the name would be appended after all 32768
            // characters.
            path.resize(n);
            path += L"\\cmd.exe";
            n = static_cast<DWORD>(path.size());
        }
    }
    // Zero means the call failed; a count that reaches the buffer size means the path did not fit.
    if (n == 0 || n >= 32768)
        return;
    path.resize(n);
    // CreateProcessW may write to its command line, so it gets its own buffer.
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Suspended, it runs none of its code and yet is a running process.
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                          nullptr, &startup, &info))
        return;
    m_process = info.hProcess;
    m_thread = info.hThread;
    m_pid = static_cast<long>(info.dwProcessId);
}

void CChildProcess::Stop()
{
    if (!m_process)
        return;
    ::TerminateProcess(m_process, 1);
    ::WaitForSingleObject(m_process, INFINITE);
    ::CloseHandle(m_thread);
    ::CloseHandle(m_process);
    m_process = m_thread = nullptr;
}

#else

CChildProcess::CChildProcess(Program program)
{
    pid_t pid = -1;
    if (program == Program::This) {
        pid = ::fork();
        if (pid == 0) {
            // Only what is safe after fork in a program with threads.
            for (;;)
                ::pause();
        }
    } else {
        char sleep[] = "sleep", seconds[] = "100000";
        char* argv[] = {sleep, seconds, nullptr};
        if (::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) != 0)
            pid = -1;
    }
    // Both fork and spawn failures arrive as -1, which kill would take as every process.
    m_pid = pid > 0 ? static_cast<long>(pid) : 0;
}

void CChildProcess::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    int status = 0;
    ::waitpid(static_cast<pid_t>(m_pid), &status, 0);
    // Once reaped, the id may be reused, so a second Stop must not signal it.
    m_pid = 0;
}

#endif

CChildProcess::~CChildProcess() { Stop(); }
