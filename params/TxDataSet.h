#pragma once
// CTxDataSet: what a monitor condition transmits. Eight items, numbered 1 ... 8
// as the SC numbers them (position, digital port status, fixed message, poll
// to NCC, poll to DTE, reserve, application mode, analog port status); an
// item equal to 1 is selected.
//
// Text form: the selected item numbers, ascending, joined with ","; "0" when
// none is selected.

#include "params/TextPrimitives.h"

#include <array>
#include <cstdint>
#include <string>

class CTxDataSet {
public:
    static constexpr int kItemCount = 8;

    CTxDataSet() { Reset(); }
    virtual ~CTxDataSet() = default;
    CTxDataSet(const CTxDataSet&) = default;
    CTxDataSet& operator=(const CTxDataSet&) = default;
    bool operator==(const CTxDataSet&) const = default;

    // No item selected.
    void Reset() { Clear(); }
    void CopyFrom(const CTxDataSet& other);

    // All eight items 0.
    void Clear();
    // item 1 ... 8; other numbers are ignored.
    void SetItem(int item, int32_t value);
    // The value of item 1 ... 8; 0 for other numbers.
    int32_t Item(int item) const;
    // Some item equals 1.
    bool HasAny() const;

    std::string ToText() const;
    // The display names of the selected items, in item order, joined with
    // ", "; "No Data" when none is selected.
    std::string ToDisplayText() const;

    // Reads a list of item numbers and adds them to the set; a "0" empties
    // it. Up to eight numbers are taken, one per item, so a set written by
    // ToText, of any size, reads back whole. A number above 8 stops the
    // reading with false (the items before it stay added), as does a list
    // that goes on past eight numbers; the end of the list gives true.
    bool FromText(CTextCursor& c);

    // Items 1 ... 8 at indexes 0 ... 7.
    std::array<int32_t, kItemCount> m_items{};
};
