// CPollLoop: notifications posted from another thread wake the loop's wait,
// in order; a descriptor of the owner wakes it too.

#include "serial/PollLoop.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs CPollLoop against its two wake-up sources, a post from another thread and a readable pipe,
// with a limit of 10000 on each wait.
TEST(PollLoop, APostFromAnotherThreadEndsTheWaitAndMessagesKeepTheirOrder)
{
    CPollLoop loop;
    ASSERT_TRUE(loop.IsValid());
    std::thread poster([&loop] {
        loop.Post(1, 10);
        loop.Post(2, 20);
    });
    std::vector<pollfd> fds;
    std::vector<uint32_t> seen;
    // The two posts may arrive in one wake-up or in two, so each pass empties the queue and waits
    // again only while a message is missing.
    for (int i = 0; i < 100 && seen.size() < 2; ++i) {
        ASSERT_TRUE(loop.Wait(10000, fds));
        while (auto p = loop.TakePosted())
            seen.push_back(p->message);
    }
    poster.join();
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2}));
    EXPECT_FALSE(loop.TakePosted());
}

TEST(PollLoop, AnOwnersDescriptorEndsTheWait)
{
    CPollLoop loop;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The byte is in the pipe before the wait starts, so the descriptor is already readable.
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    std::vector<pollfd> watched = {{fds[0], POLLIN, 0}};
    ASSERT_TRUE(loop.Wait(10000, watched));
    EXPECT_TRUE(watched[0].revents & POLLIN);
    ::close(fds[0]);
    ::close(fds[1]);
}

} // namespace
