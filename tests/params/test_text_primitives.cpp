// The cursor readers: numbers, fields, signed reals, integer pairs.

#include "ExactText.h"
#include "params/TextPrimitives.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <string>

namespace {

// Peek yields NUL past the end instead of failing, which lets the readers look ahead without a
// length check of their own. Offsets up to SIZE_MAX must hold to that too.
TEST(Cursor, PeekAndAdvanceStopAtTheEndOfTheView)
{
    ExactText t("ab");
    CTextCursor c(t);
    EXPECT_EQ(c.Peek(), 'a');
    EXPECT_EQ(c.Peek(1), 'b');
    EXPECT_EQ(c.Peek(2), '\0');
    EXPECT_EQ(c.Peek(SIZE_MAX), '\0');
    c.Advance(SIZE_MAX);
    EXPECT_EQ(c.Pos(), 2u);
    EXPECT_TRUE(c.AtEnd());
    // A start position past the end is pulled back to the end, here from 99 to 2.
    EXPECT_EQ(CTextCursor(t, 99).Pos(), 2u);
    // A NUL byte counts as the end.
    CTextCursor n(std::string_view("a\0b", 3), 1);
    // The view has three bytes and the cursor stands on the second, so it is the NUL and not the
    // length that ends it.
    EXPECT_TRUE(n.AtEnd());
}

// One text with the result of both conversions, which part ways for negative and for large
// numbers.
struct IntCase {
    const char* text;
    int32_t value;
    uint32_t unsignedValue;
};

TEST(NumberAtCursor, StandardConversionOfAThirtyTwoBitPlatform)
{
    // The signed reader clamps to the int32_t range. The unsigned one reads the digits first,
    // gives UINT32_MAX if they do not fit, and otherwise applies a minus modulo 2^32: -2147483649
    // becomes 4294967296 - 2147483649 = 2147483647, but -4294967296 is already too large and gives
    // UINT32_MAX.
    const IntCase cases[] = {
        {"42", 42, 42u},
        {"  \t\r\n\v\f-17,3", -17, static_cast<uint32_t>(-17)},
        {"+8", 8, 8u},
        {"", 0, 0u},
        {"-", 0, 0u},
        {"x5", 0, 0u},
        {",5", 0, 0u},
        {"007a", 7, 7u},
        {"2147483647", INT32_MAX, 2147483647u},
        {"2147483648", INT32_MAX, 2147483648u},
        {"-2147483648", INT32_MIN, 2147483648u},
        {"-2147483649", INT32_MIN, 2147483647u},
        {"4294967295", INT32_MAX, UINT32_MAX},
        {"4294967296", INT32_MAX, UINT32_MAX},
        {"-4294967296", INT32_MIN, UINT32_MAX},
        {"99999999999999999999999999999999", INT32_MAX, UINT32_MAX},
        {"-99999999999999999999999999999999", INT32_MIN, UINT32_MAX},
    };
    for (const IntCase& k : cases) {
        ExactText t(k.text);
        EXPECT_EQ(IntegerAt(CTextCursor(t)), k.value) << k.text;
        EXPECT_EQ(UnsignedAt(CTextCursor(t)), k.unsignedValue) << k.text;
    }
}

TEST(NumberAtCursor, RealsAreDecimalAndAlwaysFinite)
{
    // Only decimal forms count: "0x10" stops at the x and gives 0, and "inf" and "-nan" are no
    // numbers. An exponent without digits is dropped, so "1e" is 1. Overflow gives the largest
    // finite value with its sign and underflow gives 0. In the last row the exponent alone would
    // fit a double; the long run of digits before it pushes the value over.
    const std::pair<const char*, double> cases[] = {
        {"35.5", 35.5},
        {" -139.25,", -139.25},
        {"+.5", 0.5},
        {"1.", 1.0},
        {"1e3x", 1000.0},
        {"2.5E-1", 0.25},
        {"1e", 1.0},
        {".", 0.0},
        {"", 0.0},
        {"inf", 0.0},
        {"-nan", 0.0},
        {"0x10", 0.0},
        {"1e999", DBL_MAX},
        {"-1e999", -DBL_MAX},
        {"1e-999", 0.0},
        {"0.0000000000000000000000000000001e-400", 0.0},
        {"100000000000000000000000000000000000e300", DBL_MAX},
    };
    for (const auto& [text, value] : cases) {
        ExactText t(text);
        EXPECT_EQ(RealAt(CTextCursor(t)), value) << text;
    }
}

TEST(NextField, StepsPastTheNextCommaOfTheLineOnly)
{
    struct Case {
        const char* text;
        bool found;
        size_t pos;
    };
    // On success the cursor stands just after the comma; otherwise it stays on the line end or at
    // the end of the text. In "12\r,34" it stops at 2 and the comma of the next line is not
    // reached.
    const Case cases[] = {
        {"12,34", true, 3},
        {",x", true, 1},
        {"12\r,34", false, 2},
        {"12\n,34", false, 2},
        {"1234", false, 4},
        {"", false, 0},
    };
    for (const Case& k : cases) {
        ExactText t(k.text);
        CTextCursor c(t);
        EXPECT_EQ(NextField(c), k.found) << k.text;
        EXPECT_EQ(c.Pos(), k.pos) << k.text;
    }
    CTextCursor nul(std::string_view("1\0,2", 4));
    EXPECT_FALSE(NextField(nul));
    // The NUL stops the scan like a line end, though a comma follows within the view.
    EXPECT_EQ(nul.Pos(), 1u);
}

// The sign is searched for within the current field, and the number is converted from the position
// after it.
TEST(ParseSignedReal, NeedsAnExplicitSignWithinTheField)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
        size_t pos;  // where the cursor is left
    };
    // The cursor is left right after the sign, not after the number, so a caller still has to step
    // to the next field. Other characters before the sign are skipped, as in " a+2". In "--5" the
    // first minus negates the -5 read after it. A lone "+" succeeds with 0. Without a sign the
    // cursor stops at the end of the field, 4 for "35.5,+1".
    const Case cases[] = {
        {"+35.5,x", true, 35.5, 1},
        {"-139.25", true, -139.25, 1},
        {" a+2", true, 2.0, 3},
        {"+-5", true, -5.0, 1},  // the conversion after the sign takes its own sign
        {"--5", true, 5.0, 1},
        {"35.5,+1", false, 7.0, 4},
        {"35.5\r\n+1", false, 7.0, 4},
        {"", false, 7.0, 0},
        {"+", true, 0.0, 1},
    };
    for (const Case& k : cases) {
        ExactText t(k.text);
        CTextCursor c(t);
        // A marker no row can produce by reading, so a failed parse that wrote to out would be
        // seen.
        double out = 7.0;
        EXPECT_EQ(ParseSignedReal(c, out), k.ok) << k.text;
        EXPECT_EQ(out, k.value) << k.text;
        EXPECT_EQ(c.Pos(), k.pos) << k.text;
    }
}

TEST(ParseIntPair, StoresNothingWithoutTheSecondField)
{
    ExactText both("8,30,1");
    CTextCursor c(both);
    int32_t a = -1, b = -1;
    EXPECT_TRUE(ParseIntPair(c, a, b));
    EXPECT_EQ(a, 8);
    EXPECT_EQ(b, 30);
    // Position 2 is the start of the second field: the number there is read without moving past
    // it.
    EXPECT_EQ(c.Pos(), 2u);

    ExactText one("8\r\n,30");
    CTextCursor d(one);
    a = b = -1;
    EXPECT_FALSE(ParseIntPair(d, a, b));
    // The first field held a readable 8, yet it is not stored, because the pair is written as a
    // whole or not at all.
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
}

// Runs each scan twice, with and without the index, and demands the same result, cursor and value.
// The index is a shortcut and must not change what is read.
TEST(FieldStops, ScansWithTheIndexStopWhereThePlainScansStop)
{
    const char alphabet[] = {',', '\r', '\n', '+', '-', '\0', '1', '.', 'Q', ' '};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 500; ++round) {
        std::string s(rng() % 40, ' ');
        for (char& ch : s)
            ch = alphabet[rng() % sizeof alphabet];
        ExactText t(s);
        CFieldStops stops(t);
        // An index that is not usable would make the comparisons below say nothing about it, so
        // the test stops here.
        ASSERT_TRUE(stops.IsUsable());
        // Includes the position at the very end, and with an empty text that is the only one.
        for (size_t pos = 0; pos <= s.size(); ++pos) {
            CTextCursor plain(t, pos), indexed(t, pos, &stops);
            EXPECT_EQ(NextField(plain), NextField(indexed));
            EXPECT_EQ(plain.Pos(), indexed.Pos());
            // A new pair of cursors, since NextField has moved the first two.
            CTextCursor plain2(t, pos), indexed2(t, pos, &stops);
            // Equal start values, so that the last check also holds when both parses fail and
            // leave them alone.
            double a = 1, b = 1;
            EXPECT_EQ(ParseSignedReal(plain2, a), ParseSignedReal(indexed2, b));
            EXPECT_EQ(plain2.Pos(), indexed2.Pos());
            EXPECT_EQ(a, b);
        }
    }
}

TEST(SmallHelpers, StartsNegativeAndBoolDigit)
{
    // The sign character decides, not the value: "-0" is negative although it reads as 0. That is
    // what tells the zone "-0,30" from "+0,30".
    EXPECT_TRUE(StartsNegative(" \t\r\n\v\f-0"));
    EXPECT_FALSE(StartsNegative("+0"));
    EXPECT_FALSE(StartsNegative("x-1"));
    EXPECT_FALSE(StartsNegative(ExactText("   ")));
    EXPECT_FALSE(StartsNegative(""));
    EXPECT_EQ(BoolDigit(1), 1);
    for (int v : {0, 2, -1, 255, INT32_MIN})
        EXPECT_EQ(BoolDigit(v), 0) << v;
}

} // namespace
