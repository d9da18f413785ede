// Captures as libpcap and Wireshark read them: the exported Receive Log and
// Send Log read back through libpcap, and the repository's dissector run by
// tshark over a capture of every packet kind, agreeing with corvane-decode on
// each packet's type name and checksum verdict.

#include "bench/MixedCapture.h"
#include "capture/CaptureFile.h"
#include "capture/LogsCapture.h"
#include "packets/PacketTypeTable.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <cstdlib>
#include <sys/stat.h>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CPkt> Packet(std::vector<uint8_t> bytes)
{
    return CreatePacket(static_cast<uint32_t>(bytes.size()), bytes.data(), bytes.size() > 1 ? bytes[1] : 0);
}

TEST(Capture, LogsExportInTimeOrderAndReadBackThroughLibpcap)
{
    PacketList receiveLog, sendLog;
    std::deque<CRcvLog> rcvRecords;
    std::deque<CSendLog> sendRecords;
    receiveLog.push_back(Packet({0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32}));
    rcvRecords.emplace_back(200u);
    receiveLog.push_back(Packet({0x05, 0x01, 0x07, 0x00, 0x01, 0xC2, 0x34}));
    rcvRecords.emplace_back(300u);
    sendLog.push_back(Packet({0x85, 0x01, 0x07, 0x00, 0x00, 0xC1, 0xB2}));
    sendRecords.emplace_back(7, 0);
    sendRecords.back().m_time = 200;  // as the first arrival: after it
    sendLog.push_back(Packet({0x85, 0x42, 0x07, 0x00, 0x00, 0x00, 0x00}));
    sendRecords.emplace_back(8, 0);
    sendRecords.back().m_time = 100;

    TempDir dir;
    std::string path = dir / "logs.pcap";
    std::string error;
    std::vector<CaptureRecord> records = LogsAsCapture(receiveLog, rcvRecords, sendLog, sendRecords);
    ASSERT_TRUE(WriteCaptureFile(path, records, error)) << error;

    // Straight through libpcap, as any tool reads it.
    char message[PCAP_ERRBUF_SIZE];
    pcap_t* in = pcap_open_offline(path.c_str(), message);
    ASSERT_NE(in, nullptr) << message;
    EXPECT_EQ(pcap_datalink(in), DLT_USER0);
    struct Expected {
        long seconds;
        std::vector<uint8_t> data;
    } expected[] = {
        {100, {1, 0x85, 0x42, 0x07, 0x00, 0x00, 0x00, 0x00}},
        {200, {0, 0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32}},
        {200, {1, 0x85, 0x01, 0x07, 0x00, 0x00, 0xC1, 0xB2}},
        {300, {0, 0x05, 0x01, 0x07, 0x00, 0x01, 0xC2, 0x34}},
    };
    for (const Expected& e : expected) {
        pcap_pkthdr* header = nullptr;
        const u_char* data = nullptr;
        ASSERT_EQ(pcap_next_ex(in, &header, &data), 1);
        EXPECT_EQ(header->ts.tv_sec, e.seconds);
        EXPECT_EQ(header->ts.tv_usec, 0);
        EXPECT_EQ(std::vector<uint8_t>(data, data + header->caplen), e.data);
        EXPECT_EQ(header->len, header->caplen);
    }
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    EXPECT_EQ(pcap_next_ex(in, &header, &data), PCAP_ERROR_BREAK);
    pcap_close(in);

    // And through our own reader.
    std::vector<CaptureRecord> back;
    ASSERT_TRUE(ReadCaptureFile(path, [&](const CaptureRecord& r) { back.push_back(r); },
                                [&](const CaptureProblem& p) { ADD_FAILURE() << p.text; }, error))
        << error;
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[2].direction, kToSc);
    EXPECT_EQ(back[2].packet, std::vector<uint8_t>(expected[2].data.begin() + 1, expected[2].data.end()));
}

TEST(Capture, AFailedWriteLeavesTheOldFileAndNoOther)
{
    TempDir dir;
    std::string error;
    EXPECT_FALSE(WriteCaptureFile(dir / "missing-folder/x.pcap", {}, error));
    EXPECT_NE(error.find("missing-folder/x.pcap"), std::string::npos) << error;
    std::string old = dir.File("old.pcap", "old contents");
    ::mkdir((dir / "folder").c_str(), 0755);
    EXPECT_FALSE(WriteCaptureFile(dir / "folder", {}, error));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"folder", "old.pcap"}));
}

// Every packet kind, and packets that fail the tests: a bad checksum, an
// unknown type, one too short for its envelope.
std::vector<CaptureRecord> EveryKind()
{
    std::vector<CaptureRecord> records;
    auto add = [&](std::vector<uint8_t> packet, uint8_t direction) {
        CaptureRecord r;
        r.seconds = 1700000000 + static_cast<int64_t>(records.size());
        r.direction = direction;
        r.packet = std::move(packet);
        records.push_back(std::move(r));
    };
    for (auto& p : bench::MixedCapture())
        add(p, kFromSc);
    auto damaged = bench::MixedCapture()[5];
    damaged.back() ^= 0x5A;
    add(damaged, kFromSc);
    add(bench::Packet(0x42, {1, 2, 3}), kFromSc);
    add({0x05, 0x0C, 0x30}, kFromSc);
    add(bench::Packet(0x01, {}), kToSc);
    return records;
}

TEST(Capture, TheWiresharkDissectorAgreesWithTheDecoderOnEveryPacket)
{
    if (std::system("command -v tshark >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tshark is not installed (Debian package tshark)";
    TempDir dir;
    std::string path = dir / "every-kind.pcap";
    std::string error;
    std::vector<CaptureRecord> records = EveryKind();
    ASSERT_TRUE(WriteCaptureFile(path, records, error)) << error;

    // The decoder: each packet's type name line follows its hex dump and the
    // failure line, which says "Invalid checksum" when the checksum is wrong.
    auto decoded = RunCommand(std::string(CORVANE_BIN_DIR) + "/corvane-decode --pcap '" + path + "'", dir);
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    std::vector<std::string> decoderNames, decoderVerdicts;
    std::istringstream lines(decoded.out);
    // Each packet starts with its time line ("2023-11-14T22:13:20.000000Z <-"),
    // then comes its hex dump.
    std::regex timeLine("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{6}Z (<-|->)$");
    std::string line, dump;
    while (std::getline(lines, line)) {
        if (!std::regex_match(line, timeLine))
            continue;
        ASSERT_TRUE(std::getline(lines, dump) && std::getline(lines, line));
        std::string verdict = "Good";
        if (line.rfind("*** Link test failed: ", 0) == 0) {
            if (line == "*** Link test failed: Invalid checksum ***")
                verdict = "Bad";
            ASSERT_TRUE(std::getline(lines, line));
        }
        decoderNames.push_back(line);
        decoderVerdicts.push_back(verdict);
    }
    ASSERT_EQ(decoderNames.size(), records.size()) << decoded.out;

    // tshark runs as root in CI: Debian's Wireshark runs Lua scripts for root
    // too, and only warns on standard error.
    std::string dissector = std::string(CORVANE_SOURCE_DIR) + "/tools/wireshark/corvane.lua";
    auto shark = RunCommand("tshark -n -X 'lua_script:" + dissector + "' -r '" + path +
                                "' -T fields -E separator=/t -e corvane.type_name -e corvane.checksum.status",
                            dir);
    ASSERT_EQ(shark.status, 0) << shark.err;
    std::istringstream rows(shark.out);
    size_t i = 0;
    while (std::getline(rows, line)) {
        ASSERT_LT(i, records.size()) << shark.out;
        size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line << "\n" << shark.err;
        EXPECT_EQ(line.substr(0, tab), decoderNames[i]) << "packet " << i + 1;
        EXPECT_EQ(line.substr(tab + 1), decoderVerdicts[i]) << "packet " << i + 1;
        ++i;
    }
    EXPECT_EQ(i, records.size()) << shark.err;

    // The same capture as pcapng decodes alike.
    std::string pcapng = dir / "every-kind.pcapng";
    auto converted = RunCommand("tshark -n -r '" + path + "' -F pcapng -w '" + pcapng + "'", dir);
    ASSERT_EQ(converted.status, 0) << converted.err;
    auto fromPcapng = RunCommand(std::string(CORVANE_BIN_DIR) + "/corvane-decode --pcap '" + pcapng + "'", dir);
    EXPECT_EQ(fromPcapng.status, 0) << fromPcapng.err;
    EXPECT_EQ(fromPcapng.out, decoded.out);

    // The detail view holds the envelope and the fields.
    auto detail = RunCommand("tshark -n -X 'lua_script:" + dissector + "' -r '" + path + "' -V", dir);
    ASSERT_EQ(detail.status, 0) << detail.err;
    for (const char* text : {"Corvane SC serial interface", "Checksum status: Bad", "Type name: Status",
                             "status_code: No error (0)", "mha_ref_num:", "queued_ib_msgs:", "gwy_ref_num:"})
        EXPECT_NE(detail.out.find(text), std::string::npos) << text;
}

} // namespace
