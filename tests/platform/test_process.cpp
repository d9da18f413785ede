// Telling a running process of this program by its id from one that ended
// and from another program's, as the journals named after their process
// need it.

#include "platform/Process.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

long OwnPid()
{
#ifdef _WIN32
    return static_cast<long>(::GetCurrentProcessId());
#else
    return static_cast<long>(::getpid());
#endif
}

TEST(PlatformProcess, OnlyARunningProcessOfThisProgramCounts)
{
    EXPECT_TRUE(IsProcessOfThisProgram(OwnPid()));
    for (long none : {0L, -1L})
        EXPECT_FALSE(IsProcessOfThisProgram(none)) << none;

    CChildProcess same(CChildProcess::Program::This);
    const long samePid = same.Pid();
    ASSERT_GT(samePid, 0);
    EXPECT_TRUE(IsProcessRunning(samePid));
    EXPECT_TRUE(IsProcessOfThisProgram(samePid));

    // Running, but another program: the id was taken again (after a reboot).
    CChildProcess other(CChildProcess::Program::Other);
    ASSERT_GT(other.Pid(), 0);
    EXPECT_TRUE(IsProcessRunning(other.Pid()));
    EXPECT_FALSE(IsProcessOfThisProgram(other.Pid()));

    same.Stop();
    EXPECT_FALSE(IsProcessOfThisProgram(samePid));
}

} // namespace
