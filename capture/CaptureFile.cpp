/*
 * Turns capture records into the bytes of a pcap file and back, leaving the file format to
 * libpcap. Writing composes the whole capture in memory first and passes only finished bytes to
 * WriteExportFile, so a failure in libpcap never reaches the path. Reading goes the other way one
 * record at a time, handing each to a callback instead of collecting them. On both sides the first
 * byte of a record's data is the direction and the rest is the packet.
 */
#include "capture/CaptureFile.h"

#include "document/ExportFile.h"

#include <pcap/pcap.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Larger than any packet: the length field is 16 bits, plus the direction byte.
constexpr int kSnapLength = 65536 + 1;

struct PcapCloser {
    void operator()(pcap_t* p) const { pcap_close(p); }
};
using PcapHandle = std::unique_ptr<pcap_t, PcapCloser>;

} // namespace

bool FormatCapture(const std::vector<CaptureRecord>& records, std::string& bytes, std::string& error)
{
    // A dead handle has no device or file behind it; it supplies the link type, snap length and
    // time precision for the file header.
    PcapHandle dead(pcap_open_dead_with_tstamp_precision(kCaptureLinkType, kSnapLength,
                                                          PCAP_TSTAMP_PRECISION_MICRO));
    if (!dead) {
        error = "libpcap cannot make a capture";
        return false;
    }
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    if (!memory) {
        error = "out of memory";
        return false;
    }
    pcap_dumper_t* dumper = pcap_dump_fopen(dead.get(), memory);
    if (!dumper) {
        error = pcap_geterr(dead.get());
        // Without a dumper nobody else closes the stream, so it is closed here, and its buffer
        // freed after it.
        std::fclose(memory);
        std::free(buffer);
        return false;
    }
    std::vector<uint8_t> data;
    for (const CaptureRecord& r : records) {
        data.clear();
        data.push_back(r.direction);
        data.insert(data.end(), r.packet.begin(), r.packet.end());
        pcap_pkthdr header{};
        header.ts.tv_sec = static_cast<time_t>(r.seconds);
        header.ts.tv_usec = static_cast<suseconds_t>(r.micros % 1000000);
        // The direction byte counts: a packet of 10 bytes is recorded with both lengths 11. They
        // are equal because nothing is cut.
        header.caplen = header.len = static_cast<bpf_u_int32>(data.size());
        pcap_dump(reinterpret_cast<u_char*>(dumper), &header, data.data());
    }
    // Asked before the close, which returns no result and takes the stream with it.
    bool ok = pcap_dump_flush(dumper) == 0 && !std::ferror(memory);
    pcap_dump_close(dumper);  // closes the stream, which sets buffer and size
    if (ok)
        bytes.assign(buffer, size);
    else
        error = "cannot write the capture in memory";
    // The buffer of open_memstream belongs to the caller, whether or not the writing succeeded.
    std::free(buffer);
    return ok;
}

bool WriteCaptureFile(const std::string& path, const std::vector<CaptureRecord>& records,
                      std::string& error)
{
    std::string bytes;
    if (!FormatCapture(records, bytes, error)) {
        error = "Cannot write \"" + path + "\": " + error;
        return false;
    }
    return WriteExportFile(path, bytes, error);
}

bool ReadCaptureFile(const std::string& path, const std::function<void(const CaptureRecord&)>& onRecord,
                     const std::function<void(const CaptureProblem&)>& onProblem, std::string& error)
{
    char message[PCAP_ERRBUF_SIZE] = "";
    PcapHandle in(pcap_open_offline_with_tstamp_precision(path.c_str(), PCAP_TSTAMP_PRECISION_MICRO,
                                                           message));
    if (!in) {
        error = message;
        return false;
    }
    int linkType = pcap_datalink(in.get());
    if (linkType != kCaptureLinkType) {
        error = "not a capture of the SC's serial line (link type " + std::to_string(linkType) +
                ", not " + std::to_string(kCaptureLinkType) + ")";
        return false;
    }
    // One record is reused for the whole file, so onRecord must copy what it wants to keep after
    // it returns.
    CaptureRecord record;
    long number = 0;
    for (;;) {
        pcap_pkthdr* header = nullptr;
        const u_char* data = nullptr;
        int rc = pcap_next_ex(in.get(), &header, &data);
        if (rc == PCAP_ERROR_BREAK)
            return true;  // the end of the file
        if (rc != 1) {
            error = pcap_geterr(in.get());
            return false;
        }
        // Counted before the checks, so that a problem names the record's place in the file, empty
        // records included.
        ++number;
        // The direction byte is read below without a further check, so a record without bytes must
        // stop here.
        if (header->caplen == 0) {
            onProblem({number, "an empty record"});
            continue;
        }
        if (header->caplen < header->len)
            onProblem({number, "the packet was cut short when captured (" + std::to_string(header->caplen) +
                                   " of " + std::to_string(header->len) + " bytes)"});
        if (data[0] != kFromSc && data[0] != kToSc)
            onProblem({number, "unknown direction " + std::to_string(data[0])});
        record.seconds = header->ts.tv_sec;
        record.micros = static_cast<uint32_t>(header->ts.tv_usec);
        record.direction = data[0];
        // A record cut to 5 of 11 bytes gives its direction and 4 packet bytes; one holding only
        // the direction gives an empty packet.
        record.packet.assign(data + 1, data + header->caplen);
        onRecord(record);
    }
}
