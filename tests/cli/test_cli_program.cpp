// The corvane-cli program against the corvane-scsim program over a real
// pseudo-terminal: every command end to end, with the real receive thread,
// real time, signals and exit statuses. Every wait has a limit.

#include "document/VeltraxDoc.h"
#include "support/FileContents.h"
#include "support/ScsimProcess.h"
#include "support/ShellCommand.h"
#include "support/SilentUi.h"
#include "support/TempDir.h"
#include "support/TestFifo.h"
#include "tools/scsim/PtyAdapter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs the built corvane-cli program against a live simulator process and judges it from outside,
// by its exit status, its output, the files it leaves and what the simulator printed. StartSc must
// come before Cli or Spawn, since both put the simulator's device path into the command line. Cli
// blocks until the program ends; Spawn returns at once, and the test then polls bg.out, causes the
// event it is about and collects the child with Reap. Tests that save a document reopen it in this
// process through CVeltraxDoc to see what was kept.
extern char** environ;

namespace {

const std::string kCli = std::string(CORVANE_BIN_DIR) + "/corvane-cli";
const std::string kScsim = std::string(CORVANE_BIN_DIR) + "/corvane-scsim";

class CliProgram : public ::testing::Test {
protected:
    void StartSc(std::vector<std::string> args = {})
    {
        // The defaults go in front, so that a test's own arguments add to them, as --queued-ib 2
        // does in IbQueueListsAndDeletes.
        args.insert(args.begin(), {"--answer-delay", "0", "--send-delay", "0", "--gwy-delay", "50",
                                   "--recipient-delay", "50"});
        std::string error;
        ASSERT_TRUE(sc.Start(kScsim, args, error)) << error;
    }
    // corvane-cli through the shell, bounded by its own --timeout and by
    // timeout(1) should it ever hang. Its untitled journals go to the state
    // folder in dir.
    CommandResult Cli(const std::string& args)
    {
        // The / binds tighter than the +, so dir / "state" is made first and then joined to the
        // text around it. args is pasted in unquoted: a caller puts its own single quotes round
        // values with blanks. When timeout(1) has to step in it ends with status 124, which no
        // test here expects, so a hang shows as a failure.
        return RunCommand("XDG_STATE_HOME='" + dir / "state" + "' timeout 120 '" + kCli +
                              "' --timeout 60 --device '" + sc.GetDevicePath() + "' " + args,
                          dir);
    }
    // corvane-cli in the background, its output going to files in dir.
    pid_t Spawn(const std::vector<std::string>& args)
    {
        // The exec replaces the shell by corvane-cli, so the pid returned is the program's own: a
        // signal sent to it reaches the program, and Reap sees the program's exit status rather
        // than the shell's.
        std::vector<std::string> all = {"/bin/sh", "-c",
                                        "export XDG_STATE_HOME='" + dir / "state" + "'; exec '" + kCli +
                                            "' --timeout 60 --device '" + sc.GetDevicePath() + "'"};
        // Each argument is wrapped in single quotes, so blanks come through whole; an argument
        // must not hold a single quote itself.
        for (const std::string& a : args)
            all[2] += " '" + a + "'";
        all[2] += " >'" + dir / "bg.out" + "' 2>'" + dir / "bg.err" + "'";
        // The pointers lead into the strings of all, so all must not change from here until
        // posix_spawn has returned. The list needs the null pointer at its end.
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    }
    // Reads the whole file anew every 20 ms, because the background program is still writing it,
    // and gives false once the limit has passed.
    bool WaitForFileText(const std::string& path, const std::string& text, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (ReadText(path).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Waits until the SC holds no outbound packet that the DTE has not
    // acknowledged (it asks the SC's state until it says so).
    bool WaitUntilTheScHoldsNothing(int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            // Output() still holds the answers to earlier state commands. The length is taken
            // before the command is sent, so that the search below finds only what was printed
            // afterwards.
            const size_t from = sc.Output().size();
            if (!sc.SendCommand("state"))
                return false;
            std::string told;
            while (told.empty() && std::chrono::steady_clock::now() < end) {
                const std::string out = sc.Output();
                const size_t at = out.find("outbound held ", from);
                // The comma shows that the number was printed whole. Without it a half-printed
                // "outbound held 12," could be read as 1; with it, told becomes "outbound held
                // 12".
                if (at != std::string::npos && out.find(',', at) != std::string::npos)
                    told = out.substr(at, out.find(',', at) - at);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (told == "outbound held 0")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The exit status, or -1 when it had to be killed.
    static int Reap(pid_t pid, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            // WNOHANG makes waitpid return 0 while the child still runs, so that this loop can
            // keep the limit. A child that died of a signal has no exit status and gives -1 as
            // well, which AKilledWatchOfANewDocumentLosesNoMessageTheScSawAcknowledged expects
            // after its SIGKILL.
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }

    TempDir dir;
    CScsimProcess sc;
};

TEST_F(CliProgram, StatusPrintsTheStatusBarAndTheFields)
{
    StartSc();
    const CommandResult r = Cli("status");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Status Idle"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("queued_ib_msgs : 0"), std::string::npos) << r.out;
    // Not a terminal: no progress line.
    EXPECT_EQ(r.err, "");
}

TEST_F(CliProgram, ParamsSetThenGetShowsTheValuesSetAndTheTrafficLogHasThem)
{
    StartSc();
    const CommandResult set = Cli("--log '" + dir / "t.log" + "' params set S01=140 S48=6 S43=5,2,1,8");
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_NE(ReadText(dir / "t.log").find("QZS48=6"), std::string::npos);
    const CommandResult get = Cli("--json params get S01 S48 S43");
    ASSERT_EQ(get.status, 0) << get.err;
    const auto j = nlohmann::json::parse(get.out);
    // The whole object is compared, so the output must hold the three settings asked for and
    // nothing else, each value as a string, the numbers too.
    EXPECT_EQ(j, nlohmann::json({{"S01", "140"}, {"S48", "6"}, {"S43", "5,2,1,8"}}));
    // The same setting took 6 above; 8 is refused with the status for bad usage.
    const CommandResult bad = Cli("params set S48=8");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("S48: Can't read Queue Size"), std::string::npos) << bad.err;
}

TEST_F(CliProgram, MonitorGetAndSet)
{
    StartSc();
    ASSERT_EQ(Cli("monitor set S79=7").status, 0);
    // A new process reads the value back, so the 7 cannot come from anything the first one kept in
    // memory. Without names the command prints settings that were not set here too, such as B01_6.
    const CommandResult get = Cli("--json monitor get");
    ASSERT_EQ(get.status, 0) << get.err;
    const auto j = nlohmann::json::parse(get.out);
    EXPECT_EQ(j["S79"], "7");
    EXPECT_TRUE(j.contains("B01_6"));
}

TEST_F(CliProgram, SendMessageWaitsForDelivery)
{
    StartSc();
    // With --wait delivered the command goes on after the SC has accepted the message, until the
    // notifications checked below have come.
    const CommandResult r = Cli("send message --to 3 --subject rig --body 'unit 7 ok' --ack 4 --wait delivered");
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind with position 0 looks only at the very start, so this line must be the first one
    // printed.
    EXPECT_EQ(r.out.rfind("mha_ref=0\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\naccepted\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("notification: Gwy"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("notification: Recipient"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("delivered"), std::string::npos);
    for (const char* kind : {"report", "globalgram"}) {
        // The first letter tells the two kinds apart: the globalgram gets a body, the report is
        // sent without one.
        const CommandResult other = Cli(std::string("send ") + kind + (kind[0] == 'g' ? " --body hello" : ""));
        EXPECT_EQ(other.status, 0) << kind << ": " << other.err;
        EXPECT_NE(other.out.find("accepted"), std::string::npos);
    }
    // The submissions were journaled; the documents were not kept, nor
    // their journals.
    EXPECT_EQ(RunCommand("find '" + dir / "state" + "' -type f", dir).out, "");
}

// A FIFO would hold an open until something came to its other end: each is
// refused at once, with what it is, and the program ends with its status.
TEST_F(CliProgram, AFifoWhereAFileIsExpectedIsRefusedAtOnce)
{
    StartSc();
    CTestFifo fifo(dir / "pipe");
    ASSERT_TRUE(fifo.IsMade());
    const std::string& pipe = fifo.Path();
    // The status depends on what the FIFO stands in for: 5 for the document or the log file, 3 for
    // a message body.
    const struct {
        std::string args;
        int status;
        std::string told;
    } cases[] = {
        {"--document '" + pipe + "' status", 5, "Cannot open \"" + pipe + "\": it is a FIFO"},
        {"--log '" + pipe + "' status", 5, "File Open Error\nCannot open the log file \"" + pipe + "\": it is a FIFO"},
        {"send message --to 3 --body-file '" + pipe + "'", 3, "Can't Open " + pipe + " (it is a FIFO)"},
        {"send globalgram --body-file '" + pipe + "'", 3, "Can't Open " + pipe + " (it is a FIFO)"},
    };
    for (const auto& c : cases) {
        const CommandResult r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << c.args << "\n" << r.err;
    }
    // Nothing was sent for the bodies it could not read.
    EXPECT_EQ(sc.Output().find("DTE -> SC: IB "), std::string::npos) << sc.Output();
}

TEST_F(CliProgram, IbQueueListsAndDeletes)
{
    StartSc({"--queued-ib", "2"});
    const CommandResult list = Cli("ibqueue");
    ASSERT_EQ(list.status, 0) << list.err;
    // Each queued message is one line, so the newlines count the messages: two now, one after the
    // delete.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
    // The text up to the first blank is the reference that the delete command takes.
    const std::string first = list.out.substr(0, list.out.find(' '));
    ASSERT_EQ(Cli("ibqueue delete " + first).status, 0);
    const CommandResult after = Cli("ibqueue");
    EXPECT_EQ(std::count(after.out.begin(), after.out.end(), '\n'), 1) << after.out;
}

TEST_F(CliProgram, WatchEndsOnSigtermAndSavesTheDocument)
{
    StartSc();
    const pid_t pid = Spawn({"--document", dir / "w.crv", "watch"});
    // The first Status shows that the session is running. The message is requested only then, so
    // it arrives while watch is there to receive it.
    ASSERT_TRUE(WaitForFileText(dir / "bg.out", "<- Status", 20000)) << ReadText(dir / "bg.err");
    ASSERT_TRUE(sc.SendCommand("message"));
    ASSERT_TRUE(WaitForFileText(dir / "bg.out", "<- OB Message  OPS  Notice", 20000)) << ReadText(dir / "bg.out");
    ::kill(pid, SIGTERM);
    // Status 0 means that the program caught the signal and ended by itself; had SIGTERM killed
    // it, Reap would give -1.
    EXPECT_EQ(Reap(pid, 30000), 0) << ReadText(dir / "bg.err");
    CSilentUi ui;
    CVeltraxDoc saved(ui);
    ASSERT_TRUE(saved.OnOpenDocument(dir / "w.crv"));
    EXPECT_GE(saved.GetLogs().Count(kReceiveLog), 1u);
}

TEST_F(CliProgram, AKilledWatchOfANewDocumentLosesNoMessageTheScSawAcknowledged)
{
    StartSc();
    const std::string document = dir / "new.crv";
    std::vector<std::string> bodies;
    // Killed twice: before the document's file exists, and after the run
    // that recovered the first kill made it.
    for (int round = 0; round < 2; ++round) {
        const pid_t pid = Spawn({"--document", document, "watch"});
        ASSERT_TRUE(WaitForFileText(dir / "bg.out", "<- Status", 20000)) << ReadText(dir / "bg.err");
        for (int i = 0; i < 3; ++i) {
            // The round and the number make all six bodies different, so that the count at the end
            // can tell a lost message from one kept twice.
            bodies.push_back("round " + std::to_string(round) + " message " + std::to_string(i));
            ASSERT_TRUE(sc.SendCommand("message " + bodies.back()));
        }
        // Every one acknowledged: the SC has forgotten them.
        ASSERT_TRUE(WaitUntilTheScHoldsNothing(30000)) << sc.Output();
        ::kill(pid, SIGKILL);
        EXPECT_EQ(Reap(pid, 30000), -1);
        // This run opens the same document and recovers what the killed one left, with --yes to
        // answer its question. It reports 3 packets in both rounds, not 6 in the second, because
        // the first three are in the document's file by then.
        const CommandResult next = Cli("--yes --document '" + document + "' status");
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_NE(next.err.find("Corvane did not close normally. 3 packets received"), std::string::npos)
            << next.err;
    }
    CSilentUi ui;
    CVeltraxDoc saved(ui);
    ASSERT_TRUE(saved.OnOpenDocument(document));
    std::vector<std::string> kept;
    // The length is passed along with the pointer, so that a zero byte inside a packet does not
    // cut the string short.
    for (const auto& p : saved.GetLogs().List(kReceiveLog))
        kept.emplace_back(reinterpret_cast<const char*>(p->GetData(0)), p->GetLength());
    // The six messages are the whole Receive Log: the Status packets that watch printed are not in
    // it.
    EXPECT_EQ(kept.size(), bodies.size());
    for (const std::string& body : bodies)
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                                [&body](const std::string& p) { return p.find(body) != std::string::npos; }),
                  1)
            << body;
    // No journal left beside it, nor in the state folder.
    EXPECT_EQ(RunCommand("find '" + dir.path() + "' -name '*journal*'", dir).out, "");
}

TEST_F(CliProgram, WatchEndsWithStatus2WhenTheDeviceGoesAway)
{
    StartSc();
    const pid_t pid = Spawn({"--document", dir / "gone.crv", "watch"});
    ASSERT_TRUE(WaitForFileText(dir / "bg.out", "<- Status", 20000)) << ReadText(dir / "bg.err");
    // Read before the simulator is stopped, as the error message is compared with it afterwards.
    const std::string device = sc.GetDevicePath();
    // Ending the simulator takes away the far end of the pseudo-terminal, which to the program is
    // a device that has gone.
    sc.Stop(SIGTERM);
    EXPECT_EQ(Reap(pid, 30000), 2);
    EXPECT_NE(ReadText(dir / "bg.err")
                  .find("The serial device " + device + " was disconnected.\nThe port has been closed."),
              std::string::npos)
        << ReadText(dir / "bg.err");
    CSilentUi ui;
    CVeltraxDoc saved(ui);
    EXPECT_TRUE(saved.OnOpenDocument(dir / "gone.crv"));
}

TEST_F(CliProgram, TerminalCarriesStandardInputAndTheScsText)
{
    // No simulator here: the test holds the far end of the pseudo-terminal itself and plays the
    // SC.
    CPtyAdapter pty;
    std::string error;
    ASSERT_TRUE(pty.Open(&error)) << error;
    const std::string cmd = "timeout 60 '" + kCli + "' --timeout 30 --device '" + pty.GetSlavePath() +
                            "' terminal >'" + dir / "t.out" + "' 2>'" + dir / "t.err" + "'";
    // The pipe becomes the program's standard input. Its output goes to files, since popen gives
    // one direction only.
    std::FILE* in = ::popen(cmd.c_str(), "w");
    ASSERT_NE(in, nullptr);
    std::fputs("AT\n", in);
    // The stream is buffered: without the flush the text would stay in this process until pclose,
    // and the wait below would run to its limit.
    std::fflush(in);
    std::string seen;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Bytes may arrive in pieces and after others, so they are gathered until the text shows. The
    // line end typed as \n is expected on the line as \r.
    while (seen.find("AT\r") == std::string::npos && std::chrono::steady_clock::now() < end) {
        uint8_t buffer[256];
        const long n = pty.Read(buffer, sizeof buffer, 100);
        if (n > 0)
            seen.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
    }
    EXPECT_NE(seen.find("AT\r"), std::string::npos);
    const std::string answer = "READY\r\n";
    ASSERT_TRUE(pty.Write(reinterpret_cast<const uint8_t*>(answer.data()), answer.size()));
    EXPECT_TRUE(WaitForFileText(dir / "t.out", "READY", 20000));
    // pclose closes the pipe, which the program sees as the end of its input, and then waits for
    // the program to end.
    const int status = ::pclose(in);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir / "t.err");
    // End of input left Terminal mode.
    uint8_t buffer[256];
    const long n = pty.Read(buffer, sizeof buffer, 1000);
    // A failed read may give a negative count, which as a size_t would be huge; the max turns it
    // into 0.
    seen.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(std::max(n, 0L)));
    EXPECT_NE(seen.find("\x11\x79"), std::string::npos);
}

TEST_F(CliProgram, ExitStatusesForTheCommandLineAndThePort)
{
    // The runs down to the missing device need no simulator, so StartSc comes only after them.
    const CommandResult help = RunCommand("'" + kCli + "' --help", dir);
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"status", "watch", "send", "params", "monitor", "ibqueue", "terminal"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    EXPECT_EQ(RunCommand("'" + kCli + "' help send", dir).status, 0);
    EXPECT_EQ(RunCommand("'" + kCli + "' --version", dir).status, 0);
    EXPECT_EQ(RunCommand("'" + kCli + "' --baud 1234 status", dir).status, 1);

    const CommandResult missing = RunCommand("'" + kCli + "' --device '" + dir / "no-such-tty" + "' status", dir);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("Can't Open COM 1"), std::string::npos) << missing.err;

    // The exclusive open keeps a second program off a device in use.
    StartSc();
    const pid_t pid = Spawn({"watch"});
    ASSERT_TRUE(WaitForFileText(dir / "bg.out", "<- Status", 20000));
    const CommandResult busy = Cli("status");
    EXPECT_EQ(busy.status, 2);
    EXPECT_NE(busy.err.find("Can't Open COM 1\n" + sc.GetDevicePath()), std::string::npos) << busy.err;
    ::kill(pid, SIGINT);
    // SIGINT ends watch as cleanly as SIGTERM does in the test above.
    EXPECT_EQ(Reap(pid, 30000), 0);

    // Run only after the watch has been reaped. The device is free again, so the status speaks of
    // the document and not of a busy port, which would give 2.
    const CommandResult unreadable = Cli("--document '" + dir.File("bad.crv", "not a document") + "' status");
    EXPECT_EQ(unreadable.status, 5);
}

} // namespace
