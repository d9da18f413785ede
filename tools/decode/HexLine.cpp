#include "tools/decode/HexLine.h"

namespace {

// The value of each hex digit, -1 for any other character.
struct HexDigits {
    signed char value[256];
    constexpr HexDigits() : value()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = -1;
        for (int c = '0'; c <= '9'; ++c)
            value[c] = static_cast<signed char>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c)
            value[c] = static_cast<signed char>(c - 'a' + 10);
        for (int c = 'A'; c <= 'F'; ++c)
            value[c] = static_cast<signed char>(c - 'A' + 10);
    }
};
constexpr HexDigits kHex;

int Hex(char c) { return kHex.value[static_cast<unsigned char>(c)]; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsSeparator(char c) { return IsBlank(c) || c == ':' || c == ','; }

} // namespace

bool ParseHexLine(const char* line, size_t length, std::vector<uint8_t>& bytes, bool& skip)
{
    bytes.clear();
    size_t i = 0;
    if (length >= 3 && static_cast<unsigned char>(line[0]) == 0xEF &&
        static_cast<unsigned char>(line[1]) == 0xBB && static_cast<unsigned char>(line[2]) == 0xBF)
        i = 3;
    size_t end = i;
    while (end < length && line[end] != '#')
        ++end;
    size_t first = i;
    while (first < end && IsBlank(line[first]))
        ++first;
    skip = first == end;
    if (skip)
        return true;
    while (i < end) {
        if (IsSeparator(line[i])) {
            ++i;
            continue;
        }
        // One group: an optional 0x, then one or more pairs of hex digits.
        if (line[i] == '0' && i + 1 < end && (line[i + 1] == 'x' || line[i + 1] == 'X'))
            i += 2;
        size_t pairs = 0;
        while (i < end && !IsSeparator(line[i])) {
            int hi = Hex(line[i]);
            int lo = i + 1 < end ? Hex(line[i + 1]) : -1;
            if (hi < 0 || lo < 0)
                return false;
            bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
            i += 2;
            ++pairs;
        }
        if (pairs == 0)
            return false;
    }
    return !bytes.empty();
}
