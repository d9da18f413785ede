#include "tools/scsim/ScsimLink.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process id a lock file holds; 0 when it holds none.
pid_t ReadOwner(int fd)
{
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    long pid = 0;
    for (ssize_t i = 0; i < n && text[i] != '\n'; ++i) {
        if (text[i] < '0' || text[i] > '9' || pid > 100000000)
            return 0;
        pid = pid * 10 + (text[i] - '0');
    }
    return static_cast<pid_t>(pid);
}

// Empty, or one process id and a line end: what this program writes.
bool LooksLikeLockFile(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) < 0 || !S_ISREG(st.st_mode))
        return false;
    return st.st_size == 0 || (st.st_size < 16 && ReadOwner(fd) > 0);
}

} // namespace

std::string ProcessName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string CScsimLink::LockPathFor(const std::string& path)
{
    return path + ".lock";
}

CScsimLink::~CScsimLink()
{
    Release();
}

std::string CScsimLink::HeldMessage(pid_t owner) const
{
    std::string text = m_path + " is held by another running simulator";
    if (owner > 0) {
        const std::string name = ProcessName(owner);
        text += ", process " + std::to_string(owner) + (name.empty() ? "" : " (" + name + ")");
    }
    return text + "; stop it or choose another --link path";
}

bool CScsimLink::LockFile(const std::string& lockPath, std::string& error)
{
    // A lock file removed by its owner between our open and our lock is
    // opened again: the lock must be on the file the path names.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            const int code = errno;
            // Another user's lock file: still told apart, running or not.
            const int other = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) < 0 && errno == EWOULDBLOCK) {
                error = HeldMessage(ReadOwner(other));
                ::close(other);
                return false;
            }
            if (other >= 0)
                ::close(other);
            error = "cannot make the lock file " + lockPath + ": " + std::strerror(code);
            if (other >= 0)
                error += " (another user's simulator left it behind)";
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) < 0) {
            const int code = errno;
            const pid_t owner = code == EWOULDBLOCK ? ReadOwner(fd) : 0;
            ::close(fd);
            if (code != EWOULDBLOCK) {
                error = "cannot lock " + lockPath + ": " + std::strerror(code);
                return false;
            }
            error = HeldMessage(owner);
            return false;
        }
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) < 0 || ::lstat(lockPath.c_str(), &named) < 0 || opened.st_dev != named.st_dev ||
            opened.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        if (!LooksLikeLockFile(fd)) {
            ::close(fd);
            error = lockPath + " exists and is not a simulator's lock file";
            return false;
        }
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) < 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
            error = "cannot write the lock file " + lockPath + ": " + std::strerror(errno);
            ::unlink(lockPath.c_str());
            ::close(fd);
            return false;
        }
        m_lockFd = fd;
        return true;
    }
    error = "cannot lock " + lockPath + ": it keeps being replaced";
    return false;
}

bool CScsimLink::Claim(const std::string& path, const std::string& device, std::string& error)
{
    Release();
    m_path = path;
    m_device = device;
    if (!LockFile(LockPathFor(path), error))
        return false;

    // An old symbolic link (left by a simulator that was killed) is
    // replaced; anything else is left alone.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = path + " exists and is not a symbolic link";
            m_device.clear();
            Release();
            return false;
        }
        ::unlink(path.c_str());
    }
    if (::symlink(device.c_str(), path.c_str()) < 0) {
        error = path + ": " + std::strerror(errno);
        m_device.clear();
        Release();
        return false;
    }
    return true;
}

void CScsimLink::Release()
{
    if (m_lockFd < 0)
        return;
    char target[PATH_MAX] = {};
    if (!m_device.empty() && ::readlink(m_path.c_str(), target, sizeof target - 1) > 0 && m_device == target)
        ::unlink(m_path.c_str());
    // Removed while still locked: a simulator that opened it meanwhile
    // finds it gone once it has the lock and opens the path again.
    ::unlink(LockPathFor(m_path).c_str());
    ::close(m_lockFd);
    m_lockFd = -1;
}
