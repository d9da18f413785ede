// corvane-scsim: its options, its commands, how it prints the traffic, and
// the program itself on a pseudo-terminal.

#include "serial/PosixSerialDevice.h"
#include "serial/FrameAssembler.h"
#include "support/FileContents.h"
#include "support/ScsimProcess.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"
#include "tools/scsim/ScLogText.h"
#include "tools/scsim/ScsimCommands.h"
#include "tools/scsim/ScsimOptions.h"
#include "tools/scsim/SimulatedSc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The directory comes from the build as a macro. The path is also pasted into shell commands
// below, where it stands between single quotes.
const std::string kProgram = std::string(CORVANE_BIN_DIR) + "/corvane-scsim";

TEST(ScsimOptions, ValuesReachTheConfigurationAndEveryOptionIsInTheHelp)
{
    // Pairs a command line with a check on the parsed options, so that a new option needs one more
    // row and no further code.
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const CScsimOptions&)> holds;
    };
    const Case cases[] = {
        {{"--link", "/tmp/sc0"}, [](const CScsimOptions& o) { return o.linkPath == "/tmp/sc0"; }},
        {{"--numbered"}, [](const CScsimOptions& o) { return o.config.numbered; }},
        {{"--retransmit", "2000"}, [](const CScsimOptions& o) { return o.config.retransmitMs == 2000; }},
        {{"--max-transmissions", "3"}, [](const CScsimOptions& o) { return o.config.maxTransmissions == 3; }},
        {{"--answer-delay", "250"}, [](const CScsimOptions& o) { return o.config.answerDelayMs == 250; }},
        {{"--dual-port"}, [](const CScsimOptions& o) { return o.config.dualPort; }},
        {{"--rom", "Y1A0"}, [](const CScsimOptions& o) { return o.config.romVersion == "Y1A0"; }},
        {{"--no-gps"}, [](const CScsimOptions& o) { return !o.config.gpsPresent; }},
        {{"--gps-version", "3.01"}, [](const CScsimOptions& o) { return o.config.gpsVersion == "3.01"; }},
        {{"--user-app", "LOGGER"},
         [](const CScsimOptions& o) { return o.config.userAppPresent && o.config.userAppName == "LOGGER"; }},
        {{"--satellites", "0"}, [](const CScsimOptions& o) { return o.config.satellitesInView == 0; }},
        {{"--gateways", "1,12,255"},
         [](const CScsimOptions& o) {
             // The size is checked first, so the indexing after it stays within the list.
             return o.config.gateways.size() == 3 && o.config.gateways[1].id == 12 && o.config.gateways[2].id == 255;
         }},
        {{"--gateways", "none"}, [](const CScsimOptions& o) { return o.config.gateways.empty(); }},
        {{"--queued-ib", "2"}, [](const CScsimOptions& o) { return o.config.initialQueuedIb == 2; }},
        {{"--queued-ob", "3"}, [](const CScsimOptions& o) { return o.config.initialQueuedOb == 3; }},
        {{"--send-delay", "0"}, [](const CScsimOptions& o) { return o.config.sendDelayMs == 0; }},
        {{"--gwy-delay", "10"}, [](const CScsimOptions& o) { return o.config.gwyDelayMs == 10; }},
        {{"--recipient-delay", "20"}, [](const CScsimOptions& o) { return o.config.recipientDelayMs == 20; }},
        {{"--no-satellite-response"}, [](const CScsimOptions& o) { return !o.config.outcome.satelliteResponse; }},
        {{"--gwy-status", "10"}, [](const CScsimOptions& o) { return o.config.outcome.gwyStatus == 10; }},
        {{"--recipient-status", "0"}, [](const CScsimOptions& o) { return o.config.outcome.recipientStatus == 0; }},
        {{"--ignore", "2"}, [](const CScsimOptions& o) { return o.ignoreDte == 2; }},
        {{"--lose-acks", "1"}, [](const CScsimOptions& o) { return o.loseAcks == 1; }},
        {{"--buffer-unavailable", "4"}, [](const CScsimOptions& o) { return o.bufferUnavailable == 4; }},
        {{"--silent"}, [](const CScsimOptions& o) { return o.silent; }},
        {{"--quiet"}, [](const CScsimOptions& o) { return o.quiet; }},
        {{"--help"}, [](const CScsimOptions& o) { return o.help; }},
        {{"-h"}, [](const CScsimOptions& o) { return o.help; }},
        {{"--version"}, [](const CScsimOptions& o) { return o.version; }},
    };
    const std::string usage = ScsimUsage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // Fresh options for each case, so a flag left by an earlier row cannot satisfy a later
        // one; --help and -h set the same field.
        CScsimOptions o;
        std::string error;
        ASSERT_TRUE(ParseScsimOptions(c.args, o, error)) << error;
        EXPECT_TRUE(c.holds(o));
        // The option is searched with a space on both sides, so a longer option that begins the
        // same way does not count. The short -h is expected with a comma after it, as it stands
        // before its long form.
        EXPECT_NE(usage.find(" " + c.args[0] + (c.args[0] == "-h" ? ", " : " ")), std::string::npos)
            << "not in --help";
    }
}

TEST(ScsimOptions, BadArgumentsSayWhat)
{
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The messages are compared word for word. A value with trailing text such as "5s" is refused
    // as a whole, not read as 5, and an empty path gets a different message from a missing value.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"stray"}, "unexpected argument stray"},
        {{"--satellites"}, "option --satellites needs a value"},
        {{"--satellites", "256"}, "option --satellites: 256 is not a number from 0 to 255"},
        {{"--retransmit", "5s"}, "option --retransmit: 5s is not a number from 100 to 86400000"},
        {{"--gateways", "1,,2"}, "option --gateways: 1,,2 is not a list of gateway ids 0 to 255, or none"},
        {{"--link", ""}, "option --link needs a path"},
    };
    for (const Case& c : cases) {
        CScsimOptions o;
        std::string error;
        EXPECT_FALSE(ParseScsimOptions(c.args, o, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ScsimCommands, ScenarioAndFaultsFromTheConsole)
{
    // All lines run against this one simulator, so their order counts: the held traffic grows from
    // 1 to 3 over the first three rows, and "silent off" undoes the row before it.
    CSimulatedSc sc;
    std::string reply;
    struct Case {
        const char* line;
        // The checks hold the simulator by reference and are called after the command has run, so
        // they see its new state.
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"message Hello there", [&] { return sc.HeldOutboundCount() == 1; }},
        {"ggram", [&] { return sc.HeldOutboundCount() == 2; }},
        {"usercmd 0A FF", [&] { return sc.HeldOutboundCount() == 3; }},
        {"sats 0", [&] { return sc.CurrentStatus().satInView == 0; }},
        {"gateways 7,9", [&] { return sc.CurrentStatus().gateways.size() == 2; }},
        {"gateways none", [&] { return sc.CurrentStatus().gateways.empty(); }},
        {"numbered on", [&] { return sc.IsNumbered(); }},
        {"silent on", [&] { return sc.IsSilent(); }},
        {"silent off", [&] { return !sc.IsSilent(); }},
        {"", [] { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(RunScsimCommand(sc, c.line, reply)) << reply;
        EXPECT_TRUE(c.holds());
    }
    EXPECT_TRUE(RunScsimCommand(sc, "state", reply));
    // This sums up what the rows above left behind: three outbound items held, no satellites, no
    // gateways, numbered mode on.
    EXPECT_EQ(reply, "numbered mode; satellites in view 0, gateways none; inbound queue 0, outbound held 3, "
                     "waiting to be sent 0");

    // Each row is a line and the reply to it. A missing or unusable argument is answered with the
    // command's form, while an unknown command points to the help.
    const char* const refused[][2] = {
        {"launch", "unknown command launch (help lists them)"},
        {"sats many", "sats N: N from 0 to 255"},
        {"usercmd 1 2 3 4 5 6", "usercmd takes at most five data bytes"},
        {"usercmd 1 xyz", "usercmd: xyz is not a hex byte"},
        {"silent maybe", "silent on|off"},
        {"ignore", "ignore N"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(RunScsimCommand(sc, r[0], reply));
        EXPECT_EQ(reply, r[1]);
    }
}

TEST(ScsimCommands, InjectedFaultsActOnTheLine)
{
    CSimulatedSc sc;
    std::vector<uint8_t> out;
    // Collects the raw bytes the simulator sends, in order and without frame borders, so the
    // checks below work on offsets.
    sc.SetOutput([&](const uint8_t* b, size_t n) { out.insert(out.end(), b, b + n); });
    std::string reply;
    ASSERT_TRUE(RunScsimCommand(sc, "ignore 1", reply));
    EXPECT_EQ(reply, "the next 1 DTE packets are ignored");
    // A status request: ignored once, answered the second time.
    CPkt request(0x85, 0x03, 13);
    // Byte 5, the first after the header, holds the command; 16 asks for the status. The whole
    // packet is 13 bytes long.
    request.SetByte(5, 16);
    request.SetStartAndSeq(0x85, 0);
    sc.Receive(request.GetData(0), request.GetLength());
    // An ignored packet brings no bytes at all, not even an acknowledgment, so to the DTE it looks
    // lost on the line.
    EXPECT_TRUE(out.empty());
    sc.Receive(request.GetData(0), request.GetLength());
    // An acknowledgment is seven bytes long, and byte 1 of a packet is its type. Only a minimum is
    // asked for, because the status may already follow in the same output.
    ASSERT_GE(out.size(), 7u);
    EXPECT_EQ(out[1], 0x01); // the acknowledgment
}

TEST(ScsimLogText, PacketsAsTheDecoderShowsThemEventsAsHashLines)
{
    // The entry is built by hand, so no simulator is needed. 61234 milliseconds are printed as
    // 61.234 seconds.
    ScLogEntry sent;
    sent.timeMs = 61234;
    sent.kind = ScLogEntry::Kind::Sent;
    sent.bytes = {0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32};
    sent.text = "Link Level Acknowledgment (code 0, No error)";
    EXPECT_EQ(RenderScLogEntry(sent), "# 61.234 SC -> DTE: Link Level Acknowledgment (code 0, No error)\n"
                                      "05 01 07 00 00 C1 32 \n"
                                      "Link Level Acknowledgment\n"
                                      "status_code : 0\n"
                                      "\n");
    // With false as second argument only the heading line remains, without the hex bytes and the
    // decoded text.
    EXPECT_EQ(RenderScLogEntry(sent, false), "# 61.234 SC -> DTE: Link Level Acknowledgment (code 0, No error)\n");

    ScLogEntry received = sent;
    received.kind = ScLogEntry::Kind::Received;
    received.timeMs = 5;
    received.bytes = {0x85, 0x42, 0x05}; // cut short
    received.text = "damaged";
    const std::string text = RenderScLogEntry(received);
    // rfind with position 0 tests whether the text begins this way. Only the heading and the bytes
    // are fixed here; whatever the decoder says about the cut packet is left open. The 5
    // milliseconds are padded to 0.005.
    EXPECT_EQ(text.rfind("# 0.005 DTE -> SC: damaged\n85 42 05 \n", 0), 0u) << text;

    // The kind is not set, so this also shows that a new entry is a plain event: no direction and
    // no lines of bytes after the heading.
    ScLogEntry event;
    event.timeMs = 1000;
    event.text = "satellites in view: 0";
    EXPECT_EQ(RenderScLogEntry(event), "# 1.000 satellites in view: 0\n");
}

bool IsAlive(pid_t pid)
{
    // Signal 0 delivers nothing; the system only checks that the process exists and may be
    // signalled.
    return ::kill(pid, 0) == 0;
}

TEST(ScsimProgram, ServesADteUntilInterruptedAndCleansUp)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal. A folder of its own also makes the rmdir at the end meaningful.
    char dir[] = "/tmp/corvane-scsim-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/sc";

    CScsimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.Start(kProgram, {"--link", link, "--satellites", "3"}, error)) << error;
    ASSERT_EQ(sim.GetDevicePath().rfind("/dev/pts/", 0), 0u) << sim.GetDevicePath();
    // readlink does not end its result with a zero byte. The array is zeroed and its last byte is
    // never offered, so the target is a proper string.
    char target[PATH_MAX] = {};
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(sim.GetDevicePath(), target);

    // A command, then the end of its input, which does not stop it.
    ASSERT_TRUE(sim.SendCommand("state"));
    // The program's start options show up in the reply: three satellites, and unnumbered mode
    // because --numbered was not given.
    EXPECT_TRUE(sim.WaitForOutput("# unnumbered mode; satellites in view 3", 2000)) << sim.Output();
    sim.CloseInput();
    // The pause gives the program time to notice the end of its input; checked at once, it could
    // still be alive while about to leave.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(IsAlive(sim.GetPid()));

    // A DTE on the link: a status request is acknowledged and answered.
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        // Opened through the symbolic link, as a user would, not through the /dev/pts path. The
        // second round shows that the simulator survives a DTE closing the line.
        CPosixSerialDevice dte(link);
        ASSERT_EQ(dte.Open(CLineSettings()), SerialStatus::Ok) << dte.GetOpenErrorText();
        CPkt request(0x85, 0x03, 13);
        request.SetByte(5, 16);
        request.SetStartAndSeq(0x85, 0);
        size_t written = 0;
        ASSERT_EQ(dte.Write(request.GetData(0), request.GetLength(), written), SerialStatus::Ok);
        ASSERT_EQ(written, 13u);
        // Lives outside the read loop, because a packet may arrive split over several reads and
        // the part already received must be kept.
        CFrameAssembler frames;
        std::vector<uint8_t> types;
        // The loop ends after two packets or three seconds, whichever comes first, so a silent
        // simulator fails the comparison below instead of hanging the run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (types.size() < 2 && std::chrono::steady_clock::now() < until) {
            if (!(dte.WaitForEvent(100) & kLineEventData))
                continue;
            uint8_t buffer[80];
            size_t n = 0;
            dte.Read(buffer, sizeof buffer, n);
            for (size_t i = 0; i < n; ++i) {
                // True once a byte completes a frame; byte 1 of that frame is its type.
                if (!frames.PutRxByte(buffer[i]))
                    continue;
                types.push_back(frames.GetFrame()[1]);
                // Acknowledgments are not acknowledged themselves; only the packet that answers
                // the request is.
                if (types.back() != 0x01) {
                    // Acknowledged, as a DTE does, so the SC goes on.
                    CPkt ack(0x85, 0x01, 7);
                    ack.SetStartAndSeq(0x85, 0);
                    dte.Write(ack.GetData(0), 7, written);
                }
            }
        }
        // The order is part of the check: first the acknowledgment of the request, then the status
        // packet 0x05.
        EXPECT_EQ(types, (std::vector<uint8_t>{0x01, 0x05})) << sim.Output();
        dte.Close();
    }
    EXPECT_TRUE(sim.WaitForOutput("DTE -> SC: Communication Command", 1000));
    // The program prints what it sent as it goes: wait for it to arrive.
    EXPECT_TRUE(sim.WaitForOutput("\nStatus\nstate : 0\n", 2000)) << sim.Output();

    // A status of 0 means the program caught the signal and ended by itself; a killed one is
    // reported as -1 further down.
    EXPECT_EQ(sim.Stop(SIGINT), 0);
    struct stat st {};
    // lstat looks at the link itself. The pseudo-terminal is gone by now, so stat would fail on a
    // leftover link as well and hide it.
    EXPECT_NE(::lstat(link.c_str(), &st), 0) << "the link stayed";
    // rmdir removes only an empty folder, so its success shows that nothing was left in it.
    EXPECT_EQ(::rmdir(dir), 0) << "the lock file stayed";
}

// Returns an empty string when there is no link to read, so a missing link fails a comparison with
// a device path without a separate check.
std::string LinkTarget(const std::string& link)
{
    char target[PATH_MAX] = {};
    return ::readlink(link.c_str(), target, sizeof target - 1) > 0 ? target : "";
}

// The second simulator, run as a user does; it ends at once when refused
// (and is stopped after five seconds when it is not).
CommandResult RunSecondSimulator(const std::string& link, const TempDir& dir)
{
    // timeout ends with status 124 when it has to stop the command, so the status 1 the callers
    // expect can only come from the simulator's own refusal.
    return RunCommand("timeout 5 '" + kProgram + "' --link '" + link + "' </dev/null", dir);
}

TEST(ScsimProgram, ALinkHeldByARunningSimulatorIsRefusedAndNamesItsProcess)
{
    TempDir dir;
    const std::string link = dir / "sc";
    CScsimProcess first;
    std::string error;
    ASSERT_TRUE(first.Start(kProgram, {"--link", link}, error)) << error;
    ASSERT_EQ(LinkTarget(link), first.GetDevicePath());

    const CommandResult second = RunSecondSimulator(link, dir);
    EXPECT_EQ(second.status, 1) << second.out << second.err;
    EXPECT_EQ(second.out, "") << "a refused simulator printed a device";
    // The process number in the message must be that of the first simulator, so the user knows
    // which one to stop.
    EXPECT_NE(second.err.find(link + " is held by another running simulator, process " +
                              std::to_string(first.GetPid()) + " (corvane-scsim)"),
              std::string::npos)
        << second.err;
    // The first one keeps its link, and still removes it at its end.
    EXPECT_EQ(LinkTarget(link), first.GetDevicePath());
    EXPECT_EQ(first.Stop(SIGTERM), 0);
    // The two names are the output files of RunCommand. Neither the link nor its lock file is
    // among them, although a second simulator tried the same path in between.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"stderr", "stdout"}));

    // Free again: the next simulator takes the path.
    CScsimProcess next;
    ASSERT_TRUE(next.Start(kProgram, {"--link", link}, error)) << error;
    EXPECT_EQ(LinkTarget(link), next.GetDevicePath());
    // While a simulator runs, its lock file holds its process number and a line break.
    EXPECT_EQ(ReadText(link + ".lock"), std::to_string(next.GetPid()) + "\n");
    EXPECT_EQ(next.Stop(SIGINT), 0);
}

TEST(ScsimProgram, AnotherUsersLinkIsRefusedWhetherItsSimulatorRunsOrWasKilled)
{
    TempDir dir;
    const std::string asNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    // Only root can switch to another user, so for anyone else this is skipped rather than failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs the second simulator as the user nobody, which needs root";
    // A trial run first: the build folder may be closed to nobody, which would look like a refusal
    // of the link.
    if (RunCommand(asNobody + "'" + kProgram + "' --version", dir).status != 0)
        GTEST_SKIP() << "the user nobody cannot run " << kProgram << " here";
    // A shared folder, as /tmp is.
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
    const std::string link = dir / "sc";
    // timeout stands outside setpriv and so keeps root's rights, which it needs to stop a process
    // that runs as nobody.
    const auto secondAsNobody = [&] {
        return RunCommand("timeout 5 " + asNobody + "'" + kProgram + "' --link '" + link + "' </dev/null", dir);
    };

    CScsimProcess first;
    std::string error;
    ASSERT_TRUE(first.Start(kProgram, {"--link", link}, error)) << error;
    CommandResult second = secondAsNobody();
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("is held by another running simulator, process " + std::to_string(first.GetPid())),
              std::string::npos)
        << second.err;

    // SIGKILL cannot be caught, so the link and the lock file stay behind, owned by root.
    EXPECT_EQ(first.Stop(SIGKILL), -1);
    // No simulator runs any more, yet the path is still refused: nobody may not open root's lock
    // file, and the message must tell this case from a running simulator.
    second = secondAsNobody();
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("sc.lock: Permission denied (another user's simulator left it behind)"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(LinkTarget(link), first.GetDevicePath()) << "the other user's link was changed";
}

TEST(ScsimProgram, ALinkLeftByAKilledSimulatorIsTakenOver)
{
    TempDir dir;
    const std::string link = dir / "sc";
    CScsimProcess killed;
    std::string error;
    ASSERT_TRUE(killed.Start(kProgram, {"--link", link}, error)) << error;
    // Killed without a chance to clean up, as after a crash. The same user starts the next
    // simulator, so the lock file left behind can be opened.
    EXPECT_EQ(killed.Stop(SIGKILL), -1);
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0) << "a killed simulator cannot clean up";

    CScsimProcess next;
    ASSERT_TRUE(next.Start(kProgram, {"--link", link}, error)) << error;
    // The old link pointed to the dead simulator's device; it must now lead to the new one.
    EXPECT_EQ(LinkTarget(link), next.GetDevicePath());
    EXPECT_EQ(next.Stop(SIGINT), 0);
    // No shell command ran in this folder, so there are no output files and it must be completely
    // empty.
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(ScsimProgram, APathThatIsNoLinkOrLockIsLeftAlone)
{
    TempDir dir;
    struct Case {
        const char* file;
        const char* message;
    };
    // The same refusal is expected for either of the two paths the simulator would use, the link
    // and the lock beside it.
    for (const Case& c : {Case{"sc", "sc exists and is not a symbolic link"},
                          Case{"sc.lock", "sc.lock exists and is not a simulator's lock file"}}) {
        SCOPED_TRACE(c.file);
        // The file is removed again at the end of each round; left in place, "sc" would also be
        // there in the round meant for "sc.lock".
        const std::string file = dir.File(c.file, "the user's own file\n");
        const CommandResult r = RunSecondSimulator(dir / "sc", dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadText(file), "the user's own file\n");
        ::unlink(file.c_str());
    }
    // The refused runs must not leave the other half of the pair either, such as a lock file made
    // before the link was refused.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"stderr", "stdout"}));
}

TEST(ScsimProgram, HelpAndBadOptions)
{
    CScsimProcess help;
    std::string error;
    // The usage text has no device line; its first line stands in for it.
    ASSERT_TRUE(help.Start(kProgram, {"--help"}, error)) << error;
    EXPECT_EQ(help.GetDevicePath(), "Usage: corvane-scsim [OPTION ...]");
    EXPECT_TRUE(help.WaitForOutput("The end of standard input does not stop the simulator.\n", 2000));
    // Signal 0 stops nothing, so this is the status the program ended with by itself.
    EXPECT_EQ(help.Stop(0), 0);

    CScsimProcess bad;
    // A bad option produces no device line, so the start fails. Its status 2 differs from the 1 of
    // a refused link.
    EXPECT_FALSE(bad.Start(kProgram, {"--satellites", "many"}, error, 2000));
    EXPECT_EQ(bad.Stop(0), 2);
}

} // namespace
