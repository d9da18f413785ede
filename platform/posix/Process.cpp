/*
 * Signal 0 delivers nothing and only tests the id; an error other than ESRCH, such as EPERM,
 * counts as running.
 */
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <sys/types.h>

bool IsProcessRunning(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}
