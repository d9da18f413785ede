#pragma once
// What the document does with an SC answer once the parameter cache has
// read it (CScParamCache::HandleAnswer), and the text it hands the cache.

#include <string_view>

class CPkt;

struct ScAnswerActions {
    // The text was a version banner; nothing else was read from it.
    bool isBanner = false;
    // Show kVersionWarningText (OK button, no icon): a banner arrived while
    // the SC is known to run ROM X2C1.
    bool showVersionWarning = false;
    // The SC has two serial ports: switch the link to numbered mode (the
    // link does so once per connection; further calls change nothing).
    bool enableSequencing = false;
};

extern const char kVersionWarningText[];

// The text of a received (Q)Function Command: the payload bytes from offset
// 5 up to the two checksum bytes, ending early at a NUL byte. Empty for a
// packet shorter than its envelope. The view points into the packet.
std::string_view ScAnswerText(const CPkt& pkt);
