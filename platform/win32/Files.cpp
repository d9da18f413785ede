/*
 * Carries out file work on paths and descriptors with the C runtime and Win32 calls. Descriptors
 * belong to the runtime, so functions that need a Win32 call borrow the handle beneath with
 * _get_osfhandle and leave closing it to the descriptor. The two error systems are kept apart:
 * opening and flushing report through errno, while MoveFileOver turns GetLastError into text.
 * Folder flushing and mode copying do nothing here.
 */
#include "platform/Files.h"

#include "platform/Win32Error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Binary mode stops the runtime from translating line ends and taking Ctrl-Z as the end of a text;
// _O_NOINHERIT keeps child processes from inheriting the descriptor.
int FileOpenFlags() { return _O_BINARY | _O_NOINHERIT; }

void SetBinaryMode(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

const char* NotRegularFileText(mode_t mode)
{
    if ((mode & _S_IFMT) == _S_IFDIR)
        return "it is a folder";
    if ((mode & _S_IFMT) == _S_IFIFO)
        return "it is a FIFO";
    if ((mode & _S_IFMT) == _S_IFCHR)
        return "it is a device";
    return "it is not a regular file";
}

int OpenRegularFile(const std::string& path, int flags, int mode, std::string& why, bool* notRegular)
{
    if (notRegular)
        *notRegular = false;
    auto refuse = [&](const char* text, int err) {
        why = text;
        if (notRegular)
            *notRegular = true;
        errno = err;
        return -1;
    };
    // A folder cannot be opened here at all; it is told by its attributes.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return refuse("it is a folder", EISDIR);
    // Opening a pipe or a device does not wait on Windows; what it is shows
    // on the handle.
    const int fd = ::_open(path.c_str(), flags | FileOpenFlags(), mode);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    // A descriptor without a handle counts as unknown, so it is closed and refused at the end.
    // Opening NUL, for example, gives FILE_TYPE_CHAR and is refused as a device.
    const DWORD type = h == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN : ::GetFileType(h);
    if (type == FILE_TYPE_DISK)
        return fd;
    ::_close(fd);
    if (type == FILE_TYPE_PIPE)
        return refuse("it is a FIFO", EINVAL);
    if (type == FILE_TYPE_CHAR)
        return refuse("it is a device", EINVAL);
    return refuse("it is not a regular file", EINVAL);
}

namespace {

// FlushFileBuffers reports through GetLastError, so errno is set by hand for callers that read it.
// The handle must be open for writing, or the flush fails.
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
    // The move returns only once it has reached the disk. Without MOVEFILE_COPY_ALLOWED, a move to
    // another volume fails instead of becoming a copy.
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = DescribeWin32Error(::GetLastError());
    return false;
}

const char* PathSeparators() { return "/\\"; }

bool LockFileExclusive(int fd)
{
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // A zeroed offset with the largest length covers the whole file, even an empty one and
    // whatever is appended later. If another handle holds a conflicting lock, the call fails at
    // once instead of waiting.
    OVERLAPPED at{};
    return ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at) != 0;
}

int64_t ModifiedTimeNs(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    // 100-nanosecond steps since 1601.
    const int64_t ticks = (static_cast<int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                          data.ftLastWriteTime.dwLowDateTime;
    // Moves the start from 1601 to 1970, then turns ticks into nanoseconds: 116444736010000000
    // leaves 10,000,000 ticks, which is 1,000,000,000 ns or one second.
    return (ticks - 116444736000000000LL) * 100;
}

bool FileIdentity(const std::string& path, uint64_t& volume, uint64_t& index)
{
    // No access asked for and every sharing allowed: a file another program
    // holds open is still told.
    const HANDLE h = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    if (!ok)
        return false;
    volume = info.dwVolumeSerialNumber;
    // Joins the two halves of the index: high 1 and low 2 give 4,294,967,298. Only volume and
    // index together tell files apart.
    index = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

// Closes first, because Windows refuses to delete a file while a descriptor opened without delete
// sharing holds it.
void RemoveOpenFile(int fd, const std::string& path)
{
    ::_close(fd);
    ::_unlink(path.c_str());
}

bool MakeFolder(const std::string& dir) { return ::_mkdir(dir.c_str()) == 0; }

bool PathExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string StateFolder()
{
    const char* local = std::getenv("LOCALAPPDATA");
    if (local && local[0])
        return std::string(local) + "\\Corvane";
    char temp[MAX_PATH + 1];
    const DWORD n = ::GetTempPathA(sizeof temp, temp);
    // GetTempPathA returns 0 on failure and the size it needs when the buffer is too small; both
    // fall back to the current folder. The base is thus never empty when back() reads it.
    std::string base = n > 0 && n <= MAX_PATH ? std::string(temp, n) : std::string(".\\");
    if (base.back() != '\\' && base.back() != '/')
        base += '\\';
    return base + "Corvane";
}
