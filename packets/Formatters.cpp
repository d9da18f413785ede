#include "packets/Formatters.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/types.h>

namespace {

// The conversions the packets' renderings use, written without the C
// library's printf (which costs most of the time of rendering a packet):
// %d %u %x %X %s %% with an optional 0 flag and a width up to 64, the z and
// l length modifiers on the integers, and %f with the + and 0 flags, a width
// and a precision. Anything else (other flags and conversions, infinities and
// NaNs) hands the whole format to vsnprintf.

// Collects the text in a small buffer and hands it to the string in few
// appends.
class Sink {
public:
    explicit Sink(std::string& out) : m_out(out) {}
    ~Sink() { Flush(); }
    void Put(const char* p, size_t n)
    {
        if (m_used + n > sizeof m_buffer) {
            Flush();
            if (n > sizeof m_buffer) {
                m_out.append(p, n);
                return;
            }
        }
        std::memcpy(m_buffer + m_used, p, n);
        m_used += n;
    }
    void Put(char c) { Put(&c, 1); }
    void Repeat(char c, size_t n)
    {
        while (n-- > 0)
            Put(c);
    }
    void Flush()
    {
        m_out.append(m_buffer, m_used);
        m_used = 0;
    }
    // Drops what is not yet handed over, and the string back to `size`.
    void Abandon(size_t size)
    {
        m_used = 0;
        m_out.resize(size);
    }

private:
    std::string& m_out;
    char m_buffer[512];
    size_t m_used = 0;
};

template <unsigned Base>
void AppendNumber(Sink& out, unsigned long long value, bool negative, bool upper, int width,
                  bool zeroPad)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[96];
    char* end = text + sizeof text;
    char* p = end;
    do {
        *--p = digits[value % Base];
        value /= Base;
    } while (value);
    int used = static_cast<int>(end - p) + (negative ? 1 : 0);
    int pad = width > used ? width - used : 0;
    if (zeroPad) {
        while (pad-- > 0)
            *--p = '0';
        if (negative)
            *--p = '-';
    } else {
        if (negative)
            *--p = '-';
        while (pad-- > 0)
            *--p = ' ';
    }
    out.Put(p, static_cast<size_t>(end - p));
}

// False, with out as it was, at the first conversion it does not write.
bool AppendFast(std::string& target, const char* f, va_list args)
{
    const size_t old = target.size();
    Sink out(target);
    while (*f) {
        const char* run = f;
        while (*f && *f != '%')
            ++f;
        out.Put(run, static_cast<size_t>(f - run));
        if (!*f)
            break;
        ++f;
        if (*f == '%') {
            out.Put('%');
            ++f;
            continue;
        }
        bool zeroPad = false;
        bool plus = false;
        for (;; ++f) {
            if (*f == '0')
                zeroPad = true;
            else if (*f == '+')
                plus = true;
            else
                break;
        }
        int width = 0;
        while (*f >= '0' && *f <= '9' && width <= 64)
            width = width * 10 + (*f++ - '0');
        int precision = -1;
        if (*f == '.') {
            ++f;
            precision = 0;
            while (*f >= '0' && *f <= '9' && precision <= 64)
                precision = precision * 10 + (*f++ - '0');
        }
        char length = 0;
        if (*f == 'z' || *f == 'l')
            length = *f++;
        char conversion = *f++;
        bool integer = conversion == 'd' || conversion == 'u' || conversion == 'x' || conversion == 'X';
        bool known = width <= 64 && precision <= 64 &&
                     ((integer && precision < 0 && !plus) || (conversion == 's' && length == 0 && precision < 0 && !plus) ||
                      (conversion == 'f' && length != 'z'));
        if (!known) {
            out.Abandon(old);
            return false;
        }
        if (conversion == 'f') {
            // std::to_chars writes what printf writes in the C locale.
            double v = va_arg(args, double);
            char text[400];
            char* p = text;
            if (plus && !std::signbit(v))
                *p++ = '+';
            auto result = std::to_chars(p, text + sizeof text, v, std::chars_format::fixed,
                                        precision < 0 ? 6 : precision);
            if (result.ec != std::errc() || !std::isfinite(v)) {
                out.Abandon(old);
                return false;
            }
            size_t size = static_cast<size_t>(result.ptr - text);
            if (size < static_cast<size_t>(width)) {
                size_t pad = static_cast<size_t>(width) - size;
                if (zeroPad) {
                    size_t sign = (text[0] == '-' || text[0] == '+') ? 1 : 0;
                    out.Put(text, sign);
                    out.Repeat('0', pad);
                    out.Put(text + sign, size - sign);
                    continue;
                }
                out.Repeat(' ', pad);
            }
            out.Put(text, size);
            continue;
        }
        if (conversion == 's') {
            const char* text = va_arg(args, const char*);
            if (!text)
                text = "(null)";
            size_t size = std::strlen(text);
            if (size < static_cast<size_t>(width))
                out.Repeat(' ', static_cast<size_t>(width) - size);
            out.Put(text, size);
            continue;
        }
        if (conversion == 'd') {
            long long v = length == 'z'   ? static_cast<long long>(va_arg(args, ssize_t))
                          : length == 'l' ? va_arg(args, long)
                                          : va_arg(args, int);
            unsigned long long magnitude =
                v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            AppendNumber<10>(out, magnitude, v < 0, false, width, zeroPad);
            continue;
        }
        unsigned long long v = length == 'z'   ? va_arg(args, size_t)
                               : length == 'l' ? va_arg(args, unsigned long)
                                               : va_arg(args, unsigned int);
        if (conversion == 'u')
            AppendNumber<10>(out, v, false, false, width, zeroPad);
        else
            AppendNumber<16>(out, v, false, conversion == 'X', width, zeroPad);
    }
    return true;
}

void AppendV(std::string& out, const char* format, va_list args)
{
    va_list fast;
    va_copy(fast, args);
    bool done = AppendFast(out, format, fast);
    va_end(fast);
    if (done)
        return;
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
