/*
 * Carries out file work on paths and descriptors with POSIX calls: opening regular files,
 * flushing, locking, replacing, identifying and removing them. The functions share no state; a
 * failure comes back as a value, with errno or a text where one is given. For a save that replaces
 * a file, ResolveSaveTarget names what to replace, SyncFile flushes the new file, MoveFileOver
 * puts it under that name and SyncDirectory flushes the folder entry.
 */
#include "platform/Files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int FileOpenFlags() { return O_CLOEXEC; }

void SetBinaryMode(std::FILE*) {}

const char* NotRegularFileText(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISFIFO(mode))
        return "it is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device";
    if (S_ISSOCK(mode))
        return "it is a socket";
    return "it is not a regular file";
}

int OpenRegularFile(const std::string& path, int flags, int mode, std::string& why, bool* notRegular)
{
    if (notRegular)
        *notRegular = false;
    auto refuse = [&](mode_t type) {
        why = NotRegularFileText(type);
        if (notRegular)
            *notRegular = true;
        errno = S_ISDIR(type) ? EISDIR : EINVAL;
        return -1;
    };
    // By name first, so that a device is not even opened.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return refuse(st.st_mode);
    // O_NONBLOCK keeps the open from hanging on a FIFO that took the name after the stat; O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), flags | FileOpenFlags() | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0) {
        const int e = errno;
        // A FIFO that took the name since, opened for writing with no reader
        // (ENXIO), or a folder (EISDIR).
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return refuse(st.st_mode);
        why = std::strerror(e);
        errno = e;
        return -1;
    }
    int fail = 0;
    // Asks the descriptor, not the name, so a device or FIFO swapped in between the stat and the
    // open is still refused.
    if (::fstat(fd, &st) != 0) {
        fail = errno;
    } else if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(st.st_mode);
    } else {
        // Non-blocking mode was wanted for the open alone; the caller gets a blocking descriptor.
        const int status = ::fcntl(fd, F_GETFL);
        if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
            fail = errno;
    }
    if (fail) {
        ::close(fd);
        why = std::strerror(fail);
        errno = fail;
        return -1;
    }
    return fd;
}

bool SyncFile(int fd) { return ::fsync(fd) == 0; }

bool SyncFileData(int fd) { return ::fdatasync(fd) == 0; }

void SyncDirectory(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string ResolveSaveTarget(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A rename onto a link would replace the link, not its file. For a dangling link realpath
        // gives null and the link's own name is returned.
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            std::string target = resolved;
            std::free(resolved);
            return target;
        }
    }
    return path;
}

// The mask drops the file type bits: 0100644 becomes 0644.
void CopyFileMode(int fd, mode_t mode) { ::fchmod(fd, mode & 07777); }

bool MoveFileOver(const std::string& from, const std::string& to, std::string& error)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    error = std::strerror(errno);
    return false;
}

const char* PathSeparators() { return "/"; }

bool LockFileExclusive(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

int64_t ModifiedTimeNs(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool FileIdentity(const std::string& path, uint64_t& volume, uint64_t& index)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    volume = static_cast<uint64_t>(st.st_dev);
    index = static_cast<uint64_t>(st.st_ino);
    return true;
}

// The name goes first, while the descriptor still holds any lock taken through it.
void RemoveOpenFile(int fd, const std::string& path)
{
    ::unlink(path.c_str());
    ::close(fd);
}

bool MakeFolder(const std::string& dir) { return ::mkdir(dir.c_str(), 0700) == 0; }

bool PathExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string StateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative value is ignored, and HOME decides instead.
    if (state && state[0] == '/')
        return std::string(state) + "/corvane";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + "/.local/state/corvane";
}
