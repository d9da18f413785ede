// The traffic log: entry format, writing as it goes, opening and failures.

#include "document/TrafficLog.h"
#include "packets/Pkt.h"
#include "support/FileContents.h"
#include "support/PacketFromBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 2024-03-07 09:25:03 UTC: "[25:03]" in the log.
constexpr std::time_t kWhen = 1709803503;

// A Link Level Acknowledgment from the SC: seven bytes.
std::unique_ptr<CPkt> Ack() { return Packet({0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0xB2}); }

// The entry without its time line.
std::string Body(const char* arrow, const CPkt& p, const char* hex, const char* name)
{
    return std::string(arrow) + hex + "\n" + name + "\n" + p.Describe(true, false) + "\n";
}

TEST(TrafficLogEntry, TimeLineDirectionHexNameDescriptionAndFinalLineFeed)
{
    auto ack = Ack();
    // 09:25:03 UTC: only minutes and seconds, then CR LF.
    std::string entry = FormatTrafficEntry(*ack, true, 1709803503);
    EXPECT_EQ(entry, "[25:03]\r\n" + Body("<- ", *ack, "05 01 07 00 00 C1 B2 ", "Link Level Acknowledgment"));
    // Only the time line ends in CR LF.
    EXPECT_EQ(entry.find('\r'), 7u);
    EXPECT_EQ(entry.rfind('\r'), 7u);

    auto unknown = Packet({0x86, 0xEE, 0x07, 0x00, 0x01, 0x00, 0x00});
    EXPECT_EQ(FormatTrafficEntry(*unknown, false, 59),
              "[00:59]\r\n" + Body("-> ", *unknown, "86 EE 07 00 01 00 00 ", "Undefined Packet Type"));
    auto empty = Packet({});
    EXPECT_EQ(FormatTrafficEntry(*empty, true, 3600).substr(0, 13), "[00:00]\r\n<- \n");
}

TEST(TrafficLog, WritesNothingWhileClosed)
{
    CTrafficLog log;
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.GetPath(), "");
    log.LogPacket(*Ack(), true, kWhen);  // no file, no failure
    log.LogText("text");
    EXPECT_EQ(log.GetWriteError(), "");

    TempDir dir;
    ASSERT_TRUE(log.Open(dir / "a.log"));
    log.Close();
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.GetPath(), "");
    log.LogPacket(*Ack(), true, kWhen);
    EXPECT_EQ(ReadText(dir / "a.log"), "");
}

TEST(TrafficLog, EachEntryIsInTheFileAsSoonAsItIsLogged)
{
    TempDir dir;
    std::string path = dir / "traffic.log";
    {
        std::ofstream old(path);
        old << "old contents";
    }
    CTrafficLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, &error)) << error;
    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(log.GetPath(), path);
    EXPECT_EQ(ReadText(path), "");  // an existing file is emptied

    auto ack = Ack();
    log.LogPacket(*ack, true, kWhen);
    std::string first = ReadText(path);
    ASSERT_EQ(first.substr(0, 9), "[25:03]\r\n") << first;
    EXPECT_EQ(first.substr(9), Body("<- ", *ack, "05 01 07 00 00 C1 B2 ", "Link Level Acknowledgment"));

    std::string terminal("AB\r\nC\0", 6);  // the terminal's text goes in unchanged
    log.LogText(terminal);
    log.LogPacket(*ack, false, kWhen);
    std::string all = ReadText(path);
    ASSERT_GT(all.size(), first.size() + 7);
    EXPECT_EQ(all.substr(first.size(), 6), terminal);
    EXPECT_EQ(all.substr(first.size() + 6 + 9, 3), "-> ");
}

TEST(TrafficLog, EachChunksEntriesAreOnDiskWhenItEndsWhateverBoxIsOpen)
{
    TempDir dir;
    std::string path = dir / "held.log";
    CTrafficLog log;
    ASSERT_TRUE(log.Open(path));
    auto ack = Ack();
    // A chunk: its entries wait for its end.
    log.Hold();
    log.LogPacket(*ack, true, kWhen);
    EXPECT_EQ(ReadText(path), "");
    // A box opens inside it: what is held is written, and while the box is
    // open an entry outside any chunk (a timer's repetition) goes at once.
    log.Flush();
    std::string flushed = ReadText(path);
    EXPECT_EQ(flushed.substr(9, 3), "<- ");
    log.LogText("T");
    EXPECT_EQ(ReadText(path), flushed + "T");
    // A chunk handled inside the box's loop is on disk when it ends.
    log.Hold();
    log.LogPacket(*ack, false, kWhen);
    EXPECT_EQ(ReadText(path), flushed + "T");
    log.Release();
    std::string inner = ReadText(path);
    EXPECT_EQ(inner.substr(flushed.size() + 1 + 9, 3), "-> ");
    // The box closes and the outer chunk ends: nothing is held any more.
    log.LogText("U");
    EXPECT_EQ(ReadText(path).back(), 'U');
    log.Release();
    log.Release();  // an extra release changes nothing
    log.LogText("V");
    EXPECT_EQ(ReadText(path).back(), 'V');

    // Holds nest; each Release writes what its chunk held.
    log.Hold();
    log.Hold();
    log.LogText("W");
    log.Release();
    EXPECT_EQ(ReadText(path).back(), 'W');
    log.LogText("X");
    EXPECT_EQ(ReadText(path).back(), 'W');
    log.Release();
    EXPECT_EQ(ReadText(path).back(), 'X');
}

TEST(TrafficLog, ACrashAfterLoggingLosesNothing)
{
    TempDir dir;
    std::string path = dir / "crash.log";
    pid_t pid = fork();
    if (pid == 0) {
        CTrafficLog log;
        if (!log.Open(path))
            _exit(1);
        log.LogPacket(*Ack(), true, kWhen);
        log.LogText("last words");
        std::abort();  // no Close, no destructor
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string text = ReadText(path);
    auto ack = Ack();
    EXPECT_EQ(text.substr(9), Body("<- ", *ack, "05 01 07 00 00 C1 B2 ", "Link Level Acknowledgment") +
                                  "last words");
}

TEST(TrafficLog, FailuresToOpenAndToWriteAreReported)
{
    TempDir dir;
    CTrafficLog log;
    std::string error;
    EXPECT_FALSE(log.Open(dir / "missing/x.log", &error));
    EXPECT_NE(error.find("missing/x.log"), std::string::npos) << error;
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.GetPath(), "");
    fs::create_directory(dir / "folder.log");
    EXPECT_FALSE(log.Open(dir / "folder.log", &error));
    EXPECT_EQ(error, "Cannot open the log file \"" + (dir / "folder.log") + "\": it is a folder");

    // A disk that takes no more: in a child whose files may not grow past 16
    // bytes. Its exit status says which check failed.
    const std::string path = dir / "full.log";
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {16, 16};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(10);
        CTrafficLog full;
        if (!full.Open(path))
            _exit(11);
        std::vector<std::string> told;
        full.SetWriteErrorSink([&](const std::string& e) { told.push_back(e); });
        full.LogPacket(*Ack(), true, kWhen);
        full.LogText("more");
        if (full.GetWriteError() != "Cannot write to the log file \"" + path + "\": File too large")
            _exit(12);
        // Told once, however many writes fail.
        if (told != std::vector<std::string>{full.GetWriteError()})
            _exit(13);
        full.Close();
        _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
