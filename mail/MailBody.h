#pragma once
// The body of a message or GlobalGram, from the dialog's edit text or from a
// file the user chose, with the messages the user sees on the way.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CDocumentUi;

// Fills buffer with at most limit bytes (limit is bounded by the buffer's
// size) and sets length; true on success. The buffer is zeroed first.
//
// - Text and a file both given: "Error: Edit and File are selected", false.
// - A file: read byte for byte. One that cannot be opened or read gives
//   "Can't Open %s" with the reason in parentheses, and false; anything but
//   a regular file (a FIFO, a device, a folder) is refused without waiting. One longer than the limit asks "Send first %d
//   bytes of %s" (OK: its first limit bytes; Cancel: false).
// - Text: taken as typed, each line break as the two bytes CR LF (a line
//   feed alone becomes CR LF). Longer than the limit asks "Send first %d
//   bytes" (OK: its first limit bytes; Cancel: false).
// - Neither: true with length 0.
// On false the buffer is zeroed and length is 0.
bool LoadMailBody(CDocumentUi& ui, std::string_view text, const std::string& path, uint32_t limit,
                  std::span<uint8_t> buffer, uint32_t& length);

// The edit text with every line break as CR LF.
std::string WithCrLfLineBreaks(std::string_view text);
