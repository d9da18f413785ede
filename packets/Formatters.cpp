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
        // Most pieces are a few characters: copied here rather than through
        // a call.
        char* d = m_buffer + m_used;
        if (n <= 8) {
            for (size_t i = 0; i < n; ++i)
                d[i] = p[i];
        } else {
            std::memcpy(d, p, n);
        }
        m_used += n;
    }
    void Put(char c)
    {
        if (m_used == sizeof m_buffer)
            Flush();
        m_buffer[m_used++] = c;
    }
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
    // The usual cases, written straight: a decimal below 100 in a width of
    // at most 2, and a byte as two hex digits.
    if (Base == 10 && !negative && value < 100 && width <= 2) {
        if (value >= 10)
            out.Put(static_cast<char>('0' + value / 10));
        else if (width == 2)
            out.Put(zeroPad ? '0' : ' ');
        out.Put(static_cast<char>('0' + value % 10));
        return;
    }
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    if (Base == 16 && value < 256 && zeroPad && width == 2) {
        out.Put(digits[value >> 4]);
        out.Put(digits[value & 15]);
        return;
    }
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

// printf's "%.<digits>f" of v written at p, for the values the packets show:
// at most 9 digits and |v| * 10^digits below 4e15. The end of the text, or
// nullptr for any other value (and for NaN and infinities).
//
// The exact product |v| * 10^digits is prod + err (fma recovers the rounding
// error of the product), so the integer nearest to prod is the one printf
// rounds to unless the exact product lies within a hair of a half-way point;
// those few are left to the caller, which knows how to break the tie.
char* AppendFixedFast(char* p, double v, int digits)
{
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr uint64_t kDivisor[] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};
    if (digits < 0 || digits > 9)
        return nullptr;
    const double magnitude = std::fabs(v);
    const double scale = kScale[digits];
    const double prod = magnitude * scale;
    if (!(prod < 4e15))
        return nullptr;
    const double err = std::fma(magnitude, scale, -prod);
    const double nearest = std::round(prod);
    if (!(std::fabs((prod - nearest) + err) < 0.5 - 1e-6))
        return nullptr;
    const uint64_t n = static_cast<uint64_t>(nearest);
    if (std::signbit(v))
        *p++ = '-';
    uint64_t whole = n / kDivisor[digits];
    uint64_t fraction = n % kDivisor[digits];
    char reversed[24];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (count > 0)
        *p++ = reversed[--count];
    if (digits > 0) {
        *p++ = '.';
        for (int i = digits - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        p += digits;
    }
    return p;
}

// False, with out as it was, at the first conversion it does not write.
bool AppendFast(std::string& target, const char* f, va_list args)
{
    const size_t old = target.size();
    Sink out(target);
    const char* formatEnd = f + std::strlen(f);
    while (f < formatEnd) {
        const char* run = f;
        const void* percent = std::memchr(f, '%', static_cast<size_t>(formatEnd - f));
        f = percent ? static_cast<const char*>(percent) : formatEnd;
        out.Put(run, static_cast<size_t>(f - run));
        if (f == formatEnd)
            break;
        ++f;
        // The plain conversions first, without flags, width or length.
        if (*f == 'd') {
            int v = va_arg(args, int);
            unsigned long long magnitude =
                v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            AppendNumber<10>(out, magnitude, v < 0, false, 0, false);
            ++f;
            continue;
        }
        if (*f == 's') {
            const char* text = va_arg(args, const char*);
            if (!text)
                text = "(null)";
            out.Put(text, std::strlen(text));
            ++f;
            continue;
        }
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
            const int digits = precision < 0 ? 6 : precision;
            char* written = AppendFixedFast(p, v, digits);
            if (!written) {
                auto result = std::to_chars(p, text + sizeof text, v, std::chars_format::fixed, digits);
                if (result.ec != std::errc() || !std::isfinite(v)) {
                    out.Abandon(old);
                    return false;
                }
                written = result.ptr;
            }
            size_t size = static_cast<size_t>(written - text);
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
    // A text built by appending is most often a packet's rendering, a few
    // hundred characters: room for one from the start saves growing it step
    // by step.
    constexpr size_t kTypicalText = 512;
    if (out.capacity() < kTypicalText)
        out.reserve(kTypicalText);
    va_list args;
    va_start(args, format);
    AppendV(out, format, args);
    va_end(args);
}

namespace {

// "%02X " of every byte value, padded to four characters so that each is
// copied in one move.
struct HexTriples {
    char text[256][4];
    constexpr HexTriples() : text()
    {
        const char digits[] = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            text[b][0] = digits[b >> 4];
            text[b][1] = digits[b & 0x0F];
            text[b][2] = ' ';
            text[b][3] = '\n';
        }
    }
};
constexpr HexTriples kHexTriples;

} // namespace

void AppendHex(std::string& out, const uint8_t* bytes, size_t count)
{
    size_t old = out.size();
    out.resize(old + count * 3 + 1);
    char* p = out.data() + old;
    // Each move writes one character past its triple: the next triple's
    // first, or the closing newline, which the last move writes.
    size_t i = 0;
    for (; i + 4 <= count; i += 4, p += 12) {
        std::memcpy(p, kHexTriples.text[bytes[i]], 4);
        std::memcpy(p + 3, kHexTriples.text[bytes[i + 1]], 4);
        std::memcpy(p + 6, kHexTriples.text[bytes[i + 2]], 4);
        std::memcpy(p + 9, kHexTriples.text[bytes[i + 3]], 4);
    }
    for (; i < count; ++i, p += 3)
        std::memcpy(p, kHexTriples.text[bytes[i]], 4);
    if (count == 0)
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

void AppendText(std::string& out, const uint8_t* bytes, size_t count)
{
    AppendChars(out, bytes, count);
    out += '\n';
}

std::string FormatText(const uint8_t* bytes, size_t count)
{
    std::string out;
    out.reserve(count + 1);
    AppendText(out, bytes, count);
    return out;
}

void AppendUserData(std::string& out, bool hex, const uint8_t* bytes, size_t count)
{
    if (hex)
        AppendHex(out, bytes, count);
    else
        AppendText(out, bytes, count);
}

std::string FormatUserData(bool hex, const uint8_t* bytes, size_t count)
{
    std::string out;
    AppendUserData(out, hex, bytes, count);
    return out;
}

std::string FormatIndicator(int n)
{
    return StrPrintf("Indicator %d", n);
}
