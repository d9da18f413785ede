#pragma once
// Text formatters shared by the packet renderings.

#include <cstddef>
#include <cstdint>
#include <string>

// printf into a std::string, with exactly C's printf semantics.
std::string StrPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, appending to out.
void AppendPrintf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Each byte as "%02X " (two upper-case digits and a space), then one "\n".
std::string FormatHex(const uint8_t* bytes, size_t count);
// The same, appending to out.
void AppendHex(std::string& out, const uint8_t* bytes, size_t count);

// The bytes as characters; a NUL byte shows as "<NULL>". No newline is added.
// This is how every text field of every packet shows a NUL byte.
void AppendChars(std::string& out, const uint8_t* bytes, size_t count);

// AppendChars of the bytes, then one "\n".
std::string FormatText(const uint8_t* bytes, size_t count);

// The same, appending to out.
void AppendText(std::string& out, const uint8_t* bytes, size_t count);

// FormatHex when hex is true, FormatText otherwise.
std::string FormatUserData(bool hex, const uint8_t* bytes, size_t count);
// The same, appending to out.
void AppendUserData(std::string& out, bool hex, const uint8_t* bytes, size_t count);

// "Indicator " and n in decimal, no newline.
std::string FormatIndicator(int n);
