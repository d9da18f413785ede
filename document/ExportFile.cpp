/*
 * Writes an export through a temporary file in the target's directory and renames it over the
 * target. The path checks come before anything is created; from then on the outcome is kept in ok
 * and why, so that one place removes the temporary file. The directory is synced last, after the
 * rename.
 */
#include "document/ExportFile.h"

#include "document/WriteAll.h"
#include "packets/Formatters.h"
#include "platform/Files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteExportFile(const std::string& path, std::string_view bytes, std::string& error)
{
    auto fail = [&](const std::string& why) {
        error = "Cannot write \"" + path + "\": " + why;
        return false;
    };
    if (path.empty() || std::string_view(PathSeparators()).find(path.back()) != std::string_view::npos)
        return fail("no file name");
    struct stat old;
    bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return fail(NotRegularFileText(old.st_mode));

    size_t slash = path.find_last_of(PathSeparators());
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = (dir == "/" ? std::string("/") : dir + "/") + "." + name.substr(0, 200) +
               StrPrintf(".exporting-%ld-%u", static_cast<long>(::getpid()), counter++);
        // With O_EXCL a name already taken fails with EEXIST, and the loop goes on with the next
        // counter value; another error ends it at once.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | FileOpenFlags(), 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(std::strerror(errno));
    }
    if (fd < 0)
        return fail(std::strerror(EEXIST));
    if (exists)
        CopyFileMode(fd, old.st_mode);
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && SyncFile(fd);
    // Saved before close, which may overwrite errno and hide why the write or sync failed.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    std::string why = ok ? std::string() : std::strerror(err);
    if (ok && !MoveFileOver(temp, path, why))
        ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(why);
    }
    SyncDirectory(dir);
    return true;
}
