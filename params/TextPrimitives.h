#pragma once
// The small readers shared by the SC answer parser and the setting value
// classes.
//
// An SC answer is a line of comma-separated fields, read through a cursor.
// The cursor is a position in a text that is NOT terminated: every reader
// stops at the end of the view, and a NUL byte inside it counts as the end
// as well, so nothing here ever reads outside the answer, whatever it holds.
//
// "The integer at the cursor" is the standard decimal conversion at that
// position (optional blanks and sign, then digits; 0 when there are none)
// and never moves the cursor.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Where the field scans of NextField and ParseSignedReal stop, found once
// for a whole text. A long answer of items packed without separators would
// otherwise make every item scan the rest of the text; with the index each
// scan is one look-up. It refers to the text, which must outlive it.
class CFieldStops {
public:
    explicit CFieldStops(std::string_view text);
    // False only for a text too long to index (4 GB), which is then scanned.
    bool IsUsable() const { return m_field.size() == m_size; }
    // The first position at or after pos holding ",", CR, LF or NUL; the end
    // of the text when there is none.
    size_t FieldStop(size_t pos) const { return pos < m_field.size() ? m_field[pos] : m_size; }
    // The same, stopping at "+" and "-" as well.
    size_t SignStop(size_t pos) const { return pos < m_sign.size() ? m_sign[pos] : m_size; }

private:
    size_t m_size;
    std::vector<uint32_t> m_field;
    std::vector<uint32_t> m_sign;
};

class CTextCursor {
public:
    CTextCursor() = default;
    // pos beyond the end stands on the end. stops, when given, must have been
    // built for this very text; it only makes the scans faster.
    explicit CTextCursor(std::string_view text, size_t pos = 0, const CFieldStops* stops = nullptr)
        : m_text(text), m_pos(pos < text.size() ? pos : text.size()), m_stops(stops)
    {
    }

    // The character `ahead` places after the cursor; '\0' at and beyond the end.
    char Peek(size_t ahead = 0) const
    {
        size_t left = m_text.size() - m_pos;
        return ahead < left ? m_text[m_pos + ahead] : '\0';
    }
    // On the end of the view or on a NUL byte.
    bool AtEnd() const { return Peek() == '\0'; }
    size_t Pos() const { return m_pos; }
    // Both clamp to the end of the text.
    void SetPos(size_t pos) { m_pos = pos < m_text.size() ? pos : m_text.size(); }
    void Advance(size_t n = 1) { SetPos(n < m_text.size() - m_pos ? m_pos + n : m_text.size()); }

    std::string_view Text() const { return m_text; }
    // From the cursor to the end of the view.
    std::string_view Rest() const { return m_text.substr(m_pos); }
    const CFieldStops* Stops() const { return m_stops; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    const CFieldStops* m_stops = nullptr;
};

// Space, tab, CR, LF, vertical tab, form feed.
bool IsBlank(char ch);
bool IsDecimalDigit(char ch);

// The standard conversions of a 32-bit platform, at the cursor. Out-of-range
// values saturate as strtol and strtoul do (INT32_MAX / INT32_MIN, and
// UINT32_MAX for the unsigned reader, where a "-" negates modulo 2^32).
int32_t IntegerAt(const CTextCursor& c);
uint32_t UnsignedAt(const CTextCursor& c);
// Decimal real numbers only (digits, one point, an exponent); "inf", "nan"
// and hexadecimal forms read as no number (0). Magnitudes too large for a
// double saturate to the largest finite one, so the value is always finite.
double RealAt(const CTextCursor& c);

// Advance until the cursor stands on ",", CR, LF or the end. On "," step
// past it and return true; otherwise return false, leaving the cursor there.
bool NextField(CTextCursor& c);

// Advance until the cursor stands on "+", "-", ",", CR, LF or the end. On a
// sign, step past it, out = the real at the cursor (negated for "-"), true;
// the cursor stays just after the sign. Otherwise false and out unchanged: a
// number without an explicit sign is never accepted.
bool ParseSignedReal(CTextCursor& c, double& out);

// a = the integer at the cursor, then NextField, b = the integer there.
// When NextField fails nothing is stored and the result is false.
bool ParseIntPair(CTextCursor& c, int32_t& a, int32_t& b);

// After any blanks, the next character is "-".
bool StartsNegative(std::string_view text);

// 1 when v equals 1, otherwise 0.
int BoolDigit(int32_t v);
