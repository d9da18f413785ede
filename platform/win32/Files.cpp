#include "platform/Files.h"

#include "platform/Win32Error.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

int FileOpenFlags() { return _O_BINARY | _O_NOINHERIT; }

void SetBinaryMode(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

namespace {

bool FlushHandle(int fd)
{
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    if (!::FlushFileBuffers(h)) {
        errno = EIO;
        return false;
    }
    return true;
}

} // namespace

bool SyncFile(int fd) { return FlushHandle(fd); }

bool SyncFileData(int fd) { return FlushHandle(fd); }

void SyncDirectory(const std::string&) {}

// Windows' links (junctions, symbolic links) are followed by the file
// functions themselves; a save replaces the name it was given.
std::string ResolveSaveTarget(const std::string& path) { return path; }

void CopyFileMode(int, mode_t) {}

bool MoveFileOver(const std::string& from, const std::string& to, std::string& error)
{
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = DescribeWin32Error(::GetLastError());
    return false;
}

const char* PathSeparators() { return "/\\"; }
