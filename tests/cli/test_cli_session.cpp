// corvane-cli's commands in-process, against the simulated SC on a virtual
// clock: the paths of each command and the faults of the line (a silent SC,
// refusals, lost acknowledgments, a device pulled out during watch).

#include "VirtualCliLoop.h"

#include "document/VeltraxDoc.h"
#include "support/PrivateStateFolder.h"
#include "support/SilentUi.h"
#include "support/TempDir.h"
#include "tools/cli/CliCommands.h"
#include "tools/cli/CliSession.h"
#include "tools/scsim/ScWire.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include <cstdio>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What was written to a temporary file, which is then closed.
std::string ReadBackAndClose(std::FILE* f)
{
    std::string text;
    // The session has only written to the file. The flush moves what is still buffered into it,
    // and the rewind goes back from the end to the start, without which fread would find nothing.
    std::fflush(f);
    std::rewind(f);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    // Closing a file made by tmpfile also deletes it, so nothing is left to clean up.
    std::fclose(f);
    return text;
}

// What one run leaves behind. The status stays -1 when the run never got as far as a command,
// which matches no expected exit status.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// One corvane-cli process: its own session on the SC, which lives on.
CliRun RunCli(CSimulatedSc& sc, std::vector<std::string> args,
              const std::function<void(CVirtualCliLoop&, CCliSession&)>& before = {})
{
    args.insert(args.begin(), "corvane-cli");
    // These pointers lead into the strings of args, so args must not change after this loop.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    CCliOptions options;
    CliRun run;
    // A result of 0 or more is already the exit status: the command line settled the run alone, as
    // a refused --baud does. A negative one means that there is a command to run. In the first
    // case out and err stay empty, so tests of such refusals can check only the status.
    const int parsed = ParseCliOptions(static_cast<int>(argv.size()), argv.data(), options);
    if (parsed >= 0) {
        run.status = parsed;
        return run;
    }
    // Temporary files rather than memory streams: Windows has none.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (!out || !err) {
        ADD_FAILURE() << "no temporary file for the output";
        return run;
    }
    // The SC's clock only goes forward: each run starts where the last one
    // on this SC ended, one virtual second later.
    static std::map<const CSimulatedSc*, uint64_t> clocks;
    // A reference, so that the assignment after the run stores the new end time. An SC not seen
    // before starts from 0, and its first loop at 1000. The key is the SC's address: one built
    // later at the same address goes on from the time stored there, which still only moves
    // forward.
    uint64_t& clock = clocks[&sc];
    {
        // The inner block ends the session before the loop it uses, and both before the output
        // files are read and closed below. What the session does on its way out is thus included
        // in what a test sees.
        CVirtualCliLoop loop(sc, clock + 1000);
        CCliSession session(options, loop, loop.Factory(), out, err);
        // The port belongs to the session's document, so the loop can be joined to it only once
        // the session exists, and must be before the command runs.
        loop.Connect(session.Doc().GetPort());
        // Here a test plans events with loop.At, counted from this loop's start. They happen
        // later, while the command runs and virtual time passes them.
        if (before)
            before(loop, session);
        run.status = RunCliCommand(session);
        clock = loop.NowMs();
    }
    run.out = ReadBackAndClose(out);
    run.err = ReadBackAndClose(err);
    return run;
}

// The delays run on the virtual clock and cost no real time. They are well inside the waits of the
// commands, yet keep the steps apart: with these numbers the gateway's delay is 1 second and the
// recipient's 1.5.
CSimulatedSc::Config Quick()
{
    CSimulatedSc::Config c;
    c.sendDelayMs = 500;
    c.gwyDelayMs = 1000;
    c.recipientDelayMs = 1500;
    return c;
}

// Submissions the SC took as new packets (first attempts), by body text.
std::map<std::string, int> SubmissionsByBody(const CSimulatedSc& sc)
{
    std::map<std::string, int> seen;
    // A repeated attempt has something other than 0 in byte 4 and is passed over, so a count of 2
    // means that the same body came twice as a new submission. The size check comes first and
    // keeps the indexes in range.
    for (const ScLogEntry& e : sc.Log())
        if (e.kind == ScLogEntry::Kind::Received && e.bytes.size() > 7 && e.bytes[1] == kScIbMsg && e.bytes[4] == 0) {
            const std::string frame(e.bytes.begin(), e.bytes.end());
            const size_t at = frame.find("msg ");
            size_t end = at;
            // The body runs to the first byte that is not printable ASCII, and at the latest to
            // two bytes before the frame's end, so those last two are never taken for text. When
            // "msg " was not found, end is npos and the loop does not run.
            while (end < frame.size() - 2 && frame[end] >= ' ' && frame[end] < 127)
                ++end;
            // A submission without "msg " is counted under its whole frame. It still makes the map
            // non-empty, which the tests that expect no submission at all depend on.
            seen[at == std::string::npos ? frame : frame.substr(at, end - at)]++;
        }
    return seen;
}

TEST(CliSession, StatusPrintsTheStatusBarAndEveryField)
{
    CSimulatedSc sc(Quick());
    const CliRun run = RunCli(sc, {"status"});
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_NE(run.out.find("Sat 2"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Status Idle"), std::string::npos);
    EXPECT_NE(run.out.find("sat_in_view"), std::string::npos);
    EXPECT_NE(run.out.find("total_sats : 36"), std::string::npos);

    // A second run on the same SC, with its own session, shows the same state as JSON.
    const CliRun json = RunCli(sc, {"--json", "status"});
    EXPECT_EQ(json.status, kExitDone);
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["lamp"], "carrier on");
    EXPECT_EQ(j["status"]["total_sats"], "36");
    // The GPS time is a line of its own: its colons make no field of it.
    for (const auto& [name, value] : j["status"].items())
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
    ASSERT_TRUE(j["status"].contains("lines"));
    // A line with both a slash and a colon is taken for the one with the date and time; one such
    // line is enough.
    bool timeKept = false;
    for (const auto& line : j["status"]["lines"]) {
        const std::string text = line.get<std::string>();
        timeKept = timeKept || (text.find('/') != std::string::npos && text.find(':') != std::string::npos);
    }
    EXPECT_TRUE(timeKept) << j["status"]["lines"].dump();
}

TEST(CliSession, ASilentScEndsTheSetUpWithTheDesktopsMessage)
{
    CSimulatedSc sc(Quick());
    // Nothing is answered at all, so the set-up repeats its request until the tries run out, and
    // the status is that of an SC failure.
    sc.SetSilent(true);
    const CliRun run = RunCli(sc, {"status"});
    EXPECT_EQ(run.status, kExitSc) << run.err;
    EXPECT_NE(run.err.find("Error!! Retry Failed"), std::string::npos) << run.err;
}

TEST(CliSession, TheOverallLimitEndsAWaitWithStatus4)
{
    CSimulatedSc sc(Quick());
    sc.SetSilent(true);
    // The same silence as in the test above, but 3 virtual seconds end before the tries do, so the
    // status names the time limit and not the SC.
    const CliRun run = RunCli(sc, {"--timeout", "3", "status"});
    EXPECT_EQ(run.status, kExitTimeout) << run.err;
}

TEST(CliSession, ParamsGetAfterSetShowsExactlyTheValuesSet)
{
    CSimulatedSc sc(Quick());
    // Written just as params get prints them, sign and decimals included, so that the lines read
    // back can be compared with these strings joined.
    const std::vector<std::string> set = {"S01=131", "S52=5", "S71=AB12", "S63=1,+9,0,8,0,17,0", "S23=10.5000,-20.2500",
                                          "S85_3=140"};
    std::vector<std::string> args = {"params", "set"};
    args.insert(args.end(), set.begin(), set.end());
    const CliRun write = RunCli(sc, args);
    ASSERT_EQ(write.status, kExitDone) << write.err;
    EXPECT_NE(write.out.find("wrote S01=131"), std::string::npos) << write.out;

    // The settings are asked for in the order of the list above, since the output is compared as
    // one text.
    const CliRun read = RunCli(sc, {"params", "get", "S01", "S52", "S71", "S63", "S23", "S85_3"});
    ASSERT_EQ(read.status, kExitDone) << read.err;
    std::string expected;
    for (const std::string& s : set)
        expected += s + "\n";
    EXPECT_EQ(read.out, expected);

    // Nothing differs the second time: nothing is written.
    const CliRun again = RunCli(sc, args);
    EXPECT_EQ(again.status, kExitDone);
    EXPECT_EQ(again.out.find("wrote"), std::string::npos) << again.out;
}

TEST(CliSession, AValueTheSheetRefusesIsRefusedBeforeAnythingIsSent)
{
    struct Case {
        std::string arg;
        std::string refusal;
    };
    // Several values lie one step outside their range, such as 256 where 255 is the last and 86401
    // where 86400 is. Others break a rule on the form: small letters, a missing field, equal start
    // and end times, an unknown name.
    const Case cases[] = {
        {"S01=256", "S01: Please enter an integer between 0 and 255."},
        {"S39=86401", "S39: Please enter an integer between 0 and 86400."},
        {"S71=ab12", "S71: Error: Setup ID must be 4 capital alphabet or digit"},
        {"S71=ABCDE", "S71: Please enter no more than 4 characters."},
        {"S23=91,0", "S23: Please enter a number between -90 and 90."},
        {"S07=3", "S07: Can't read Message Body Type"},
        {"S63=1,+9,0,8,0,8,0", "S63: Start Time and End Time must differ"},
        {"S63=1,+9,8,0,17", "S63: Can't read Time Zone"},
        {"S43=4,2", "S43: Can't read Baud Rate"},
        {"S99=1", "S99: unknown setting"},
    };
    for (const Case& c : cases) {
        // A new SC for each case, so that any entry in its log comes from this run.
        CSimulatedSc sc(Quick());
        // The good S01=131 stands first on purpose: the empty log shows that the values are all
        // checked before the first is sent.
        const CliRun run = RunCli(sc, {"params", "set", "S01=131", c.arg});
        EXPECT_EQ(run.status, kExitUsage) << c.arg;
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
        EXPECT_TRUE(sc.Log().empty()) << c.arg << ": the line was used";
    }
    const Case monitorCases[] = {
        {"S79=21", "S79: Please enter an integer between 5 and 20."},
        {"S56=6000.0,0", "S56: Please enter a number between 0.1 and 5000."},
        {"S57=95.0,0.0,1.0,0", "S57: Please enter a number between -90 and 90."},
        {"S58=0,0", "S58: Please enter an integer between 1 and 255."},
        {"M01=" + std::string(201, 'm'), "M01: Please enter no more than 200 characters."},
    };
    for (const Case& c : monitorCases) {
        CSimulatedSc sc(Quick());
        const CliRun monitor = RunCli(sc, {"monitor", "set", c.arg});
        EXPECT_EQ(monitor.status, kExitUsage) << c.arg;
        EXPECT_NE(monitor.err.find(c.refusal), std::string::npos) << monitor.err;
        EXPECT_TRUE(sc.Log().empty());
    }
}

TEST(CliSession, AnScThatRefusesWritesEndsWithStatus3)
{
    CSimulatedSc::Config config = Quick();
    // With this version the simulated SC does not take the write, and the command has to notice.
    config.romVersion = "X2C1";
    CSimulatedSc sc(config);
    const CliRun run = RunCli(sc, {"params", "set", "S01=131"});
    EXPECT_EQ(run.status, kExitSc);
    EXPECT_NE(run.err.find("This function can not work with this SC software version."), std::string::npos);
    // The value is judged by what the SC holds afterwards: 131 was asked for and 130 is still
    // there.
    EXPECT_NE(run.err.find("S01: the SC kept 130"), std::string::npos) << run.err;
}

TEST(CliSession, MonitorSetWritesAndReadsBack)
{
    CSimulatedSc sc(Quick());
    // Each value as `monitor get` prints it.
    const CliRun write =
        RunCli(sc, {"monitor", "set", "S79=15", "M01=HELLO BUOY", "S86=0111110", "S57=10.5000,-20.2500,2.0,1"});
    ASSERT_EQ(write.status, kExitDone) << write.err;
    const CliRun read = RunCli(sc, {"monitor", "get", "S79", "M01", "S86", "S57"});
    EXPECT_EQ(read.out, "S79=15\nM01=HELLO BUOY\nS86=0111110\nS57=10.5000,-20.2500,2.0,1\n");
}

TEST(CliSession, MonitorConditionsFollowTheDialogsRules)
{
    CSimulatedSc sc(Quick());
    // Two active appointed times ten minutes apart.
    const CliRun close = RunCli(sc, {"monitor", "set", "B01_1=+9,0,10,0,0,1,1", "B01_2=+9,0,10,10,0,1,1"});
    // The third and fourth fields are the hour and the minute, so the two times are 10:00 and
    // 10:10. Both end in 1, which makes them active, and 10 minutes is less than the 30 required.
    EXPECT_EQ(close.status, kExitUsage);
    EXPECT_NE(close.err.find("B01_2: Error: Each Timer must be more longer than 30 mins. apart"), std::string::npos)
        << close.err;
    EXPECT_TRUE(SubmissionsByBody(sc).empty());

    // An active interval empties the active appointed times.
    const CliRun appt = RunCli(sc, {"monitor", "set", "B01_1=+9,0,10,0,0,1,1"});
    ASSERT_EQ(appt.status, kExitDone) << appt.err;
    EXPECT_EQ(RunCli(sc, {"monitor", "get", "B01_1"}).out, "B01_1=+9,0,10,0,0,1,1\n");
    const CliRun interval = RunCli(sc, {"monitor", "set", "B02=+9,0,0,0,60,0,1,2"});
    ASSERT_EQ(interval.status, kExitDone) << interval.err;
    const CliRun read = RunCli(sc, {"monitor", "get", "B01_1", "B02"});
    // Only the last field of B01_1 has changed, from 1 to 0: the time itself is kept but is no
    // longer active.
    EXPECT_EQ(read.out, "B01_1=+9,0,10,0,0,1,0\nB02=+9,0,0,0,60,0,1,2\n");

    // A text the SC would not answer with is not taken.
    const CliRun malformed = RunCli(sc, {"monitor", "set", "B01_3=+9,10,0,0,1,1"});
    // The text has six fields where an appointed time needs at least seven, so it is refused as a
    // whole and no single field is named.
    EXPECT_EQ(malformed.status, kExitUsage);
    EXPECT_NE(malformed.err.find("B01_3: Can't read B01_3"), std::string::npos) << malformed.err;
}

// Each field of a condition is checked as its editor checks it, on the
// number as written: a byte field keeps only its low 8 bits, so 256 would
// otherwise pass for 0.
TEST(CliSession, AConditionFieldTheEditorsRefuseIsRefusedBeforeAnythingIsSent)
{
    struct Case {
        std::string arg;
        std::string refusal;
    };
    // Each text breaks one rule, apart from the one that shows the order of the checks. 264 is
    // there for the same reason as 256: its low 8 bits are 8, which the O/R indicator's range of 1
    // to 8 would accept.
    const Case cases[] = {
        {"B01_1=+9,0,24,0,0,1,1", "B01_1: hour: Please enter an integer between 0 and 23."},
        {"B01_2=+9,0,256,0,0,1,1", "B01_2: hour: Please enter an integer between 0 and 23."},
        {"B01_3=+9,0,8,60,0,1,1", "B01_3: minute: Please enter an integer between 0 and 59."},
        {"B01_4=+9,0,8,0,0,9,1", "B01_4: O/R indicator: Please enter an integer between 1 and 8."},
        {"B01_5=+9,0,8,0,0,264,1", "B01_5: O/R indicator: Please enter an integer between 1 and 8."},
        {"B01_6=+13,0,8,0,0,1,1", "B01_6: time zone: Can't read Time Zone"},
        {"B01_1=+9,15,8,0,0,1,1", "B01_1: time zone: Can't read Time Zone"},
        {"B01_1=+9,0,8,0,31,1,1", "B01_1: condition: Can't read Detect Condition"},
        {"B01_1=+9,0,8,0,256,1,1", "B01_1: condition: Can't read Detect Condition"},
        // The editor's order: the hour is named first.
        {"B01_1=+13,0,99,99,99,99,1", "B01_1: hour: Please enter an integer between 0 and 23."},
        {"B02=+9,0,6,0,44641,0,1,1", "B02: interval: Please enter an integer between 0 and 44640."},
        {"B02=+9,0,-1,0,60,0,1,1", "B02: hour: Please enter an integer between 0 and 23."},
        {"B02=+9,0,6,0,60,0,0,1", "B02: O/R indicator: Please enter an integer between 1 and 8."},
        {"B02=+9,0,6,0,60,40,1,1", "B02: condition: Can't read Detect Condition"},
        {"A05_0=4,1,1", "A05_0: trigger: Can't read Trigger"},
        {"A05_1=256,1,1", "A05_1: trigger: Can't read Trigger"},
        {"A05_0=1,0,1", "A05_0: O/R indicator: Please enter an integer between 1 and 8."},
        {"A05_1=1,x,1", "A05_1: O/R indicator: Please enter an integer between 1 and 8."},
    };
    for (const Case& c : cases) {
        CSimulatedSc sc(Quick());
        // As with the settings of params, a good value goes first, so that an empty log proves the
        // bad one was found before any writing.
        const CliRun run = RunCli(sc, {"monitor", "set", "S79=15", c.arg});
        EXPECT_EQ(run.status, kExitUsage) << c.arg;
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << c.arg << ": " << run.err;
        EXPECT_TRUE(sc.Log().empty()) << c.arg << ": the line was used";
    }
}

TEST(CliSession, AConditionsTextIsTakenWhole)
{
    CSimulatedSc sc(Quick());
    // Every field at the end of its range.
    const std::vector<std::string> edges = {"B01_1=-11,30,23,59,30,8,1,3", "A05_1=3,8,1,2,8"};
    std::vector<std::string> args = {"monitor", "set"};
    args.insert(args.end(), edges.begin(), edges.end());
    const CliRun write = RunCli(sc, args);
    ASSERT_EQ(write.status, kExitDone) << write.err;
    // The two lines must come back exactly as they were given, the extra fields after the active
    // flag included.
    EXPECT_EQ(RunCli(sc, {"monitor", "get", "B01_1", "A05_1"}).out, edges[0] + "\n" + edges[1] + "\n");

    // The data set written replaces the SC's, it is not added to it.
    const CliRun again = RunCli(sc, {"monitor", "set", "B01_1=-11,30,23,59,30,8,2", "B02=+12,0,0,0,44640,0,1,0"});
    ASSERT_EQ(again.status, kExitDone) << again.err;
    // B01_1 ended in 1,3 after the first write and in 2 after the second. Had the new data been
    // added to the old, the 3 would still show up here.
    EXPECT_EQ(RunCli(sc, {"monitor", "get", "B01_1", "B02"}).out,
              "B01_1=-11,30,23,59,30,8,2\nB02=+12,0,0,0,44640,0,1,0\n");
}

TEST(CliSession, SendMessageWaitsForTheGatewaysAndTheRecipientsNotifications)
{
    CSimulatedSc sc(Quick());
    // One recipient is given by number and one by address, in a single message.
    const CliRun run = RunCli(sc, {"--json", "send", "message", "--to", "5", "--to", "OPS@HQ", "--subject", "test",
                                   "--body", "msg 1", "--ack", "4", "--wait", "delivered"});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["accepted"], true);
    EXPECT_EQ(j["delivered"], true);
    // The origins are gathered first and then searched, so neither their order nor how many there
    // are of each matters.
    std::vector<std::string> origins;
    for (const auto& n : j["notifications"])
        origins.push_back(n["origin"]);
    EXPECT_NE(std::find(origins.begin(), origins.end(), "Gwy"), origins.end()) << run.out;
    EXPECT_NE(std::find(origins.begin(), origins.end(), "Recipient"), origins.end()) << run.out;
}

TEST(CliSession, TheMailDialogsChecksRefuseBeforeAnythingIsSent)
{
    CSimulatedSc sc(Quick());
    const std::vector<std::vector<std::string>> cases = {
        {"send", "message", "--to", "16", "--body", "x"},
        {"send", "message", "--to", std::string(80, 'A'), "--body", "x"},
        {"send", "message", "--to", "1", "--subject", std::string(81, 's'), "--body", "x"},
        {"send", "message", "--to", "1", "--ack", "5", "--body", "x"},
        {"send", "globalgram", "--to", "16", "--body", "x"},
    };
    // All cases share one SC, so the single check of its log after the loop covers every one of
    // them.
    for (const auto& args : cases) {
        const CliRun run = RunCli(sc, args);
        // args[3] is the value of the first option; it tells in a failure message which case it
        // was.
        EXPECT_EQ(run.status, kExitUsage) << args[3];
        EXPECT_NE(run.err.find("Please enter"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(sc.Log().empty());
}

TEST(CliSession, ABodyTooLongIsNotShortenedWithoutYes)
{
    CSimulatedSc sc(Quick());
    const CliRun run = RunCli(sc, {"send", "globalgram", "--body", std::string(300, 'g')});
    // The body has 300 bytes and 229 can be sent. Without --yes the question is answered with
    // Cancel, which ends the command with the SC failure status and submits nothing; with --yes
    // the same command goes through.
    EXPECT_EQ(run.status, kExitSc);
    EXPECT_NE(run.err.find("Send first 229 bytes [Cancel]"), std::string::npos) << run.err;
    EXPECT_TRUE(SubmissionsByBody(sc).empty());
    const CliRun yes = RunCli(sc, {"--yes", "send", "globalgram", "--body", std::string(300, 'g')});
    EXPECT_EQ(yes.status, kExitDone) << yes.err;
}

TEST(CliSession, LostAcknowledgmentsNeverSendASubmissionTwice)
{
    CSimulatedSc sc(Quick());
    const CliRun run = RunCli(sc, {"send", "message", "--to", "1", "--body", "msg lost"},
                              [&sc](CVirtualCliLoop& loop, CCliSession& s) {
                                  // Once set up: the next acknowledgments go missing.
                                  loop.At(1, [&sc] { sc.LoseAcks(2); });
                              });
    ASSERT_EQ(run.status, kExitDone) << run.err;
    // Here the loss is set before the run begins, while in the first run it is planned for 1 ms
    // after the loop's start.
    sc.LoseAcks(2);
    const CliRun lost = RunCli(sc, {"send", "message", "--to", "1", "--body", "msg lost2"});
    EXPECT_EQ(lost.status, kExitDone) << lost.err;
    const auto seen = SubmissionsByBody(sc);
    // at() throws when the body is missing, so a submission that never arrived fails the test just
    // as a doubled one does.
    EXPECT_EQ(seen.at("msg lost"), 1);
    EXPECT_EQ(seen.at("msg lost2"), 1);
}

TEST(CliSession, AHundredSubmissionsEachItsOwnConnectionAreEachTakenOnce)
{
    TempDir dir;
    CSimulatedSc::Config config = Quick();
    // The count at the end is taken from the SC's log, which therefore has to hold the entries of
    // all hundred runs.
    config.logCapacity = 100000;
    CSimulatedSc sc(config);
    int accepted = 0;
    for (int i = 0; i < 100; ++i) {
        // Every run opens the same document, so from the second one on the file already holds what
        // the earlier runs saved.
        const CliRun run = RunCli(sc, {"--document", dir / "rig.crv", "send", "message", "--to", "1", "--body",
                                       "msg " + std::to_string(i)});
        ASSERT_EQ(run.status, kExitDone) << i << ": " << run.err << run.out;
        // The comparison gives 0 or 1, so this adds one for each run that printed "accepted".
        accepted += run.out.find("accepted") != std::string::npos;
    }
    EXPECT_EQ(accepted, 100);
    const auto seen = SubmissionsByBody(sc);
    // The bodies run from "msg 0" to "msg 99". A size of 100 shows that none is missing, and the
    // loop below that none came twice.
    EXPECT_EQ(seen.size(), 100u);
    for (const auto& [body, count] : seen)
        EXPECT_EQ(count, 1) << body;
}

TEST(CliSession, WatchEndsWithStatus2WhenTheDeviceIsPulledAndTheDocumentKeepsWhatCame)
{
    TempDir dir;
    CSimulatedSc sc(Quick());
    size_t received = 0;
    const CliRun run = RunCli(sc, {"--document", dir / "buoy.crv", "watch"}, [&](CVirtualCliLoop& loop, CCliSession& s) {
        loop.At(20000, [&sc] { sc.DeliverMessage(ScObMessage{}); });
        loop.At(60000, [&loop, &s, &received] {
            // The count is taken during the run, just before the device goes, because the session
            // and its document no longer exist when RunCli returns.
            received = s.Doc().GetLogs().Count(kReceiveLog);
            loop.Unplug();
        });
    });
    EXPECT_EQ(run.status, kExitPort) << run.err;
    EXPECT_NE(run.err.find("was disconnected.\nThe port has been closed."), std::string::npos) << run.err;
    // Without this check a document that kept nothing would agree with a session that received
    // nothing.
    ASSERT_GT(received, 0u);
    CSilentUi ui;
    CVeltraxDoc saved(ui);
    ASSERT_TRUE(saved.OnOpenDocument(dir / "buoy.crv"));
    EXPECT_EQ(saved.GetLogs().Count(kReceiveLog), received);
    EXPECT_NE(run.out.find("<- "), std::string::npos);
}

TEST(CliSession, ASignalEndsWatchCleanlyAndSavesTheDocument)
{
    TempDir dir;
    CSimulatedSc sc(Quick());
    // The stop comes 200 virtual seconds after the start, time for about twenty rounds of ten
    // seconds. The check below asks for more than 76 lines, which is 19 rounds of four packets,
    // and so leaves one round to spare.
    const CliRun run = RunCli(sc, {"--json", "--document", dir / "log.crv", "watch"},
                              [](CVirtualCliLoop& loop, CCliSession&) {
                                  // Past the overall limit, which watch has only when it is given.
                                  loop.At(200000, [&loop] { loop.RequestStop(); });
                              });
    EXPECT_EQ(run.status, kExitDone) << run.err;
    // One JSON object per line, each with its hex.
    size_t lines = 0;
    // Each pass takes the text between two newlines. Parsing throws on a line that is not JSON, so
    // this also proves that nothing else is mixed into the output.
    for (size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1, ++lines)
        EXPECT_TRUE(nlohmann::json::parse(run.out.substr(at, end - at)).contains("hex"));
    // Every ten seconds a status request, its acknowledgment, the Status and ours.
    EXPECT_GT(lines, 4u * 19);
    CSilentUi ui;
    CVeltraxDoc saved(ui);
    EXPECT_TRUE(saved.OnOpenDocument(dir / "log.crv"));
}

// True for anything at the path, be it a file or a folder; a stat that fails for whatever reason
// counts as absent.
bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

TEST(CliSession, ANewDocumentJournalsBesideItsNameAndAnUntitledSessionLeavesNoJournal)
{
    PrivateStateFolder state;
    TempDir dir;
    CSimulatedSc sc(Quick());
    // The session runs inside this process, so the process number in the journal's name is the
    // test's own.
    const std::string untitled =
        state.Journals() + "/cli-untitled-" + std::to_string(static_cast<long>(::getpid())) + ".crv.journal";
    struct Case {
        std::vector<std::string> args;
        std::string journal;  // while it runs
    };
    for (const Case& c : {Case{{"--document", dir / "new.crv", "watch"}, dir / "new.crv.journal"},
                          Case{{"watch"}, untitled}}) {
        bool journaled = false, untitledToo = false;
        const CliRun run = RunCli(sc, c.args, [&](CVirtualCliLoop& loop, CCliSession&) {
            loop.At(20000, [&sc] { sc.DeliverMessage(ScObMessage{}); });
            loop.At(60000, [&] {
                // Looked at in the middle of the run, 40 virtual seconds after the message, since
                // a normal end removes the journal and nothing could be seen afterwards.
                journaled = Exists(c.journal);
                // A named document must not have the untitled journal as well. In the untitled
                // case that journal is the expected one, so the first half is false and the flag
                // stays false.
                untitledToo = c.journal != untitled && Exists(untitled);
                loop.RequestStop();
            });
        });
        EXPECT_EQ(run.status, kExitDone) << run.err;
        EXPECT_TRUE(journaled) << c.journal;
        EXPECT_FALSE(untitledToo);
        // A normal end: saved, or not kept; either way no journal.
        EXPECT_FALSE(Exists(c.journal)) << c.journal;
    }
    // Only the document itself is left in the folder: no journal and no temporary file.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"new.crv"});
    CSilentUi ui;
    CVeltraxDoc saved(ui);
    ASSERT_TRUE(saved.OnOpenDocument(dir / "new.crv"));
    EXPECT_EQ(saved.GetLogs().Count(kReceiveLog), 1u);

    // A new document where it cannot be made is refused at once.
    const CliRun nowhere = RunCli(sc, {"--document", dir / "no-such/x.crv", "status"});
    EXPECT_EQ(nowhere.status, kExitFile);
    EXPECT_NE(nowhere.err.find("there is no folder " + dir / "no-such"), std::string::npos) << nowhere.err;
    // The refused name has left nothing behind, neither the missing folder nor a file.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"new.crv"});
}

TEST(CliSession, IbQueueListsAndDeletesAsTheDesktopDoes)
{
    CSimulatedSc::Config config = Quick();
    config.initialQueuedIb = 2;
    CSimulatedSc sc(config);
    const CliRun list = RunCli(sc, {"--json", "ibqueue"});
    ASSERT_EQ(list.status, kExitDone) << list.err;
    std::vector<int> refs;
    // With --json each entry is an object on a line of its own, so the output is cut at the
    // newlines and parsed piece by piece.
    for (size_t at = 0, end; (end = list.out.find('\n', at)) != std::string::npos; at = end + 1)
        refs.push_back(nlohmann::json::parse(list.out.substr(at, end - at))["mha_ref"]);
    ASSERT_EQ(refs.size(), 2u) << list.out;
    const CliRun del = RunCli(sc, {"ibqueue", "delete", std::to_string(refs[0])});
    EXPECT_EQ(del.status, kExitDone) << del.err;
    const CliRun after = RunCli(sc, {"ibqueue"});
    EXPECT_EQ(std::count(after.out.begin(), after.out.end(), '\n'), 1) << after.out;
    // No entry has this reference. The command line is well formed, so the status is the SC's
    // failure and not the one for bad usage.
    const CliRun missing = RunCli(sc, {"ibqueue", "delete", "200"});
    EXPECT_EQ(missing.status, kExitSc);
}

TEST(CliSession, TheCommandLineIsCheckedAsThePortSettingsDialogOffersIt)
{
    CSimulatedSc sc(Quick());
    // The first list names its type so that the others can be plain braces. The last two cases
    // have no port option at all: an unknown command, and params without saying what to do.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--baud", "19200", "status"}, {"--data-bits", "6", "status"},
          {"--parity", "mark", "status"}, {"--stop-bits", "3", "status"}, {"bogus"}, {"params"}})
        EXPECT_EQ(RunCli(sc, args).status, kExitUsage) << args[0];
    // The counterpart to the refusals: settings other than those used elsewhere are accepted, and
    // the command runs to its end with them.
    EXPECT_EQ(RunCli(sc, {"--baud", "9600", "--parity", "even", "--stop-bits", "2", "status"}).status, kExitDone);
}

} // namespace
