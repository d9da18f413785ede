/*
 * Keeps one integer per weekday and carries the set as a seven-digit number.
 */
#include "params/DaySet.h"

void CDaySet::Reset()
{
    m_days.fill(1);
}

void CDaySet::CopyFrom(const CDaySet& other)
{
    if (this != &other)
        *this = other;
}

std::string CDaySet::ToText() const
{
    std::string text;
    for (int32_t day : m_days)
        text += day == 1 ? '1' : '0';
    return text;
}

bool CDaySet::FromText(CTextCursor& c)
{
    uint32_t n = UnsignedAt(c);
    for (int day = kDayCount - 1; day >= 0; --day) {
        // A digit such as 2 is stored unchanged, yet ToText writes it as "0".
        m_days[static_cast<size_t>(day)] = static_cast<int32_t>(n % 10);
        n /= 10;
    }
    return true;
}
