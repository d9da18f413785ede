// The body loader: edit text or a file, the limit, and its messages.

#include "mail/MailBody.h"
#include "support/TempDir.h"
#include "support/TestUi.h"
#ifndef _WIN32
#include "support/TestFifo.h"
#endif

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks the loader that fills a mail body from typed text or a file, judging its return value,
// the length, the buffer and the message boxes together. Every load goes through Load, which
// writes into the fixture's shared buffer and length. SetUp fills the buffer with 0xEE and the
// length starts at 12345, so zeros after a first load were written by the loader. Buffer, length
// and recorded messages carry over between loads within one test, so messages are cleared before a
// new count.
struct MailBody : ::testing::Test {
    uint64_t now = 0;
    // Members are initialised in declaration order, so now has to stay above the ui built from it.
    CTestUi ui{now};
    TempDir dir;
    std::array<uint8_t, 64> buffer{};
    uint32_t length = 12345;

    void SetUp() override { buffer.fill(0xEE); }

    std::string File(const std::string& name, const std::string& contents) { return dir.File(name, contents); }
    bool Load(std::string_view text, const std::string& path, uint32_t limit)
    {
        return LoadMailBody(ui, text, path, limit, buffer, length);
    }
    // Valid only after a load has set length: the initial 12345 would run far past the 64-byte
    // buffer.
    std::string Loaded() const { return std::string(buffer.begin(), buffer.begin() + length); }
    // Covers the whole tail up to the buffer's end, beyond the limit too; with from equal to 64 it
    // is trivially true.
    bool ZeroFrom(size_t from) const
    {
        for (size_t i = from; i < buffer.size(); ++i)
            if (buffer[i] != 0)
                return false;
        return true;
    }
};

TEST_F(MailBody, TextAndFileTogetherAreRefused)
{
    const std::string path = File("a.txt", "abc");
    // Both sources fit the limit of 10, so only their combination can cause the refusal.
    EXPECT_FALSE(Load("hi", path, 10));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Error: Edit and File are selected");
    EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(ZeroFrom(0));
}

TEST_F(MailBody, NeitherGivesAnEmptyBody)
{
    EXPECT_TRUE(Load("", "", 10));
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(ZeroFrom(0));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(MailBody, TextIsTakenAsTypedWithCrLfLineBreaks)
{
    // A lone LF gains a CR while an existing CR LF is not doubled: 15 bytes in, 17 out.
    EXPECT_TRUE(Load("one\ntwo\r\nthree\n", "", 64));
    EXPECT_EQ(Loaded(), "one\r\ntwo\r\nthree\r\n");
    EXPECT_TRUE(ZeroFrom(length));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(MailBody, TextOverTheLimitAsksBeforeItIsCut)
{
    const std::string text(20, 'x');
    // No answer is queued here, and the question then counts as accepted.
    EXPECT_TRUE(Load(text, "", 10));
    EXPECT_EQ(Loaded(), std::string(10, 'x'));
    EXPECT_TRUE(ZeroFrom(10));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Send first 10 bytes");
    EXPECT_EQ(ui.Messages()[0].buttons, MsgButtons::OkCancel);

    // Queued beforehand because the box is answered inside the call. The refusal must also wipe
    // the ten bytes the previous load left.
    ui.QueueAnswer(MsgAnswer::Cancel);
    EXPECT_FALSE(Load(text, "", 10));
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(ZeroFrom(0));
    // Exactly the limit needs no question.
    ui.ClearMessages();
    EXPECT_TRUE(Load(std::string(10, 'y'), "", 10));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(MailBody, AFileIsTakenByteForByte)
{
    // The explicit count of 7 keeps the embedded NUL; without it the string would end after "a".
    const std::string bytes("a\0b\r\nc\xff", 7);
    EXPECT_TRUE(Load("", File("body.bin", bytes), 64));
    EXPECT_EQ(Loaded(), bytes);
    EXPECT_TRUE(ZeroFrom(7));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(Load("", File("empty.bin", ""), 64));
    EXPECT_EQ(length, 0u);
}

TEST_F(MailBody, AFileOverTheLimitAsksWithItsName)
{
    const std::string path = File("long.txt", std::string(30, 'L'));
    EXPECT_TRUE(Load("", path, 29));
    EXPECT_EQ(length, 29u);
    EXPECT_TRUE(ZeroFrom(29));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Send first 29 bytes of " + path);
    EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.Messages()[0].buttons, MsgButtons::OkCancel);

    ui.QueueAnswer(MsgAnswer::Cancel);
    EXPECT_FALSE(Load("", path, 29));
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(ZeroFrom(0));

    // A file of exactly the limit is not asked about.
    ui.ClearMessages();
    EXPECT_TRUE(Load("", File("exact.txt", std::string(29, 'E')), 29));
    EXPECT_EQ(length, 29u);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(MailBody, AFileThatCannotBeReadIsReportedWithWhy)
{
    // The %s must come out literally, showing that the path is not used as a format string.
    const std::string missing = dir / "missing %s.txt";
    const std::string folder = dir / "folder";
    fs::create_directories(folder);
#ifndef _WIN32
    // A FIFO would hold the open until something wrote to it.
    CTestFifo fifo(dir / "fifo");
    ASSERT_TRUE(fifo.IsMade());
#endif
    const std::vector<std::pair<std::string, std::string>> cases = {
        {missing, "No such file or directory"},
        {folder, "it is a folder"},
#ifndef _WIN32
        {fifo.Path(), "it is a FIFO"},
        {"/dev/zero", "it is a device"},
#endif
    };
    for (const auto& [path, why] : cases) {
        ui.ClearMessages();
        EXPECT_FALSE(Load("", path, 64)) << path;
        ASSERT_EQ(ui.Messages().size(), 1u) << path;
        EXPECT_EQ(ui.Messages()[0].text, "Can't Open " + path + " (" + why + ")");
        EXPECT_EQ(length, 0u);
        EXPECT_TRUE(ZeroFrom(0));
    }
}

TEST_F(MailBody, TheLimitNeverExceedsTheBuffer)
{
    const std::string path = File("big.bin", std::string(100, 'B'));
    // The 7000 is lowered to the buffer's 64 bytes, so the 100-byte file is cut there and the
    // question quotes 64.
    EXPECT_TRUE(Load("", path, 7000));
    EXPECT_EQ(length, buffer.size());
    EXPECT_EQ(ui.Messages()[0].text, "Send first 64 bytes of " + path);
}

} // namespace
