#pragma once
// CTestFifo: a FIFO made at a path where the program expects a file, for
// the tests that it is refused without waiting. An open of a FIFO waits for
// its other end: should the code under test do that, the test would hang.
// So once the bound has passed, the FIFO's own guard fails the test and
// opens both ends, again and again, which lets such opens go on. POSIX only.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class CTestFifo {
public:
    explicit CTestFifo(std::string path, int boundMs = 20000);
    // Ends the guard; the FIFO itself stays (its folder goes with the test).
    ~CTestFifo();
    CTestFifo(const CTestFifo&) = delete;
    CTestFifo& operator=(const CTestFifo&) = delete;

    // Whether mkfifo made it.
    bool IsMade() const { return m_made; }
    const std::string& Path() const { return m_path; }

private:
    void Guard(int boundMs);

    std::string m_path;
    bool m_made = false;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_ending = false;
    int m_reader = -1;
    std::thread m_guard;
};
