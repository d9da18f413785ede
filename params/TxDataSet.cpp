/*
 * Keeps eight item values and converts them to a list of item numbers or of display names. Only a
 * value of exactly 1 counts as selected, in HasAny and in both texts. FromText adds to what is
 * already there, so a caller wanting just the new list clears the set first.
 */
#include "params/TxDataSet.h"

#include "params/SettingNames.h"

void CTxDataSet::CopyFrom(const CTxDataSet& other)
{
    if (this != &other)
        *this = other;
}

void CTxDataSet::Clear()
{
    m_items.fill(0);
}

void CTxDataSet::SetItem(int item, int32_t value)
{
    if (item >= 1 && item <= kItemCount)
        m_items[static_cast<size_t>(item - 1)] = value;
}

int32_t CTxDataSet::Item(int item) const
{
    return item >= 1 && item <= kItemCount ? m_items[static_cast<size_t>(item - 1)] : 0;
}

bool CTxDataSet::HasAny() const
{
    for (int32_t v : m_items)
        if (v == 1)
            return true;
    return false;
}

std::string CTxDataSet::ToText() const
{
    std::string text;
    for (int item = 1; item <= kItemCount; ++item) {
        if (Item(item) != 1)
            continue;
        if (!text.empty())
            text += ',';
        // One character is enough because item numbers end at 8.
        text += static_cast<char>('0' + item);
    }
    return text.empty() ? "0" : text;
}

std::string CTxDataSet::ToDisplayText() const
{
    std::string text;
    for (int item = 1; item <= kItemCount; ++item) {
        if (Item(item) != 1)
            continue;
        if (!text.empty())
            text += ", ";
        text += TxDataItemName(item);
    }
    return text.empty() ? kNoDataText : text;
}

bool CTxDataSet::FromText(CTextCursor& c)
{
    // One number per item at most: every set ToText writes fits.
    for (int taken = 0; taken < kItemCount; ++taken) {
        uint8_t v = static_cast<uint8_t>(IntegerAt(c));
        // An empty or non-numeric field also reads as 0, so it drops the items added before it and
        // ends the reading.
        if (v == 0) {
            Clear();
            return true;
        }
        if (v > kItemCount)
            return false;
        // A repeated number sets the same item again but still uses up one of the eight turns.
        SetItem(v, 1);
        if (!NextField(c))
            return true;
    }
    // The list goes on past eight numbers: the rest is not read.
    return false;
}
