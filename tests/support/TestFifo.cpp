#include "support/TestFifo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CTestFifo::CTestFifo(std::string path, int boundMs) : m_path(std::move(path))
{
    m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
    if (m_made)
        m_guard = std::thread([this, boundMs] { Guard(boundMs); });
}

CTestFifo::~CTestFifo()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_done.notify_all();
    if (m_guard.joinable())
        m_guard.join();
    if (m_reader >= 0)
        ::close(m_reader);
}

void CTestFifo::Guard(int boundMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_done.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return m_ending; }))
        return;
    ADD_FAILURE() << "the test was still running after " << boundMs << " ms with a FIFO at " << m_path
                  << ": something waited for its other end";
    // A writer waiting in its open goes on once a reader is there (and its
    // writes, once this end is gone, fail instead of killing the test); a
    // reader goes on once a writer came, and reads the end of the file. The
    // code under test may open it again: this goes on until the test ends.
    std::signal(SIGPIPE, SIG_IGN);
    m_reader = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    do {
        const int writer = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    } while (!m_done.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_ending; }));
}
