/*
 * Runs the document's events on one thread: serial notifications, timers, standard input and the
 * stop descriptor. Each pass of Run handles one posted message or one due timer and starts over,
 * and sleeps in poll only when neither is ready.
 */
#include "tools/cli/PollCliLoop.h"

#include "document/VeltraxDoc.h"
#include "tools/cli/ConsoleTimers.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <vector>

CPollCliLoop::CPollCliLoop(int stopFd) : m_stopFd(stopFd), m_start(std::chrono::steady_clock::now()) {}

uint64_t CPollCliLoop::NowMs() const
{
    // The steady clock keeps deadlines and timers unaffected by changes to the system time.
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count());
}

void CPollCliLoop::Dispatch(const CPollLoop::Posted& p)
{
    m_doc->OnSerialNotification(p.message, p.count);
}

void CPollCliLoop::Run(uint64_t deadlineMs, const std::function<bool()>& done)
{
    std::vector<pollfd> fds;
    for (;;) {
        if (m_stop || done())
            return;
        // Posted messages first, then timers, as the desktop's queue has them.
        if (std::optional<CPollLoop::Posted> p = m_poll.TakePosted()) {
            Dispatch(*p);
            // Starting over asks done() after every event, so no further event is handled once it
            // holds.
            continue;
        }
        const uint64_t now = NowMs();
        if (const int id = m_timers->Table().TakeDue(now)) {
            m_doc->OnTimer(id);
            continue;
        }
        if (now >= deadlineMs)
            return;
        uint64_t wake = deadlineMs;
        // A timer already overdue is lifted to now, which keeps the unsigned subtraction below
        // from wrapping.
        if (std::optional<uint64_t> due = m_timers->Table().NextDue())
            wake = std::min(wake, std::max(*due, now));
        // At 1000 with a timer due at 1500 the wait is 500 ms. The cap keeps an unlimited deadline
        // within int; the loop simply goes round again.
        const uint64_t wait = std::min<uint64_t>(wake - now, 60000);

        fds.clear();
        if (m_stopFd >= 0)
            fds.push_back(pollfd{m_stopFd, POLLIN, 0});
        const bool watchInput = m_input && !m_inputEnded;
        if (watchInput)
            fds.push_back(pollfd{0, POLLIN, 0});
        const auto before = std::chrono::steady_clock::now();
        if (!m_poll.Wait(static_cast<int>(wait), fds))
            return;
        m_waited += std::chrono::steady_clock::now() - before;
        size_t i = 0;
        if (m_stopFd >= 0 && (fds[i++].revents & POLLIN)) {
            m_stop = true;
            return;
        }
        if (watchInput && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buffer[256];
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n > 0) {
                m_input(std::string_view(buffer, static_cast<size_t>(n)));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // An empty view tells the handler that input ended. The flag takes descriptor 0
                // out of later polls, where it would keep reporting ready.
                m_inputEnded = true;
                m_input(std::string_view());
            }
        }
    }
}
