#pragma once
// CDaySet: the "Appointed Day" setting (S86), the days of the week on which
// the SC acts, Sunday first; 1 = the SC acts on that day.
//
// Text form: seven characters, Sunday first, "1" for a day equal to 1, else
// "0" (1111111). It is read back as a decimal number whose last digit is
// Saturday, so missing leading digits count as 0.

#include "params/TextPrimitives.h"

#include <array>
#include <cstdint>
#include <string>

class CDaySet {
public:
    static constexpr int kDayCount = 7;

    CDaySet() { Reset(); }
    virtual ~CDaySet() = default;
    CDaySet(const CDaySet&) = default;
    CDaySet& operator=(const CDaySet&) = default;
    bool operator==(const CDaySet&) const = default;

    // Every day 1.
    void Reset();
    void CopyFrom(const CDaySet& other);
    std::string ToText() const;
    // n = the unsigned number at the cursor; Saturday = n mod 10, then
    // Friday from n div 10, and so on to Sunday. Always true.
    bool FromText(CTextCursor& c);

    // Sunday ... Saturday.
    std::array<int32_t, kDayCount> m_days{};
};
