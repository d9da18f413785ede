#pragma once
// CChildProcess: a child process that runs, doing nothing, until it is
// stopped: one of this very program (a copy of the test process that waits,
// or on Windows the test program started suspended) or of another program
// (sleep, or cmd.exe started suspended). For what tells a process of this
// program from another by its id.

class CChildProcess {
public:
    enum class Program { This, Other };

    explicit CChildProcess(Program program);
    // Stops it when it still runs.
    ~CChildProcess();

    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Its process id; 0 when it could not be started.
    long Pid() const { return m_pid; }
    // Ends it and waits until it has ended (and, on Linux, was reaped).
    void Stop();

private:
    long m_pid = 0;
#ifdef _WIN32
    void* m_process = nullptr;
    void* m_thread = nullptr;
#endif
};
