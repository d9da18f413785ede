#pragma once
// corvane-decode: a command-line decoder of SC traffic.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DecoderOptions {
    bool brief = false;    // Describe without the header fields
    bool hex = false;      // user data and bodies as hex bytes
    bool summary = false;  // one line per packet: ack code, ref, kind, address, subject
    bool stream = false;   // the input is one byte stream through the frame assembler
};

class CPkt;

// The numbered-mode link acknowledgment the DTE would send for a received
// packet: 0 when every test passes, else the first failing test's code.
int LinkAckCodeFor(const CPkt& packet);

// The decoder's text for one packet in the chosen output form.
std::string RenderPacket(const CPkt& packet, const DecoderOptions& options);

// Parses one input line. Returns false when the line is not whole hex byte
// pairs; sets skip for a blank line or a comment line.
bool ParseHexLine(const char* line, size_t length, std::vector<uint8_t>& bytes, bool& skip);

// Decodes one input of hex lines to standard output as RunDecoder does for
// each FILE; false when it could not be read. badLine is set when a line was
// not a sequence of hex bytes.
bool DecodeInput(FILE* in, const DecoderOptions& options, bool& badLine);

int RunDecoder(int argc, char** argv);
