// corvane-decode as a user runs it: input forms, output forms, errors and
// exit statuses.

#include "support/ShellCommand.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

class Decoder : public ::testing::Test {
protected:
    std::string File(const std::string& name, const std::string& text) { return m_dir.File(name, text); }

    CommandResult Run(const std::string& args, const std::string& stdinText = "")
    {
        std::string in = File("stdin.txt", stdinText);
        return RunCommand(std::string(CORVANE_BIN_DIR) + "/corvane-decode " + args + " <'" + in + "'", m_dir);
    }

    TempDir m_dir;
};

const char kAck[] = "05 01 07 00 00 C1 32";
const char kAckText[] = "05 01 07 00 00 C1 32 \nLink Level Acknowledgment\nstatus_code : 0\n\n";

TEST_F(Decoder, DecodesEachLineAsOnePacketSkippingBlanksAndComments)
{
    auto r = Run("", std::string("# a capture\n\n   \n") + kAck + "\n  # indented comment\n0501070000c132\r\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kAckText) + kAckText);
    EXPECT_EQ(r.err, "");
}

TEST_F(Decoder, BadLinesAreReportedByNumberWithinTheirFileSkippedAndGiveStatusOne)
{
    std::string a = File("a.hex", std::string(kAck) + "\n0 5\n");
    std::string b = File("b.hex", std::string("zz\n") + kAck + "\n051\n");
    auto r = Run("'" + a + "' '" + b + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(kAckText) + kAckText);
    EXPECT_EQ(r.err,
              "corvane-decode: line 2: not a sequence of hex bytes\n"
              "corvane-decode: line 1: not a sequence of hex bytes\n"
              "corvane-decode: line 3: not a sequence of hex bytes\n");
}

TEST_F(Decoder, UnreadableFileIsNamedAndGivesStatusTwoAfterTheOthersAreDecoded)
{
    std::string a = File("a.hex", std::string(kAck) + "\n");
    auto r = Run("'" + m_dir / "missing.hex" + "' - '" + a + "'", std::string(kAck) + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing.hex"), std::string::npos);
    EXPECT_EQ(r.out, std::string(kAckText) + kAckText);
}

TEST_F(Decoder, StreamModeCutsFramesAcrossLinesAndSkipsNoise)
{
    auto r = Run("--stream", "00 85 05 01\n07 00 00\nC1 32 FF 05 01 07 00 00 C1 32\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kAckText) + kAckText);
}

TEST_F(Decoder, SummaryGivesTheAckCodeAndTheListColumns)
{
    // intact ack; damaged checksum; unknown type 0x42; a link ack with code 9
    // is out of range but only the checksum and type tests apply to acks.
    auto r = Run("--summary", std::string(kAck) + "\n05 01 07 00 00 C1 33\n05 42 07 00 00 00 00\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string l1, l2, l3;
    std::getline(lines, l1);
    std::getline(lines, l2);
    std::getline(lines, l3);
    EXPECT_EQ(l1, "0\t\t\t\t");
    EXPECT_EQ(l2, "2\t\t\t\t");
    EXPECT_EQ(l3.substr(0, 2), "2\t");
}

TEST_F(Decoder, HelpAndCommandLineErrors)
{
    auto help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--summary"), std::string::npos);
    EXPECT_NE(help.out.find("--stream"), std::string::npos);
    EXPECT_NE(help.out.find("--document"), std::string::npos);
    EXPECT_EQ(Run("--bogus").status, 2);
    EXPECT_EQ(Run("--document").status, 2);
    auto doc = Run("--document '" + m_dir / "nothing.crv" + "'");
    EXPECT_EQ(doc.status, 2);
    EXPECT_EQ(doc.out, "");
    EXPECT_NE(doc.err, "");
}

} // namespace
