#include "packets/Formatters.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

void AppendV(std::string& out, const char* format, va_list args)
{
    char small[256];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    size_t old = out.size();
    out.resize(old + static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[old], static_cast<size_t>(n) + 1, format, args);
    out.resize(old + static_cast<size_t>(n));
}

} // namespace

std::string StrPrintf(const char* format, ...)
{
    std::string out;
    va_list args;
    va_start(args, format);
    AppendV(out, format, args);
    va_end(args);
    return out;
}

void AppendPrintf(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendV(out, format, args);
    va_end(args);
}

void AppendHex(std::string& out, const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    size_t old = out.size();
    out.resize(old + count * 3 + 1);
    char* p = out.data() + old;
    for (size_t i = 0; i < count; ++i) {
        *p++ = digits[bytes[i] >> 4];
        *p++ = digits[bytes[i] & 0x0F];
        *p++ = ' ';
    }
    *p = '\n';
}

std::string FormatHex(const uint8_t* bytes, size_t count)
{
    std::string out;
    AppendHex(out, bytes, count);
    return out;
}

void AppendChars(std::string& out, const uint8_t* bytes, size_t count)
{
    size_t i = 0;
    while (i < count) {
        if (bytes[i] == 0) {
            out += "<NULL>";
            ++i;
            continue;
        }
        const void* nul = std::memchr(bytes + i, 0, count - i);
        size_t end = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes) : count;
        out.append(reinterpret_cast<const char*>(bytes + i), end - i);
        i = end;
    }
}

std::string FormatText(const uint8_t* bytes, size_t count)
{
    std::string out;
    out.reserve(count + 1);
    AppendChars(out, bytes, count);
    out += '\n';
    return out;
}

std::string FormatUserData(bool hex, const uint8_t* bytes, size_t count)
{
    return hex ? FormatHex(bytes, count) : FormatText(bytes, count);
}

std::string FormatIndicator(int n)
{
    return StrPrintf("Indicator %d", n);
}
