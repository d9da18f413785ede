#pragma once
// Captures of the SC's serial line as pcap files, written and read through
// libpcap. Link type USER0 (147); each record is one packet: a direction byte
// (0 from the SC, 1 to the SC) followed by the packet's bytes, with the time
// it arrived or was sent. docs/CAPTURE.md describes the format for other
// tools.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int kCaptureLinkType = 147;  // DLT_USER0
constexpr uint8_t kFromSc = 0;
constexpr uint8_t kToSc = 1;

struct CaptureRecord {
    int64_t seconds = 0;  // since 1970-01-01 00:00 UTC
    uint32_t micros = 0;  // 0 ... 999999
    uint8_t direction = kFromSc;
    std::vector<uint8_t> packet;  // the packet's bytes, start byte to check1
};

// The capture file's bytes (a pcap file with microsecond times), in record
// order. False with *error set when libpcap could not make it.
bool FormatCapture(const std::vector<CaptureRecord>& records, std::string& bytes, std::string& error);

// Writes the records to path whole or not at all. False with *error set.
bool WriteCaptureFile(const std::string& path, const std::vector<CaptureRecord>& records,
                      std::string& error);

// What reading a record found wrong; the record is still handed on when it
// holds a direction byte.
struct CaptureProblem {
    long record = 0;  // counting from 1
    std::string text;
};

// Reads a pcap or pcapng capture of link type USER0, calling onRecord for each
// record in file order and onProblem for a record that is not as described
// (empty, cut short when captured, an unknown direction). False with *error
// set when the file cannot be opened or is of another link type, or when it
// breaks off in the middle (the records before that were handed on).
bool ReadCaptureFile(const std::string& path, const std::function<void(const CaptureRecord&)>& onRecord,
                     const std::function<void(const CaptureProblem&)>& onProblem, std::string& error);
