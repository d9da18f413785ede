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
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            std::string target = resolved;
            std::free(resolved);
            return target;
        }
    }
    return path;
}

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
    if (state && state[0] == '/')
        return std::string(state) + "/corvane";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + "/.local/state/corvane";
}
