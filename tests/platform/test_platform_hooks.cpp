// The platform hooks as the core relies on them, on every platform: a file
// replaced in one step (or the reason it could not be), which file a name is,
// local time, and a line read whole however long it is.

#include "platform/Files.h"
#include "platform/LocalTime.h"
#include "platform/ReadLine.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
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
