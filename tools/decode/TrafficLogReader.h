#pragma once
// Reading the desktop program's traffic log back (corvane-decode --log). An
// entry is a time line "[MM:SS]" (CR LF), then "<- " (from the SC) or "-> " (to
// the SC) before the packet's hex bytes, then the type name and the decoding
// the program wrote, then an empty line. The packet is taken from its hex
// bytes; the rest of the entry is compared with this decoder's own rendering
// of those bytes and a difference is reported. Lines outside entries (the
// text the terminal showed) are passed over.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TrafficLogEntry {
    long line = 0;       // of the time line, counting from 1
    std::string time;    // "MM:SS"
    uint8_t direction = 0;  // 0 from the SC, 1 to the SC
    std::vector<uint8_t> packet;
};

struct TrafficLogProblem {
    long line = 0;
    std::string text;
};

void ReadTrafficLog(std::string_view text, const std::function<void(const TrafficLogEntry&)>& onEntry,
                    const std::function<void(const TrafficLogProblem&)>& onProblem);
