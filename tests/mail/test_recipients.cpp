// The recipient list as the SC takes it.

#include "mail/Recipients.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encoded(const std::vector<RecipientRow>& rows, uint8_t* count = nullptr)
{
    const EncodedRecipients e = EncodeRecipients(rows);
    if (count)
        *count = e.count;
    // Nothing is written past the length.
    for (size_t i = e.length; i < e.bytes.size(); ++i)
        EXPECT_EQ(e.bytes[i], 0) << i;
    return Bytes(e.bytes.begin(), e.bytes.begin() + e.length);
}

TEST(Recipients, EachRowByItsClass)
{
    using C = RecipientClass;
    struct Case {
        std::vector<RecipientRow> rows;
        Bytes expected;
    };
    const Case cases[] = {
        {{{C::Primary, 3, ""}}, {0x03}},
        {{{C::Blind, 3, ""}}, {0x83}},
        {{{C::Copied, 15, ""}}, {0x9F}},
        {{{C::Primary, 0, ""}}, {0x00}},
        {{{C::Copied, 0, "abc"}}, {'a', 'b', 'c', 0x90}},
        // An address row ignores its indicator.
        {{{C::Primary, 9, "x"}}, {'x', 0x00}},
        // Rows packed back to back in list order.
        {{{C::Primary, 1, ""}, {C::Blind, 0, "ab"}, {C::Copied, 2, ""}}, {0x01, 'a', 'b', 0x80, 0x92}},
        {{}, {}},
    };
    for (const Case& k : cases) {
        uint8_t count = 0;
        EXPECT_EQ(Encoded(k.rows, &count), k.expected);
        EXPECT_EQ(count, k.rows.size());
    }
}

TEST(Recipients, TheLimitsBoundTheEncoding)
{
    const std::string longest(kMaxAddressLength, 'z');
    std::vector<RecipientRow> rows(7, RecipientRow{RecipientClass::Blind, 0, longest});
    uint8_t count = 0;
    Bytes e = Encoded(rows, &count);
    EXPECT_EQ(e.size(), 560u);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(e[79], 0x80);

    // More rows than a message holds, addresses too long: cut to the limits.
    rows.assign(9, RecipientRow{RecipientClass::Copied, 0, std::string(300, 'q')});
    e = Encoded(rows, &count);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(e.size(), 560u);
    EXPECT_EQ(e[79], 0x90);
    // An indicator keeps its four bits and cannot change its class.
    EXPECT_EQ(Encoded({{RecipientClass::Primary, 0x13, ""}}), Bytes{0x03});
}

TEST(Recipients, ClassNamesAndTerminals)
{
    EXPECT_STREQ(RecipientClassName(RecipientClass::Primary), "Primary");
    EXPECT_STREQ(RecipientClassName(RecipientClass::Copied), "Copied");
    EXPECT_STREQ(RecipientClassName(RecipientClass::Blind), "Blind");
    EXPECT_EQ(RecipientTerminal(RecipientClass::Copied), 0x90);
}

} // namespace
