#include "params/TextPrimitives.h"

#include <cfloat>
#include <charconv>
#include <system_error>

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

bool IsDecimalDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

namespace {

// Blanks, then an optional sign. Returns the offset of the first character
// after them and reports the sign.
size_t SkipBlanksAndSign(std::string_view s, bool& negative)
{
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    return i;
}

// The decimal digits from i, as a magnitude that stops growing past `cap`.
uint64_t ReadMagnitude(std::string_view s, size_t i, uint64_t cap)
{
    uint64_t m = 0;
    for (; i < s.size() && IsDecimalDigit(s[i]); ++i) {
        if (m <= cap)
            m = m * 10 + static_cast<uint64_t>(s[i] - '0');
    }
    return m;
}

// Whether a decimal real that from_chars found out of range is too large
// (rather than too small): the position of its leading significant digit
// relative to the point, plus its exponent.
bool IsOverflow(std::string_view num)
{
    int64_t lead = 0;   // power of ten of the first significant digit, +1
    bool seen = false;  // a non-zero digit has been met
    bool point = false;
    size_t i = 0;
    for (; i < num.size(); ++i) {
        char ch = num[i];
        if (ch == '.') {
            point = true;
        } else if (IsDecimalDigit(ch)) {
            if (!seen && ch != '0')
                seen = true;
            if (!point && seen)
                ++lead;
            else if (point && !seen)
                --lead;
        } else {
            break;
        }
    }
    int64_t exp = 0;
    if (i < num.size() && (num[i] == 'e' || num[i] == 'E')) {
        bool neg = false;
        size_t j = i + 1;
        if (j < num.size() && (num[j] == '+' || num[j] == '-'))
            neg = num[j++] == '-';
        exp = static_cast<int64_t>(ReadMagnitude(num, j, 1000000000));
        if (neg)
            exp = -exp;
    }
    return lead + exp > 0;
}

} // namespace

int32_t IntegerAt(const CTextCursor& c)
{
    std::string_view s = c.Rest();
    bool negative;
    size_t i = SkipBlanksAndSign(s, negative);
    uint64_t m = ReadMagnitude(s, i, uint64_t{1} << 32);
    if (negative)
        return m >= (uint64_t{1} << 31) ? INT32_MIN : -static_cast<int32_t>(m);
    return m > INT32_MAX ? INT32_MAX : static_cast<int32_t>(m);
}

uint32_t UnsignedAt(const CTextCursor& c)
{
    std::string_view s = c.Rest();
    bool negative;
    size_t i = SkipBlanksAndSign(s, negative);
    uint64_t m = ReadMagnitude(s, i, uint64_t{1} << 32);
    if (m > UINT32_MAX)
        return UINT32_MAX;
    uint32_t v = static_cast<uint32_t>(m);
    return negative ? static_cast<uint32_t>(0u - v) : v;
}

double RealAt(const CTextCursor& c)
{
    std::string_view s = c.Rest();
    bool negative;
    size_t i = SkipBlanksAndSign(s, negative);
    // Only a decimal number: a digit, or a point followed by a digit.
    bool starts = i < s.size() &&
                  (IsDecimalDigit(s[i]) ||
                   (s[i] == '.' && i + 1 < s.size() && IsDecimalDigit(s[i + 1])));
    if (!starts)
        return 0.0;
    const char* first = s.data() + i;
    const char* last = s.data() + s.size();
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range)
        v = IsOverflow(std::string_view(first, static_cast<size_t>(ptr - first))) ? DBL_MAX : 0.0;
    else if (ec != std::errc())
        v = 0.0;
    return negative ? -v : v;
}

namespace {

bool IsFieldStop(char ch)
{
    return ch == ',' || ch == '\r' || ch == '\n' || ch == '\0';
}

bool IsSignStop(char ch)
{
    return ch == '+' || ch == '-' || IsFieldStop(ch);
}

// The first position at or after the cursor whose character is a stop, or
// the end of the text.
template <class IsStop>
size_t ScanTo(const CTextCursor& c, IsStop isStop)
{
    std::string_view rest = c.Rest();
    size_t i = 0;
    while (i < rest.size() && !isStop(rest[i]))
        ++i;
    return c.Pos() + i;
}

} // namespace

CFieldStops::CFieldStops(std::string_view text) : m_size(text.size())
{
    // Positions are kept in 32 bits; a longer text is simply scanned.
    if (text.size() >= UINT32_MAX)
        return;
    m_field.resize(text.size());
    m_sign.resize(text.size());
    uint32_t field = static_cast<uint32_t>(text.size());
    uint32_t sign = field;
    for (size_t i = text.size(); i-- > 0;) {
        if (IsFieldStop(text[i]))
            field = static_cast<uint32_t>(i);
        if (IsSignStop(text[i]))
            sign = static_cast<uint32_t>(i);
        m_field[i] = field;
        m_sign[i] = sign;
    }
}

bool NextField(CTextCursor& c)
{
    const CFieldStops* stops = c.Stops();
    c.SetPos(stops && stops->IsUsable() ? stops->FieldStop(c.Pos()) : ScanTo(c, IsFieldStop));
    if (c.Peek() != ',')
        return false;
    c.Advance();
    return true;
}

bool ParseSignedReal(CTextCursor& c, double& out)
{
    const CFieldStops* stops = c.Stops();
    c.SetPos(stops && stops->IsUsable() ? stops->SignStop(c.Pos()) : ScanTo(c, IsSignStop));
    char sign = c.Peek();
    if (sign != '+' && sign != '-')
        return false;
    c.Advance();
    double v = RealAt(c);
    out = sign == '-' ? -v : v;
    return true;
}

bool ParseIntPair(CTextCursor& c, int32_t& a, int32_t& b)
{
    int32_t x = IntegerAt(c);
    if (!NextField(c))
        return false;
    a = x;
    b = IntegerAt(c);
    return true;
}

bool StartsNegative(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i < text.size() && text[i] == '-';
}

int BoolDigit(int32_t v)
{
    return v == 1 ? 1 : 0;
}
