// Saving and loading the document file on the disk.

#include "document/DocumentFile.h"
#include "document/DocumentFileStream.h"
#include "document/WriteAll.h"
#include "packets/Archive.h"
#include "packets/Formatters.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }


// Cuts at the last separator: "a/b.crv" gives "a" and "b.crv", a bare "b.crv" gives ".". For
// "/b.crv" the text before the slash is empty, so the root is named explicitly. A path that ends
// in a separator gives an empty name, which SaveDocumentFile refuses.
void SplitPath(const std::string& path, std::string& dir, std::string& name)
{
    size_t slash = path.find_last_of(PathSeparators());
    if (slash == std::string::npos) {
        dir = ".";
        name = path;
    } else {
        dir = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// The start of the names of the files that saves of name write in dir.
std::string TemporaryPrefix(const std::string& name)
{
    // Long names are cut so that the temporary name stays within NAME_MAX.
    return "." + name.substr(0, 200) + ".saving-";
}

// A save that was killed (or lost its power) leaves its new file behind:
// those of saves whose process is gone are removed before the next save.
// A file of a process still running (a save in progress) is left alone.
void RemoveAbandonedTemporaries(const std::string& dir, const std::string& name)
{
    // Cleaning up is best effort: a directory that cannot be read ends it without failing the
    // save.
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    const std::string prefix = TemporaryPrefix(name);
    const pid_t self = ::getpid();
    while (const dirent* e = ::readdir(d)) {
        const char* entry = e->d_name;
        if (std::strncmp(entry, prefix.c_str(), prefix.size()) != 0)
            continue;
        char* end = nullptr;
        errno = 0;
        // CreateTemporary puts the process id and a counter after the prefix, so "1234-0" yields
        // 1234 and stops at the dash. An entry without a positive number followed by a dash is not
        // taken for a temporary. Those with our own id are skipped too, as another save in this
        // process may still be writing one.
        const long pid = std::strtol(entry + prefix.size(), &end, 10);
        if (errno != 0 || end == entry + prefix.size() || *end != '-' || pid <= 0 || pid == self)
            continue;
        if (IsProcessRunning(pid))
            continue;
        ::unlink((dir + "/" + entry).c_str());
    }
    ::closedir(d);
}

// Opens a new, unused file in dir for the save, with the permissions a newly
// created file gets.
int CreateTemporary(const std::string& dir, const std::string& name, std::string& tempPath,
                    int& err)
{
    // Shared by all saves in the process, so two running at once get different names, such as
    // "1234-0" and "1234-1".
    static std::atomic<unsigned> counter{0};
    std::string prefix = (dir == "/" ? std::string("/") : dir + "/") + TemporaryPrefix(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = prefix + StrPrintf("%ld-%u", static_cast<long>(::getpid()), counter++);
        // O_EXCL makes the open fail with EEXIST if the name is taken, so an existing file is
        // never overwritten; the loop then tries the next counter value.
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | FileOpenFlags(), 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            err = errno;
            return -1;
        }
    }
    err = EEXIST;
    return -1;
}

// The file, read in pieces as the loader asks for bytes.
class CFileSource : public CDocumentSource {
public:
    // The descriptor is borrowed: LoadDocumentFile opens and closes it. The size is the one
    // measured at opening and serves only Remaining.
    CFileSource(int fd, uint64_t size) : m_fd(fd), m_size(size) {}

    uint64_t Offset() const override { return m_offset; }
    uint64_t Remaining() const override { return m_offset < m_size ? m_size - m_offset : 0; }

    const uint8_t* Read(size_t n) override
    {
        // Cleared on each call, so that after a nullptr an empty text means the end was reached
        // and not a failed read.
        m_readError.clear();
        if (m_end - m_begin < n && !Fill(n))
            return nullptr;
        // The pointer leads into m_buffer, and a later Fill may move or reallocate those bytes.
        const uint8_t* p = m_buffer.data() + m_begin;
        m_begin += n;
        m_offset += n;
        return p;
    }

    std::string ReadError() const override { return m_readError; }

private:
    static constexpr size_t kChunk = 256 * 1024;

    // Makes at least n unread bytes contiguous from the buffer's start. With 44 bytes left at the
    // end of a 262144-byte buffer and n = 100, the 44 move to the front and the read asks for up
    // to 262100 more.
    bool Fill(size_t n)
    {
        if (m_begin > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
            m_end -= m_begin;
            m_begin = 0;
        }
        if (m_buffer.size() < n || m_buffer.size() < kChunk)
            m_buffer.resize(n > kChunk ? n : kChunk);
        // One read may return fewer bytes than asked for, so it repeats until n are there.
        while (m_end < n) {
            ssize_t r = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                m_readError = ErrnoText(errno);
                return false;
            }
            if (r == 0)
                return false;  // the file is shorter than it was
            m_end += static_cast<size_t>(r);
        }
        return true;
    }

    int m_fd;
    uint64_t m_size;
    uint64_t m_offset = 0;
    std::vector<uint8_t> m_buffer;
    // Unread bytes lie from m_begin up to m_end; m_offset counts in the file and is not affected
    // when they are moved.
    size_t m_begin = 0;
    size_t m_end = 0;
    std::string m_readError;
};

} // namespace

bool SaveDocumentFile(const std::string& path, CDocumentFileData& data, std::string& error,
                      CDocumentFileReport* report)
{
    auto fail = [&](const std::string& why) {
        error = "Cannot save \"" + path + "\": " + why;
        return false;
    };
    if (path.empty())
        return fail("no file name");

    // From here on the work is done on the resolved target, while error messages keep the path the
    // caller gave.
    std::string target = ResolveSaveTarget(path);
    struct stat old;
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return fail(NotRegularFileText(old.st_mode));
        // Replacing a file by renaming needs write permission on the directory only, so the file's
        // own permission has to be tested here.
        if (::access(target.c_str(), W_OK) != 0)
            return fail(errno == EACCES || errno == EROFS ? std::string("the file is read-only")
                                                          : ErrnoText(errno));
    } else if (errno != ENOENT) {
        return fail(ErrnoText(errno));
    }

    std::string dir, name;
    SplitPath(target, dir, name);
    if (name.empty())
        return fail("no file name");
    RemoveAbandonedTemporaries(dir, name);
    std::string tempPath;
    int err = 0;
    int fd = CreateTemporary(dir, name, tempPath, err);
    if (fd < 0)
        return fail("cannot create a file in \"" + dir + "\": " + ErrnoText(err));
    // Every failure after the temporary exists must leave through here, so that it is closed and
    // removed. The reason is passed as a finished string, before close or unlink can change errno.
    auto abandon = [&](const std::string& why) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tempPath.c_str());
        return fail(why);
    };
    if (exists)
        CopyFileMode(fd, old.st_mode);  // keep the old file's permissions

    CArchive ar;
    int writeErr = 0;
    // Called by WriteDocument along the way and once more below for the rest. writeErr tells a
    // failed disk write from an archive error.
    auto drain = [&](CArchive& a) {
        std::vector<uint8_t> bytes = a.TakeBuffer();
        if (WriteAll(fd, bytes.data(), bytes.size()))
            return true;
        writeErr = errno;
        return false;
    };
    CDocumentFileReport saved;
    if (!WriteDocument(ar, data, &saved, drain) || !drain(ar))
        return abandon(writeErr ? ErrnoText(writeErr) : ar.Error());
    // The contents must reach the disk before the rename; otherwise a power loss could leave the
    // old name on an incomplete file.
    if (!SyncFile(fd))
        return abandon(ErrnoText(errno));
    int closed = ::close(fd);
    // Reset even if close failed, so that abandon does not close a number that may already belong
    // to another file.
    fd = -1;
    if (closed != 0)
        return abandon(ErrnoText(errno));
    std::string moveError;
    if (!MoveFileOver(tempPath, target, moveError))
        return abandon(moveError);
    SyncDirectory(dir);
    if (report)
        *report = saved;
    return true;
}

bool LoadDocumentFile(const std::string& path, CDocumentFileData& out, std::string& error,
                      CDocumentFileReport* report)
{
    auto fail = [&](const std::string& why) {
        error = "Cannot open \"" + path + "\": " + why;
        return false;
    };
    std::string refused;
    int fd = OpenRegularFile(path, O_RDONLY, 0, refused);
    if (fd < 0)
        return fail(refused);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Kept because close may overwrite errno.
        int e = errno;
        ::close(fd);
        return fail(ErrnoText(e));
    }
    CFileSource source(fd, static_cast<uint64_t>(st.st_size));
    // Filled apart from out and moved there only on success, so a failure halfway leaves the
    // caller's document as it was.
    CDocumentFileData loaded;
    CDocumentFileReport repairs;
    std::string why;
    bool ok = ReadDocument(source, loaded, &repairs, why);
    ::close(fd);
    if (!ok)
        return fail(why);
    out = std::move(loaded);
    if (report)
        *report = repairs;
    return true;
}
