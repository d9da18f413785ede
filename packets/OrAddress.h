#pragma once
// O/R addresses: their lengths and their text.
//
// An address field is a sequence of addresses packed back to back. Each
// address is either an O/R indicator, one byte whose high nibble is the
// terminal (0x0, 0x8 or 0x9) and whose low nibble is the indicator number, or
// an O/R address string: characters followed by one terminal byte, exactly
// 0x00 (primary recipient), 0x80 (blind copy) or 0x90 (copied recipient).
//
// Every function here works on `field`, the bytes it may read: an address
// that runs past its end ends there. A packet passes its bytes up to the
// first checksum byte, or only its address field; a composer may pass the
// recipient bytes it has encoded. Positions are indexes into `field`.

#include <cstdint>
#include <span>
#include <string>

// The length of the address at pos: 0 at or past the end of the field, 1 for
// an indicator, otherwise the characters and the terminal (or up to the end
// of the field when no terminal comes first).
uint32_t GetAddressLength(std::span<const uint8_t> field, uint32_t pos);

// The text of the address of `length` bytes at pos; advances pos past it.
// Recipients carry their class ("(primary) ", "(blind) ", "(copied) ");
// in originator mode the class is left out and indicator 0 is "Unknown".
// valid is false for a length of 0 and for an undefined terminal, both of
// which are reported in the text.
std::string FormatAddress(std::span<const uint8_t> field, uint32_t& pos, uint32_t length,
                          bool originator, bool& valid);
// The same, appending to out.
void AppendAddress(std::string& out, std::span<const uint8_t> field, uint32_t& pos, uint32_t length,
                   bool originator, bool& valid);

// The originator: the first of the count addresses at offset, or "(No Data)".
std::string FormatOriginator(std::span<const uint8_t> field, uint32_t offset, uint32_t count);
// The same, appending to out.
void AppendOriginator(std::string& out, std::span<const uint8_t> field, uint32_t offset,
                      uint32_t count);

// The recipients among the count addresses at offset, joined by ", ". With
// an originator the first address is skipped. The list stops after the first
// invalid address.
std::string FormatRecipients(std::span<const uint8_t> field, uint32_t offset, uint32_t count,
                             bool hasOriginator);
// The same, appending to out.
void AppendRecipients(std::string& out, std::span<const uint8_t> field, uint32_t offset,
                      uint32_t count, bool hasOriginator);
