// The platform hooks as the core relies on them, on every platform: a file
// replaced in one step (or the reason it could not be), which file a name is, a regular file
// opened and anything else refused without waiting, local time, and a line
// read whole however long it is.

#include "platform/Files.h"
#include "platform/LocalTime.h"
#include "platform/ReadLine.h"
#include "support/FileContents.h"
#include "support/TempDir.h"
#ifndef _WIN32
#include "support/TestFifo.h"
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TEST(PlatformFiles, MoveFileOverReplacesTheTargetOrSaysWhyNot)
{
    TempDir dir;
    const std::string from = dir / "new.tmp", to = dir / "doc.crv";
    WriteText(to, "old");
    WriteText(from, "new\r\n\x1A");
    std::string error;
    ASSERT_TRUE(MoveFileOver(from, to, error)) << error;
    EXPECT_EQ(ReadText(to), "new\r\n\x1A");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"doc.crv"});

    // Nothing to move: the target stays, and the reason is given.
    EXPECT_FALSE(MoveFileOver(dir / "missing.tmp", to, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(to), "new\r\n\x1A");

    // A plain file is its own save target.
    EXPECT_EQ(ResolveSaveTarget(to), to);
    EXPECT_NE(std::string(PathSeparators()).find('/'), std::string::npos);
}

TEST(PlatformFiles, OpenRegularFileOpensFilesAndRefusesFoldersByName)
{
    TempDir dir;
    const std::string path = dir.File("body.txt", "abc");
    std::string why;
    bool notRegular = true;
    int fd = OpenRegularFile(path, O_RDONLY, 0, why, &notRegular);
    ASSERT_GE(fd, 0) << why;
    EXPECT_FALSE(notRegular);
    char got[4] = {};
    EXPECT_EQ(::read(fd, got, sizeof got), 3);
    EXPECT_EQ(std::string(got, 3), "abc");
    ::close(fd);

    // Created, written and read back as bytes.
    fd = OpenRegularFile(dir / "new.log", O_WRONLY | O_CREAT | O_TRUNC, 0666, why);
    ASSERT_GE(fd, 0) << why;
    EXPECT_EQ(::write(fd, "a\r\n\x1A" "b", 5), 5);
    ::close(fd);
    EXPECT_EQ(ReadText(dir / "new.log"), "a\r\n\x1A" "b");

    ASSERT_TRUE(MakeFolder(dir / "folder"));
    for (int flags : {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_WRONLY | O_APPEND}) {
        EXPECT_EQ(OpenRegularFile(dir / "folder", flags, 0666, why, &notRegular), -1) << flags;
        EXPECT_EQ(why, "it is a folder") << flags;
        EXPECT_TRUE(notRegular);
    }
    EXPECT_EQ(OpenRegularFile(dir / "missing.txt", O_RDONLY, 0, why, &notRegular), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(notRegular);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"body.txt", "folder", "new.log"}));
}

#ifndef _WIN32
// An open of a FIFO waits for its other end and a device's may wait for the
// device: both are refused before anything waits.
TEST(PlatformFiles, OpenRegularFileRefusesFifosAndDevicesWithoutWaiting)
{
    TempDir dir;
    CTestFifo guarded(dir / "pipe");
    ASSERT_TRUE(guarded.IsMade());
    const std::string& fifo = guarded.Path();
    std::string why;
    bool notRegular = false;
    for (int flags : {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_WRONLY | O_APPEND, O_RDWR}) {
        EXPECT_EQ(OpenRegularFile(fifo, flags, 0666, why, &notRegular), -1) << flags;
        EXPECT_EQ(why, "it is a FIFO") << flags;
        EXPECT_TRUE(notRegular);
    }
    // With a reader at its other end it is refused all the same.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(OpenRegularFile(fifo, O_WRONLY | O_CREAT | O_TRUNC, 0666, why), -1);
    EXPECT_EQ(why, "it is a FIFO");
    ::close(reader);
    // Through a symbolic link too.
    ASSERT_EQ(::symlink(fifo.c_str(), (dir / "link").c_str()), 0);
    EXPECT_EQ(OpenRegularFile(dir / "link", O_RDONLY, 0, why), -1);
    EXPECT_EQ(why, "it is a FIFO");

    EXPECT_EQ(OpenRegularFile("/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0666, why, &notRegular), -1);
    EXPECT_EQ(why, "it is a device");
    EXPECT_TRUE(notRegular);

    // The descriptor of a regular file is left blocking for what follows.
    const int fd = OpenRegularFile(dir.File("plain", ""), O_WRONLY | O_APPEND, 0, why);
    ASSERT_GE(fd, 0) << why;
    EXPECT_EQ(::fcntl(fd, F_GETFL) & (O_NONBLOCK | O_APPEND), O_APPEND);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);

    struct stat st;
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_STREQ(NotRegularFileText(st.st_mode), "it is a FIFO");
}
#endif

TEST(PlatformFiles, AFileKeepsItsIdentityUnderANewNameAndACopyHasItsOwn)
{
    TempDir dir;
    WriteText(dir / "doc.crv", "contents");
    uint64_t volume = 0, index = 0;
    ASSERT_TRUE(FileIdentity(dir / "doc.crv", volume, index));
    std::string error;
    ASSERT_TRUE(MoveFileOver(dir / "doc.crv", dir / "moved.crv", error)) << error;
    uint64_t movedVolume = 0, movedIndex = 0;
    ASSERT_TRUE(FileIdentity(dir / "moved.crv", movedVolume, movedIndex));
    EXPECT_EQ(movedVolume, volume);
    EXPECT_EQ(movedIndex, index);
    // The same bytes in another file of the same folder.
    WriteText(dir / "copy.crv", "contents");
    uint64_t copyVolume = 0, copyIndex = 0;
    ASSERT_TRUE(FileIdentity(dir / "copy.crv", copyVolume, copyIndex));
    EXPECT_EQ(copyVolume, volume);
    EXPECT_NE(copyIndex, index);
    EXPECT_FALSE(FileIdentity(dir / "missing.crv", volume, index));
}

TEST(PlatformTime, LocalTimeFollowsTheTimeZoneOfTheTests)
{
    // The tests run with TZ=UTC.
    std::tm tm{};
    ASSERT_TRUE(LocalTimeOf(1709802303, tm)); // 2024-03-07 09:05:03 UTC
    EXPECT_EQ(tm.tm_year + 1900, 2024);
    EXPECT_EQ(tm.tm_mon, 2);
    EXPECT_EQ(tm.tm_mday, 7);
    EXPECT_EQ(tm.tm_hour, 9);
    EXPECT_EQ(tm.tm_min, 5);
    EXPECT_EQ(tm.tm_sec, 3);
}

TEST(PlatformReadLine, LinesOfAnyLengthComeWholeWithTheirLineEnd)
{
    TempDir dir;
    const std::string longLine(100000, 'a');
    const std::string path = dir.File("lines.txt", "short\n" + longLine + "\nlast");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    char* line = nullptr;
    size_t capacity = 0;
    std::vector<std::string> lines;
    long n;
    while ((n = ReadLine(&line, &capacity, f)) >= 0)
        lines.emplace_back(line, static_cast<size_t>(n));
    std::free(line);
    std::fclose(f);
    EXPECT_EQ(lines, (std::vector<std::string>{"short\n", longLine + "\n", "last"}));
}
