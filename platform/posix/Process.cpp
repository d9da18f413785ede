#include "platform/Process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The file name of the program a process runs ("self" or its id), from
// /proc; empty when it cannot be read: no /proc, another user's process, or
// one that has ended.
std::string ProgramOf(const std::string& process)
{
    char target[4096];
    const ssize_t n = ::readlink(("/proc/" + process + "/exe").c_str(), target, sizeof target - 1);
    if (n <= 0)
        return {};
    std::string path(target, static_cast<size_t>(n));
    // The executable was replaced while it ran (an update): still the same
    // program.
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

bool IsProcessRunning(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

bool IsProcessOfThisProgram(long pid)
{
    if (pid <= 0 || pid > INT_MAX || !IsProcessRunning(pid))
        return false;
    if (pid == static_cast<long>(::getpid()))
        return true;
    const std::string mine = ProgramOf("self");
    if (mine.empty())
        return true;
    return ProgramOf(std::to_string(pid)) == mine;
}
