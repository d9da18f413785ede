#pragma once
// One line of corvane-decode's hex input: the bytes of one packet (or, with
// --stream, of the byte stream) as pairs of hex digits. Pairs may run
// together or be set apart by blanks, ':' or ','; a group of pairs may carry a
// 0x prefix; a UTF-8 byte-order mark at the start and a '#' comment at the end
// are passed over.

#include <cstddef>
#include <cstdint>
#include <vector>

// False when the line is not such a sequence (bytes then holds what was read
// before the fault). skip is set for a line with no bytes to read: blank, or
// a comment alone.
bool ParseHexLine(const char* line, size_t length, std::vector<uint8_t>& bytes, bool& skip);
