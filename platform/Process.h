#pragma once
// Whether a process of this machine still runs, by its id: kill(pid, 0) on
// Linux, OpenProcess on Windows (platform/*/Process.cpp). A process that
// cannot be asked (another user's) counts as running.

bool IsProcessRunning(long pid);

// Whether the process pid runs and runs this same program (an executable of
// the same file name as this process's: /proc/PID/exe on Linux, the process's
// image name on Windows). A file named after the process that writes it is
// in use only while that process runs: after a reboot its id may belong to
// any other program, which does not count, nor does a process that has ended
// but was not yet reaped, nor another user's. Where the program cannot be
// told (no /proc), a running process counts as this program.
bool IsProcessOfThisProgram(long pid);
