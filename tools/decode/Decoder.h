#pragma once
// corvane-decode: a command-line decoder of SC traffic.

#include "tools/decode/HexLine.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DecoderOptions {
    bool brief = false;    // Describe without the header fields
    bool hex = false;      // user data and bodies as hex bytes
    bool summary = false;  // one line per packet: ack code, ref, kind, address, subject
    bool stream = false;   // the input is one byte stream through the frame assembler
    bool header = false;   // --summary: a first line naming the columns
};

class CPkt;

// Where a packet came from, when the input says: its time and direction
// (--pcap, --log).
struct PacketOrigin {
    std::string time;       // as the input gives it: ISO 8601 UTC, or the traffic log's "MM:SS"
    uint8_t direction = 0;  // 0 from the SC, 1 to the SC
};

// The numbered-mode link acknowledgment the DTE would send for a received
// packet: 0 when every test passes, else the first failing test's code.
int LinkAckCodeFor(const CPkt& packet);

// Appends the decoder's text for one packet in the chosen output form; origin
// (or null) adds the time and direction.
void AppendPacket(std::string& out, const CPkt& packet, const DecoderOptions& options,
                  const PacketOrigin* origin = nullptr);
std::string RenderPacket(const CPkt& packet, const DecoderOptions& options);

// Decodes one input of hex lines (or, with --stream, of the byte stream) to
// standard output as RunDecoder does for each FILE; false when it could not
// be read. badLine is set when a line was not a sequence of hex bytes.
bool DecodeInput(FILE* in, const DecoderOptions& options, bool& badLine);

int RunDecoder(int argc, char** argv);
