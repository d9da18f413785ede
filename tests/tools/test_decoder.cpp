// corvane-decode as a user runs it: input forms, output forms, errors and
// exit statuses.

#include "capture/CaptureFile.h"
#include "document/TrafficLog.h"
#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Decoder : public ::testing::Test {
protected:
    std::string File(const std::string& name, const std::string& text) { return m_dir.File(name, text); }

    // Runs the tool through the shell with stdin always redirected from a file, empty by default,
    // so a run without input sees end of file instead of waiting on a terminal. The arguments go
    // to the shell as they stand, so a test must put its own quotes around paths.
    CommandResult Run(const std::string& args, const std::string& stdinText = "")
    {
        std::string in = File("stdin.txt", stdinText);
        return RunCommand(std::string(CORVANE_BIN_DIR) + "/corvane-decode " + args + " <'" + in + "'", m_dir);
    }

    TempDir m_dir;
};

// Seven bytes: start 05, type 01, the length 7 in two bytes, status code 0 and a two-byte
// checksum. Ending in 33 instead of 32 makes the checksum wrong.
const char kAck[] = "05 01 07 00 00 C1 32";
// The hex dump keeps a space after its last byte, and an empty line closes each packet; both count
// in the exact comparisons below.
const char kAckText[] = "05 01 07 00 00 C1 32 \nLink Level Acknowledgment\nstatus_code : 0\n\n";

TEST_F(Decoder, DecodesEachLineAsOnePacketSkippingBlanksAndComments)
{
    // The second packet is in lower case, without spaces and with a CR before the newline, yet its
    // dump must come out in the same spaced upper-case form as the first.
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
    // Line numbers start again at 1 for each file, and the good line between two bad ones in b.hex
    // is still decoded.
    EXPECT_EQ(r.err,
              "corvane-decode: " + a + ": line 2: not a sequence of hex bytes\n"
              "corvane-decode: " + b + ": line 1: not a sequence of hex bytes\n"
              "corvane-decode: " + b + ": line 3: not a sequence of hex bytes\n");
}

TEST_F(Decoder, UnreadableFileIsNamedAndGivesStatusTwoAfterTheOthersAreDecoded)
{
    std::string a = File("a.hex", std::string(kAck) + "\n");
    // The missing file comes first, so the two decoded packets, one from stdin (the "-") and one
    // from a.hex, show that the failure does not stop the run.
    auto r = Run("'" + m_dir / "missing.hex" + "' - '" + a + "'", std::string(kAck) + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing.hex"), std::string::npos);
    EXPECT_EQ(r.out, std::string(kAckText) + kAckText);
}

TEST_F(Decoder, StreamModeCutsFramesAcrossLinesAndSkipsNoise)
{
    // The first frame is spread over three lines. The 85 before it is a start byte too, as in the
    // packets sent to the SC, but it must not swallow the real frame that begins at the next byte.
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
    // Five tab-separated columns with only the ack code filled, hence four tabs.
    EXPECT_EQ(l1, "0\t\t\t\t");
    EXPECT_EQ(l2, "2\t\t\t\t");
    // The type 0x42 is unknown, but its checksum 00 00 is wrong as well, and the checksum is
    // tested first: code 2. With a right checksum the same type gives 6, as a later test shows.
    EXPECT_EQ(l3.substr(0, 2), "2\t");
}

TEST_F(Decoder, HelpAndCommandLineErrors)
{
    auto help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(Run("-h").out, help.out);
    EXPECT_NE(help.out.find("--pcap"), std::string::npos);
    EXPECT_NE(help.out.find("--log"), std::string::npos);
    EXPECT_NE(help.out.find("--header"), std::string::npos);
    auto version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("corvane-decode ", 0), 0u) << version.out;
    // Two input forms at once are refused, and so is --header without --summary; command line
    // errors share status 2 with unreadable files.
    EXPECT_EQ(Run("--stream --pcap x").status, 2);
    EXPECT_EQ(Run("--pcap --log x").status, 2);
    EXPECT_EQ(Run("--header").status, 2);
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

// The bytes of a packet of the type with this payload and a right checksum.
std::vector<uint8_t> Built(uint8_t type, std::vector<uint8_t> payload)
{
    // The 7 added to the payload size are the five bytes before the payload and the two of the
    // checksum, so an empty payload gives a 7-byte packet.
    CPkt p(0x05, type, static_cast<uint32_t>(payload.size() + 7), payload.data());
    // Must follow the last change to the bytes, or the packet fails the checksum test before the
    // test it was built for.
    p.SetChecksum();
    return std::vector<uint8_t>(p.GetData(0), p.GetData(0) + p.GetLength());
}

// Writes bytes as the tool dumps them, with a space after the last one too, so the result serves
// both as input and as the expected first line.
std::string HexText(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t b : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", b);
        text += pair;
    }
    return text;
}

TEST_F(Decoder, EveryHexFormOfAPacketReadsAlike)
{
    // The byte order mark is a literal of its own because a hex escape takes in every hex digit
    // that follows it; joined, \xBF would run on into the 05.
    const char* forms[] = {
        "05 01 07 00 00 C1 32",
        "0501070000c132",
        "0x05 0x01 0x07 0x00 0x00 0xC1 0x32",
        "0x0501070000C132",
        "05:01:07:00:00:c1:32",
        "05,01,07,00,00,C1,32",
        "0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32,",
        "\xEF\xBB\xBF" "05 01 07 00 00 C1 32",
        "05 01 07 00 00 C1 32   # the SC's acknowledgment",
        "\t05 01 07 00 00 C1 32\r",
    };
    for (const char* form : forms) {
        auto r = Run("", std::string(form) + "\n");
        EXPECT_EQ(r.status, 0) << form << "\n" << r.err;
        EXPECT_EQ(r.out, kAckText) << form;
    }
}

TEST_F(Decoder, LinesThatAreNoHexSequenceAreNamedByFileAndLine)
{
    // Digits do not pair up across a space ("0 5"), an odd digit is not padded ("051"), and a
    // prefix needs digits of its own ("0x"). One trailing comma is accepted in the test above, but
    // commas alone are not a packet.
    const char* bad[] = {"0 5", "051", "zz", "05 0x", "0x", "05 01 g7", ",,", "05;01", "0x0x05"};
    for (const char* line : bad) {
        auto r = Run("", std::string(kAck) + "\n" + line + "\n");
        EXPECT_EQ(r.status, 1) << line;
        EXPECT_EQ(r.out, kAckText) << line;
        EXPECT_EQ(r.err, "corvane-decode: -: line 2: not a sequence of hex bytes\n") << line;
    }
}

TEST_F(Decoder, PacketsFailingTheLinkTestsSaySoAfterTheirHexDumpInEveryOutputButTheSummary)
{
    std::vector<uint8_t> badChecksum = {0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x33};
    std::vector<uint8_t> unknownType = Built(0x42, {});
    std::vector<uint8_t> ackCodeNine;
    {
        CPkt p(0x05, 0x01, 7);
        // Byte 4 holds an acknowledgment's status code. It is set before the checksum is computed,
        // so 9 is the only odd thing about this packet, and it still passes the link tests.
        p.SetByte(4, 9);
        p.SetChecksum();
        ackCodeNine.assign(p.GetData(0), p.GetData(0) + 7);
    }
    // Status: state 10 is out of range; a Status one byte longer than its
    // gateway count asks for is ill-formed; a bad checksum is found first.
    std::vector<uint8_t> status(15, 0);  // 22 bytes with no gateways
    std::vector<uint8_t> badState = status;
    badState[0] = 10;
    std::vector<uint8_t> longStatus = status;
    longStatus.push_back(0);
    // Wrong in two ways, to pin the order of the tests: the state is reported as an invalid
    // parameter (3) before the length as ill-formed (5).
    std::vector<uint8_t> badStateAndLength = badState;
    badStateAndLength.push_back(0);
    std::vector<uint8_t> broken = Built(0x05, badStateAndLength);
    // Inverting the last byte after Built has set a right checksum makes a mismatch certain.
    broken.back() ^= 0xFF;
    struct Case {
        std::vector<uint8_t> packet;
        const char* failure;  // nullptr: none
        char summaryCode;
    } cases[] = {
        {{0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32}, nullptr, '0'},
        {badChecksum, "Invalid checksum", '2'},
        {unknownType, "Unrecognized packet type", '6'},
        {ackCodeNine, nullptr, '0'},
        {Built(0x05, status), nullptr, '0'},
        {Built(0x05, badState), "Invalid parameter", '3'},
        {Built(0x05, longStatus), "Ill-formed", '5'},
        {Built(0x05, badStateAndLength), "Invalid parameter", '3'},
        {broken, "Invalid checksum", '2'},
    };
    // Each of the nine packets runs in five modes, once as it is and once with --summary, so this
    // test starts the tool 90 times.
    for (const Case& c : cases) {
        std::string hex = HexText(c.packet);
        std::string line = c.failure ? std::string("*** Link test failed: ") + c.failure + " ***\n" : "";
        for (const char* mode : {"", "--brief", "--hex", "--stream", "--brief --stream"}) {
            auto r = Run(mode, hex + "\n");
            SCOPED_TRACE(hex + " " + mode);
            // A packet that fails a link test is still decoded and leaves the status 0; only a
            // line that cannot be read as hex gives 1.
            EXPECT_EQ(r.status, 0) << r.err;
            // The hex dump line, then the failure, then the rest as without it.
            std::string dump = hex + "\n";
            // ASSERT rather than EXPECT, since the substr at dump.size() below throws if the
            // output is shorter than the dump.
            ASSERT_EQ(r.out.substr(0, dump.size()), dump);
            EXPECT_EQ(r.out.substr(dump.size(), line.size()), line);
            auto plain = Run(std::string(mode) + " --summary", hex + "\n");
            EXPECT_EQ(plain.out.substr(0, 2), std::string(1, c.summaryCode) + "\t");
            // With no failure expected, the comparison above is between two empty strings and
            // proves nothing, so the text is searched for here.
            if (!c.failure) {
                EXPECT_EQ(r.out.find("*** Link test failed"), std::string::npos);
            }
        }
    }
}

TEST_F(Decoder, CapturesDecodeWithTheTimeAndDirectionOfEachPacket)
{
    std::vector<CaptureRecord> records(2);
    records[0].seconds = 1700000000;  // 2023-11-14T22:13:20Z
    // Printed as six digits, .000250, so a loss of the leading zeros would show.
    records[0].micros = 250;
    records[0].direction = kFromSc;
    records[0].packet = {0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32};
    records[1].seconds = 1700000001;
    records[1].direction = kToSc;
    records[1].packet = {0x85, 0x01, 0x07, 0x00, 0x00, 0xC1, 0xB2};
    std::string error;
    std::string path = m_dir / "capture.pcap";
    ASSERT_TRUE(WriteCaptureFile(path, records, error)) << error;

    auto r = Run("--pcap '" + path + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2023-11-14T22:13:20.000250Z <-\n" + std::string(kAckText) +
                         "2023-11-14T22:13:21.000000Z ->\n85 01 07 00 00 C1 B2 \n"
                         "Link Level Acknowledgment\nstatus_code : 0\n\n");

    auto summary = Run("--pcap --summary --header '" + path + "'");
    EXPECT_EQ(summary.status, 0) << summary.err;
    EXPECT_EQ(summary.out,
              "time\tdirection\tack_code\tmha_ref_num\ttype\taddress\tsubject\n"
              "2023-11-14T22:13:20.000250Z\t<-\t0\t\t\t\t\n"
              "2023-11-14T22:13:21.000000Z\t->\t0\t\t\t\t\n");
    // Hex input carries no time or direction, so both the header and the rows leave those two
    // columns out.
    auto plain = Run("--summary --header", std::string(kAck) + "\n");
    EXPECT_EQ(plain.out, "ack_code\tmha_ref_num\ttype\taddress\tsubject\n0\t\t\t\t\n");
}

TEST_F(Decoder, CaptureErrorsNameTheFile)
{
    std::vector<CaptureRecord> records(3);
    records[0].packet = {0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32};
    // A direction that is neither to nor from the SC. The message counts records from 1, so index
    // 1 is record 2, and the status is 1 as for a bad hex line.
    records[1].direction = 7;
    records[1].packet = records[0].packet;
    records[2].packet = records[0].packet;
    std::string error;
    std::string path = m_dir / "odd.pcap";
    ASSERT_TRUE(WriteCaptureFile(path, records, error)) << error;
    auto odd = Run("--pcap '" + path + "'");
    EXPECT_EQ(odd.status, 1);
    EXPECT_EQ(odd.err, "corvane-decode: " + path + ": record 2: unknown direction 7\n");
    EXPECT_EQ(odd.out.find("unknown"), std::string::npos);

    std::string text = File("text.pcap", "05 01 07 00 00 C1 32\n");
    auto notCapture = Run("--pcap '" + text + "'");
    // A file that is no capture at all gives 2, as a missing one does, where a single odd record
    // gives 1.
    EXPECT_EQ(notCapture.status, 2);
    EXPECT_EQ(notCapture.err.rfind("corvane-decode: " + text + ": ", 0), 0u) << notCapture.err;
    auto missing = Run("--pcap '" + m_dir / "none.pcap" + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.pcap"), std::string::npos);
}

TEST_F(Decoder, TrafficLogsDecodeFromTheirHexLinesAndTheirTextIsChecked)
{
    auto ack = CreatePacket(7, std::vector<uint8_t>{0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32}.data(), 0x01);
    auto out = CreatePacket(7, std::vector<uint8_t>{0x85, 0x01, 0x07, 0x00, 0x00, 0xC1, 0xB2}.data(), 0x01);
    std::string first = FormatTrafficEntry(*ack, true, 0);
    std::string second = FormatTrafficEntry(*out, false, 0);
    std::string tampered = second;
    // Replaces 15 characters by 15, so only the digit differs and the hex line above it still says
    // 0.
    tampered.replace(tampered.find("status_code : 0"), 15, "status_code : 5");
    std::string log = first + "text the terminal showed\r\n" + second + tampered;
    std::string path = File("traffic.log", log);

    auto r = Run("--log '" + path + "'");
    EXPECT_EQ(r.status, 1);
    // The expected time is cut from the entry itself, characters 1 to 5 of a form such as
    // "[01:02]", so no fixed time is assumed.
    std::string time = first.substr(1, 5);
    std::string sentText = "85 01 07 00 00 C1 B2 \nLink Level Acknowledgment\nstatus_code : 0\n\n";
    // Three entries come out, the tampered one with status code 0: the output is decoded from the
    // hex line, not copied from the log's text. The terminal's line between the entries is dropped
    // without an error.
    EXPECT_EQ(r.out, time + " <-\n" + kAckText + time + " ->\n" + sentText + time + " ->\n" + sentText);
    // The tampered entry starts on line 12; its text on line 14.
    EXPECT_EQ(r.err, "corvane-decode: " + path + ": line 14: the entry's text is not its packet's decoding\n");

    auto summary = Run("--log --summary '" + path + "'");
    // The 6 characters after the time are a tab, the two of the arrow, a tab, the code 0 and a
    // tab.
    EXPECT_EQ(summary.out.substr(0, time.size() + 6), time + "\t<-\t0\t");

    std::string broken = File("broken.log", "[01:02]\r\n<- 05 01 zz\n");
    auto b = Run("--log '" + broken + "'");
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.err, "corvane-decode: " + broken + ": line 2: not a sequence of hex bytes\n");
    EXPECT_EQ(b.out, "");
}

} // namespace
