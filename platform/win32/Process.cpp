/*
 * Opens the process by its id and asks for its exit code; if the code can't be read, the process
 * counts as running.
 */
#include "platform/Process.h"

#include <windows.h>

bool IsProcessRunning(long pid)
{
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return ::GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    // Opening alone proves nothing: an ended process can still be opened while someone holds a
    // handle to it.
    const bool running = !::GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}
