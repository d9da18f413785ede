/*
 * Runs the command-line program on one thread that takes its work from two queues and a timer
 * table. Post, RequestStop and the input reader thread change shared state under m_mutex and
 * signal m_woken; Run takes one item per pass and calls the document or the input handler with the
 * mutex released. Handlers thus run on the thread that called Run and may post again without
 * deadlock. m_doc and m_timers are used unchecked, so they must be set before Run is called.
 */
#include "tools/cli/Win32CliLoop.h"

#include "document/VeltraxDoc.h"
#include "tools/cli/ConsoleTimers.h"

#include <windows.h>

#include <algorithm>
#include <thread>

CWin32CliLoop::CWin32CliLoop() : m_start(std::chrono::steady_clock::now()) {}

uint64_t CWin32CliLoop::NowMs() const
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count());
}

void CWin32CliLoop::Post(uint32_t message, size_t count)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(Posted{message, count});
    }
    m_woken.notify_all();
}

void CWin32CliLoop::RequestStop()
{
    {
        // The flag is atomic, yet it is set under the mutex: otherwise a stop landing between the
        // wait's test and its sleep would go unnoticed until the wait timed out.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop.store(true);
    }
    m_woken.notify_all();
}

void CWin32CliLoop::Dispatch(const Posted& p)
{
    switch (p.message) {
    case WM_SERIAL_DATA:
        if (m_doc->GetUi().GetViewMode() == kViewTerminal)
            m_doc->OnTerminalData(p.count);
        else
            m_doc->OnDataReceived(p.count);
        break;
    case WM_SERIAL_LOST:
        m_doc->OnSerialLost();
        break;
    default:
        break;
    }
}

void CWin32CliLoop::StartInputReader()
{
    m_readerStarted = true;
    // A read of the console or a pipe cannot be interrupted: the thread is
    // left to end with the program.
    std::thread([this] {
        const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
        for (;;) {
            char buffer[256];
            DWORD n = 0;
            const bool ok = in != INVALID_HANDLE_VALUE && in != nullptr &&
                            ::ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // An empty chunk marks the end of input, so a failed read and a read of zero bytes
                // both queue one, after which the thread ends.
                m_inputChunks.emplace_back(ok ? std::string(buffer, n) : std::string());
            }
            m_woken.notify_all();
            if (!ok)
                return;
        }
    }).detach();
}

void CWin32CliLoop::Run(uint64_t deadlineMs, const std::function<bool()>& done)
{
    for (;;) {
        if (m_stop.load() || done())
            return;
        // Posted messages first, then standard input, then timers, as the
        // Linux loop has them.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_posted.empty()) {
            const Posted p = m_posted.front();
            m_posted.pop_front();
            lock.unlock();
            Dispatch(p);
            continue;
        }
        if (m_input && !m_inputChunks.empty() && !m_inputEnded) {
            const std::string chunk = std::move(m_inputChunks.front());
            m_inputChunks.pop_front();
            lock.unlock();
            if (chunk.empty())
                m_inputEnded = true;
            m_input(std::string_view(chunk));
            continue;
        }
        lock.unlock();
        const uint64_t now = NowMs();
        if (const int id = m_timers->Table().TakeDue(now)) {
            m_doc->OnTimer(id);
            continue;
        }
        // Tested after the queues and timers, so a deadline already past still lets pending work
        // run first.
        if (now >= deadlineMs)
            return;
        if (m_input && !m_readerStarted)
            StartInputReader();
        uint64_t wake = deadlineMs;
        if (std::optional<uint64_t> due = m_timers->Table().NextDue())
            wake = std::min(wake, std::max(*due, now));
        // wake is never below now, so the subtraction cannot wrap. With now 1000, deadline 5000
        // and a timer due at 1250 the wait is 250 ms; a distant deadline is waited for in slices
        // of 60000 ms.
        const uint64_t wait = std::min<uint64_t>(wake - now, 60000);
        lock.lock();
        m_woken.wait_for(lock, std::chrono::milliseconds(wait), [&] {
            return m_stop.load() || !m_posted.empty() || (m_input && !m_inputChunks.empty() && !m_inputEnded);
        });
    }
}
