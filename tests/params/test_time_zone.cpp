// The time-zone index, its text form and its display name.

#include "ExactText.h"
#include "params/TimeZone.h"

#include <gtest/gtest.h>

namespace {

// Parses from the start of the text with a cursor of its own, so a caller sees the result and the
// index but not where reading stopped.
bool Parse(std::string_view text, uint8_t& out)
{
    ExactText t(text);
    CTextCursor c(t);
    return ParseTimeZone(c, out);
}

TEST(TimeZone, FormatAndNameOfTheNamedIndexes)
{
    struct Case {
        uint8_t index;
        const char* text;
        const char* name;
    };
    // Indexes count half hours from -11:30, which puts the zero offset at 23. The name pads the
    // hour to two places and shows no sign for zero, while the setting text writes "+0,0".
    const Case cases[] = {
        {0, "-11,30", "-11:30"}, {3, "-10,0", "-10:00"}, {4, "-9,30", "- 9:30"},
        {22, "-0,30", "- 0:30"}, {23, "+0,0", "  0:00"}, {24, "+0,30", "+ 0:30"},
        {41, "+9,0", "+ 9:00"},  {43, "+10,0", "+10:00"}, {47, "+12,0", "+12:00"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(FormatTimeZone(k.index), k.text) << int(k.index);
        EXPECT_EQ(TimeZoneName(k.index), k.name) << int(k.index);
    }
}

TEST(TimeZone, EveryIndexSplitsToItsOffsetAndReadsBackFromItsText)
{
    for (int i = 0; i <= 47; ++i) {
        TimeZoneParts z = SplitTimeZone(static_cast<uint8_t>(i));
        // The sign is a part of its own because hours of 0 cannot carry it: index 22 splits into
        // negative, 0 and 30, which gives -30 = (22 - 23) * 30.
        int offset = (z.negative ? -1 : 1) * (60 * z.hours + z.minutes);
        EXPECT_EQ(offset, (i - 23) * 30) << i;
        // 99 is no index, so a parse that reported success without storing anything would fail
        // below.
        uint8_t back = 99;
        ASSERT_TRUE(Parse(FormatTimeZone(static_cast<uint8_t>(i)), back)) << i;
        EXPECT_EQ(back, i);
        uint8_t viaParts = 99;
        ASSERT_TRUE(TimeZoneIndex(z.hours, z.minutes, z.negative, viaParts));
        EXPECT_EQ(viaParts, i);
    }
}

TEST(TimeZone, ParseAcceptsOnlyHalfHoursWithinTheRange)
{
    struct Case {
        const char* text;
        bool ok;
        uint8_t index;
    };
    // " -5,0" is ten half hours below 23, so 13. "+12,30" would need index 48 and "-12,0" index
    // -1, both outside 0 to 47. A minus on the minutes is refused, as is a comma beyond the line
    // end.
    const Case cases[] = {
        {"-0,30", true, 22},    // the sign comes from the text: its hours read as 0
        {"0,30", true, 24},
        {" -5,0", true, 13},
        {"+12,30", false, 0},
        {"-12,0", false, 0},
        {"-11,30", true, 0},
        {"+5,15", false, 0},
        {"+5,-30", false, 0},
        {"+5", false, 0},       // no minutes field
        {"+5\r\n,0", false, 0},
        {"", false, 0},
        {"-2147483648,0", false, 0},
        {"99999999999,30", false, 0},
    };
    for (const Case& k : cases) {
        uint8_t out = 200;
        EXPECT_EQ(Parse(k.text, out), k.ok) << k.text;
        // A refused text must leave the caller's value as it was.
        EXPECT_EQ(out, k.ok ? k.index : 200) << k.text;
    }
}

TEST(TimeZone, IndexRejectsMinutesOtherThanZeroOrThirtyAndLeavesOutAlone)
{
    uint8_t out = 200;
    EXPECT_FALSE(TimeZoneIndex(1, 15, false, out));
    EXPECT_FALSE(TimeZoneIndex(12, 30, false, out));
    // Turned into minutes, these hours exceed 32 bits; they have to be refused all the same.
    EXPECT_FALSE(TimeZoneIndex(INT32_MAX, 30, true, out));
    EXPECT_EQ(out, 200);
    EXPECT_TRUE(TimeZoneIndex(12, 0, false, out));
    // 12 hours are 24 half hours, and 23 + 24 = 47 is the last index.
    EXPECT_EQ(out, 47);
}

} // namespace
