#include "platform/Process.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

// The file name of a full path, without its folders.
const wchar_t* FileNameOf(const wchar_t* path)
{
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            name = p + 1;
    return name;
}

} // namespace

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

bool IsProcessOfThisProgram(long pid)
{
    if (pid <= 0)
        return false;
    if (static_cast<DWORD>(pid) == ::GetCurrentProcessId())
        return true;
    // A process this user may not ask about (a service, another user's) is
    // not this user's program.
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return false;
    bool same = false;
    DWORD code = 0;
    if (::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE) {
        // Long paths reach 32,767 characters.
        std::wstring mine(32768, L'\0'), theirs(32768, L'\0');
        const DWORD mineLength = ::GetModuleFileNameW(nullptr, mine.data(), static_cast<DWORD>(mine.size()));
        DWORD theirsLength = static_cast<DWORD>(theirs.size());
        if (mineLength == 0 || mineLength >= mine.size() ||
            !::QueryFullProcessImageNameW(process, 0, theirs.data(), &theirsLength))
            same = true; // cannot be told: a running process counts
        else
            same = ::_wcsicmp(FileNameOf(mine.c_str()), FileNameOf(theirs.c_str())) == 0;
    }
    ::CloseHandle(process);
    return same;
}
