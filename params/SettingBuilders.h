#pragma once
// The texts of the settings the program sends to the SC. Each builder
// returns the setting text "QZ" + name + "=" + value + CR LF; the document
// sends it as a (Q)Function Command built with the "$"-prefix constructor,
// so it goes out as $QZS37=1 CR LF.
//
// Building or sending a setting never changes the parameter cache: a new
// value gets into the cache only when the SC's own answer carries it.

#include <cstdint>
#include <string>
#include <string_view>

// "QZ%s=%s\r\n" of name and value (each taken up to a NUL byte, as "%s" would).
std::string FormatSetting(std::string_view name, std::string_view value);
// FormatSetting (name, "%d,%s" of index and text): the appointed times
// (B01, index 1 ... 6) and the digital I/O triggers (A05/B05, index 0 ... 1).
std::string FormatIndexedSetting(std::string_view name, int index, std::string_view text);
// FormatSetting ("S%02d" of n, text).
std::string FormatParam(int n, std::string_view text);
// FormatParam (n, "%d" of v).
std::string FormatParamInt(int n, int32_t v);
// FormatParam (n, "%u" of v): the pin code, S50.
std::string FormatParamUnsigned(int n, uint32_t v);
// FormatParamInt (n, BoolDigit (v)): "1" only when v equals 1.
std::string FormatParamBool(int n, int32_t v);
// FormatParam (n, "%d,%d" of a and b).
std::string FormatParamIntPair(int n, int32_t a, int32_t b);
// FormatParam (n, "%.4f,%.4f" of a and b).
std::string FormatParamRealPair(int n, double a, double b);
// The default message body type, S07: b = code AND 0x0F; when b is neither
// 0 nor 15, FormatParamInt (7, b), otherwise FormatParamIntPair (7, b, high
// nibble). 0x50 gives QZS07=0,5, 0x20 gives QZS07=0,2 and 14 gives QZS07=14.
std::string FormatBodyTypeSetting(uint8_t code);
