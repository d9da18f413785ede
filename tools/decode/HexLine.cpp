#include "tools/decode/HexLine.h"

#include <cstring>

namespace {

// Each character's class: its value for a hex digit, kSeparator for a blank,
// ':' or ',', kOther for anything else.
constexpr signed char kSeparator = 16;
constexpr signed char kOther = -1;
struct CharClasses {
    signed char value[256];
    constexpr CharClasses() : value()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = kOther;
        for (int c = '0'; c <= '9'; ++c)
            value[c] = static_cast<signed char>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c)
            value[c] = static_cast<signed char>(c - 'a' + 10);
        for (int c = 'A'; c <= 'F'; ++c)
            value[c] = static_cast<signed char>(c - 'A' + 10);
        for (char c : {' ', '\t', '\r', ':', ','})
            value[static_cast<unsigned char>(c)] = kSeparator;
    }
};
constexpr CharClasses kClasses;

// The byte every pair of hex digits stands for, indexed by the first
// character times 256 plus the second; kNotPair for any other two characters.
constexpr uint16_t kNotPair = 0x100;
struct PairValues {
    uint16_t value[256 * 256];
    constexpr PairValues() : value()
    {
        for (uint16_t& v : value)
            v = kNotPair;
        const char digits[] = "0123456789abcdefABCDEF";
        for (const char* hi = digits; *hi; ++hi)
            for (const char* lo = digits; *lo; ++lo)
                value[static_cast<unsigned char>(*hi) * 256 + static_cast<unsigned char>(*lo)] =
                    static_cast<uint16_t>(kClasses.value[static_cast<unsigned char>(*hi)] * 16 +
                                          kClasses.value[static_cast<unsigned char>(*lo)]);
    }
};
constexpr PairValues kPairs;

int Class(char c) { return kClasses.value[static_cast<unsigned char>(c)]; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsSeparator(char c) { return Class(c) == kSeparator; }
bool IsHex(int cls) { return cls >= 0 && cls < 16; }

} // namespace

bool ParseHexLine(const char* line, size_t length, std::vector<uint8_t>& bytes, bool& skip)
{
    bytes.clear();
    size_t i = 0;
    if (length >= 3 && static_cast<unsigned char>(line[0]) == 0xEF &&
        static_cast<unsigned char>(line[1]) == 0xBB && static_cast<unsigned char>(line[2]) == 0xBF)
        i = 3;
    const void* comment = std::memchr(line + i, '#', length - i);
    size_t end = comment ? static_cast<size_t>(static_cast<const char*>(comment) - line) : length;
    size_t first = i;
    while (first < end && IsBlank(line[first]))
        ++first;
    skip = first == end;
    if (skip)
        return true;
    // At most one byte for every two characters: written in place, then cut
    // to what was read.
    bytes.resize((end - i) / 2 + 1);
    uint8_t* out = bytes.data();
    // The usual form first: "05 01 07 ..." as the dumps write it.
    while (i + 2 < end) {
        unsigned pair = static_cast<unsigned char>(line[i]) << 8 | static_cast<unsigned char>(line[i + 1]);
        uint16_t value = kPairs.value[pair];
        if (value == kNotPair || line[i + 2] != ' ')
            break;
        *out++ = static_cast<uint8_t>(value);
        i += 3;
    }
    while (i < end) {
        if (IsSeparator(line[i])) {
            ++i;
            continue;
        }
        // One group: an optional 0x, then one or more pairs of hex digits.
        if (line[i] == '0' && i + 1 < end && (line[i + 1] == 'x' || line[i + 1] == 'X'))
            i += 2;
        const uint8_t* groupStart = out;
        while (i < end && !IsSeparator(line[i])) {
            int hi = Class(line[i]);
            int lo = i + 1 < end ? Class(line[i + 1]) : kOther;
            if (!IsHex(hi) || !IsHex(lo)) {
                bytes.resize(static_cast<size_t>(out - bytes.data()));
                return false;
            }
            *out++ = static_cast<uint8_t>(hi * 16 + lo);
            i += 2;
        }
        if (out == groupStart) {
            bytes.resize(static_cast<size_t>(out - bytes.data()));
            return false;
        }
    }
    bytes.resize(static_cast<size_t>(out - bytes.data()));
    return !bytes.empty();
}
