/*
 * Builds setting texts in layers: the typed builders turn numbers into a value, FormatParam makes
 * the S name, and FormatSetting joins both and ends the line. Since they all end in FormatSetting,
 * the cut at a NUL and the CR LF apply to every setting.
 */
#include "params/SettingBuilders.h"

#include "packets/Formatters.h"
#include "params/TextPrimitives.h"

namespace {

std::string_view UpToNul(std::string_view s)
{
    // Without a NUL, find gives npos and substr keeps the whole text.
    return s.substr(0, s.find('\0'));
}

} // namespace

std::string FormatSetting(std::string_view name, std::string_view value)
{
    std::string text = "QZ";
    text += UpToNul(name);
    text += '=';
    text += UpToNul(value);
    text += "\r\n";
    return text;
}

std::string FormatIndexedSetting(std::string_view name, int index, std::string_view text)
{
    std::string value = StrPrintf("%d,", index);
    value += UpToNul(text);
    return FormatSetting(name, value);
}

std::string FormatParam(int n, std::string_view text)
{
    return FormatSetting(StrPrintf("S%02d", n), text);
}

std::string FormatParamInt(int n, int32_t v)
{
    return FormatParam(n, StrPrintf("%d", v));
}

std::string FormatParamUnsigned(int n, uint32_t v)
{
    return FormatParam(n, StrPrintf("%u", v));
}

std::string FormatParamBool(int n, int32_t v)
{
    return FormatParamInt(n, BoolDigit(v));
}

std::string FormatParamIntPair(int n, int32_t a, int32_t b)
{
    return FormatParam(n, StrPrintf("%d,%d", a, b));
}

std::string FormatParamRealPair(int n, double a, double b)
{
    return FormatParam(n, StrPrintf("%.4f,%.4f", a, b));
}

std::string FormatBodyTypeSetting(uint8_t code)
{
    // The high nibble is written only beside 0 or 15: 0x2F gives QZS07=15,2, but 0x53 gives
    // QZS07=3.
    int b = code & 0x0F;
    if (b != 0 && b != 15)
        return FormatParamInt(7, b);
    return FormatParamIntPair(7, b, (code >> 4) & 0x0F);
}
