#pragma once
// CScsimProcess: corvane-scsim run as a child process for a test. Its
// standard output is gathered on a thread of its own; commands go to its
// standard input. Every wait has a limit.

#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class CScsimProcess {
public:
    CScsimProcess() = default;
    // Stops the program when it still runs.
    ~CScsimProcess();

    CScsimProcess(const CScsimProcess&) = delete;
    CScsimProcess& operator=(const CScsimProcess&) = delete;

    // Starts the program (the path of corvane-scsim) with the arguments and
    // waits up to timeoutMs for the first line of its output, the device
    // path. False (with the reason in error) when it did not come.
    bool Start(const std::string& program, const std::vector<std::string>& args, std::string& error,
               int timeoutMs = 5000);
    pid_t GetPid() const { return m_pid; }
    const std::string& GetDevicePath() const { return m_devicePath; }

    // One command line to its standard input.
    bool SendCommand(const std::string& line);
    // Closes its standard input.
    void CloseInput();

    // Everything it printed so far.
    std::string Output() const;
    // Waits up to timeoutMs for text to appear in its output.
    bool WaitForOutput(const std::string& text, int timeoutMs) const;

    // Sends the signal and waits up to timeoutMs for the program to end
    // (then kills it). Returns its exit status, or -1 when it had to be
    // killed or did not exit normally.
    int Stop(int signal, int timeoutMs = 5000);
    bool IsRunning() const { return m_pid > 0; }

private:
    void ReadOutput(int fd);

    pid_t m_pid = -1;
    int m_stdin = -1;
    std::thread m_reader;
    std::string m_devicePath;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_grown;
    std::string m_output;
    bool m_outputEnded = false;
};
