#pragma once
// CPostedQueue: the main window's message queue as a test with a real
// receive thread sees it. The port's notify callback posts from the receive
// thread; the test, playing the user-interface thread, takes the messages
// with a time limit, so that a broken receive path fails instead of hanging.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

class CPostedQueue {
public:
    struct Posted {
        uint32_t message = 0;
        size_t count = 0;
    };

    void Post(uint32_t message, size_t count)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(Posted{message, count});
        }
        m_posted.notify_all();
    }

    // The next message, waiting up to timeoutMs for one.
    std::optional<Posted> Take(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_queue.empty(); }))
            return std::nullopt;
        Posted p = m_queue.front();
        m_queue.pop_front();
        return p;
    }

    size_t Size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.size();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Posted> m_queue;
};
