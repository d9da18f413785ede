/*
 * Joins a message queue to poll(2): Post fills the queue and then writes the eventfd, which ends
 * the poll in Wait, after which the loop takes the messages with TakePosted.
 */
#include "serial/PollLoop.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

CPollLoop::CPollLoop() : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CPollLoop::~CPollLoop()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void CPollLoop::Post(uint32_t message, size_t count)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(Posted{message, count});
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

std::optional<CPollLoop::Posted> CPollLoop::TakePosted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_posted.empty())
        return std::nullopt;
    Posted p = m_posted.front();
    m_posted.pop_front();
    return p;
}

bool CPollLoop::Wait(int timeoutMs, std::vector<pollfd>& fds)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Queued messages must not wait, but the owner's descriptors are still polled once.
        if (!m_posted.empty())
            timeoutMs = 0;
    }
    fds.push_back(pollfd{m_wakeFd, POLLIN, 0});
    for (pollfd& p : fds)
        p.revents = 0;
    const int rc = ::poll(fds.data(), fds.size(), timeoutMs);
    const bool woken = rc > 0 && (fds.back().revents & POLLIN);
    fds.pop_back();
    if (woken) {
        uint64_t value = 0;
        // One read resets the counter however many posts raised it: after three posts it gives 3,
        // and the messages stay queued.
        [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &value, sizeof value);
    }
    return rc >= 0 || errno == EINTR;
}
