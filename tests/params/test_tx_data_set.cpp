// What a monitor condition transmits: the data set and its texts.

#include "ExactText.h"
#include "params/SettingNames.h"
#include "params/TxDataSet.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Gives the listed items the value 1, the one value that counts as selected.
CTxDataSet With(std::initializer_list<int> items)
{
    CTxDataSet d;
    for (int i : items)
        d.SetItem(i, 1);
    return d;
}

// Reads into the set as it stands; nothing is cleared first, which the tests on adding rely on.
bool Read(CTxDataSet& d, std::string_view text)
{
    ExactText t(text);
    CTextCursor c(t);
    return d.FromText(c);
}

TEST(TxDataSet, TextsOfEmptyAndSelectedSets)
{
    // An empty set is written as "0" and not as an empty text, so that reading it back can clear a
    // set.
    EXPECT_EQ(CTxDataSet().ToText(), "0");
    EXPECT_EQ(With({1, 8}).ToText(), "1,8");
    // Items are written in ascending order, whatever the order of selection.
    EXPECT_EQ(With({8, 3, 1}).ToText(), "1,3,8");
    EXPECT_EQ(CTxDataSet().ToDisplayText(), "No Data");
    EXPECT_EQ(With({1, 3}).ToDisplayText(), "Current Position, Fixed Message");
    EXPECT_EQ(With({2, 8}).ToDisplayText(), "Current Digital I/O Port Status, Current Analog Port Status");
}

TEST(TxDataSet, OnlyItemsEqualToOneCountAsSelected)
{
    // A stored value and a selection are two things: 5 is kept and returned by Item(2), yet the
    // set still counts as empty. Items 0 and 9 are ignored on writing and read as 0.
    CTxDataSet d;
    d.SetItem(2, 5);
    d.SetItem(0, 1);  // no such item
    d.SetItem(9, 1);
    EXPECT_FALSE(d.HasAny());
    EXPECT_EQ(d.ToText(), "0");
    EXPECT_EQ(d.ToDisplayText(), "No Data");
    EXPECT_EQ(d.Item(2), 5);
    EXPECT_EQ(d.Item(9), 0);
    d.SetItem(7, 1);
    EXPECT_TRUE(d.HasAny());
    EXPECT_EQ(d.ToText(), "7");
    d.Clear();
    EXPECT_EQ(d, CTxDataSet());
}

TEST(TxDataSet, ReadingAddsToTheSetAndOnlyZeroEmptiesIt)
{
    struct Case {
        std::vector<int> before;
        const char* text;
        bool ok;
        std::vector<int> after;
    };
    // Numbers take effect one by one, so a bad one ends the reading but keeps those before it:
    // "2,9,3" leaves 2 and does not get to 3. Each is cut to 8 bits before it is judged. An empty
    // text or a non-number reads as 0 and therefore clears the set with success. A ninth number
    // makes the read fail, whatever its value.
    const std::vector<Case> cases = {
        {{1}, "2,3", true, {1, 2, 3}},
        {{1, 5}, "0", true, {}},
        {{1}, "9", false, {1}},
        {{}, "2,9,3", false, {2}},
        {{}, "2,-1", false, {2}},    // -1 keeps its low 8 bits, 255
        {{}, "3,256", true, {}},     // 256 reads as 0: the list empties the set
        {{}, "4\r\n,5", true, {4}},
        {{}, "", true, {}},
        {{2}, "x", true, {}},        // no number reads as 0
        {{}, "1,2,3,4,5", true, {1, 2, 3, 4, 5}},
        {{}, "8,7,6,5,4,3,2,1", true, {1, 2, 3, 4, 5, 6, 7, 8}},
        // One number per item at most: a ninth is not read.
        {{}, "1,1,1,1,1,1,1,1,2", false, {1}},
        {{}, "1,2,3,4,5,6,7,8,0", false, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& k : cases) {
        CTxDataSet d;
        for (int i : k.before)
            d.SetItem(i, 1);
        EXPECT_EQ(Read(d, k.text), k.ok) << k.text;
        CTxDataSet want;
        for (int i : k.after)
            want.SetItem(i, 1);
        EXPECT_EQ(d, want) << k.text;
    }
}

TEST(TxDataSet, AnySetTheProgramWritesReadsBackWhole)
{
    // Also the sets of five and more items the dialogs allow.
    for (unsigned mask = 0; mask < 256; ++mask) {
        // Bit i - 1 of mask stands for item i, so the 256 masks cover all possible selections.
        CTxDataSet d;
        for (int i = 1; i <= 8; ++i)
            if (mask & (1u << (i - 1)))
                d.SetItem(i, 1);
        // Starts with an item already set, to tell a list that adds from the "0" that clears.
        CTxDataSet back = With({4});
        EXPECT_TRUE(Read(back, d.ToText())) << d.ToText();
        // Reading adds: the stale item 4 stays unless the list was "0".
        if (mask != 0)
            back.SetItem(4, d.Item(4));
        // For mask 0 item 4 was not corrected by hand, so equality here shows that reading "0"
        // removed it.
        EXPECT_EQ(back, d) << d.ToText();
    }
}

TEST(TxDataSet, CopyFromCopiesEverythingAndSelfCopyChangesNothing)
{
    CTxDataSet a = With({1, 6});
    // A value that is stored but not selected; the copy is made from a set holding more than plain
    // selections.
    a.SetItem(2, 3);
    CTxDataSet b;
    b.CopyFrom(a);
    EXPECT_EQ(b, a);
    b.CopyFrom(b);
    EXPECT_EQ(b, a);
    b.Reset();
    EXPECT_EQ(b, CTxDataSet());
}

TEST(SettingNames, TablesAreCompleteAndBounded)
{
    EXPECT_STREQ(TxDataItemName(1), "Current Position");
    EXPECT_STREQ(TxDataItemName(6), "Reserve");
    // Item numbers start at 1. Numbers outside a table give an empty string and not a null
    // pointer, so callers can print the result directly.
    EXPECT_STREQ(TxDataItemName(0), "");
    EXPECT_STREQ(TxDataItemName(9), "");
    EXPECT_STREQ(ConditionName(0), "No condition");
    EXPECT_STREQ(ConditionName(10), "(NOT)B or (NOT)C");
    EXPECT_STREQ(ConditionName(19), "B and C");
    EXPECT_STREQ(ConditionName(30), "(NOT)C and E");
    EXPECT_STREQ(ConditionName(31), "");
    EXPECT_STREQ(ConditionName(-1), "");
    EXPECT_STREQ(TriggerName(3), "On any change");
    EXPECT_STREQ(TriggerName(4), "");
    // Guards the table against its count: a code below kConditionCodeCount without a name fails
    // here.
    for (int code = 0; code < kConditionCodeCount; ++code)
        EXPECT_STRNE(ConditionName(code), "") << code;
}

} // namespace
