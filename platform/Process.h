#pragma once
// Whether a process of this machine still runs, by its id: kill(pid, 0) on
// Linux, OpenProcess on Windows (platform/*/Process.cpp). A process that
// cannot be asked (another user's) counts as running.

bool IsProcessRunning(long pid);
