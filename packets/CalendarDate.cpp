/*
 * Provides calendar arithmetic on two-digit years. AddSecondsToDate splits the seconds into days
 * and a time of day, carries the time upwards and then walks the days through the months, asking
 * DaysInMonth for each length.
 */
#include "packets/CalendarDate.h"

int FullYear(int twoDigitYear)
{
    return twoDigitYear >= 80 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

bool IsLeapYear(int fullYear)
{
    return (fullYear % 4 == 0 && fullYear % 100 != 0) || fullYear % 400 == 0;
}

int DaysInMonth(int month, int twoDigitYear)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return IsLeapYear(FullYear(twoDigitYear)) ? 29 : 28;
    default:
        return 31;
    }
}

CalendarDate AddSecondsToDate(const CalendarDate& base, uint64_t seconds)
{
    CalendarDate d = base;
    uint64_t days = seconds / 86400;
    uint64_t rest = seconds % 86400;
    int hours = static_cast<int>(rest / 3600);
    int minutes = static_cast<int>(rest / 60 % 60);
    int secs = static_cast<int>(rest % 60);

    d.second += secs;
    int carry = 0;
    if (d.second >= 60) {
        d.second %= 60;
        carry = 1;
    }
    // Given a base within its ranges, the sum is at most 59 + 59 + 1 = 119, so a single carry is
    // enough.
    d.minute += minutes + carry;
    carry = 0;
    if (d.minute >= 60) {
        d.minute %= 60;
        carry = 1;
    }
    d.hour += hours + carry;
    if (d.hour >= 24) {
        d.hour %= 24;
        ++days;
    }

    for (;;) {
        // At the start of a year a whole year that fits is taken in one step:
        // the same as walking its twelve months.
        if (d.month == 1 && d.day == 0) {
            uint64_t year = IsLeapYear(FullYear(d.year)) ? 366 : 365;
            // The test is strictly greater: exactly 365 days from day 0 of a common year must end
            // on 31 December, not on day 0 of the next year.
            if (days > year) {
                days -= year;
                d.year = d.year >= 99 ? 0 : d.year + 1;
                continue;
            }
        }
        // Adding 30 days to 6 January uses up the 25 left in January; 5 remain, counted from day 0
        // of February, which gives 5 February.
        int left = DaysInMonth(d.month, d.year) - d.day;
        if (left < 0)
            left = 0;
        if (days <= static_cast<uint64_t>(left))
            break;
        days -= static_cast<uint64_t>(left);
        d.day = 0;
        if (++d.month > 12) {
            d.month = 1;
            d.year = d.year >= 99 ? 0 : d.year + 1;
        }
    }
    d.day += static_cast<int>(days);
    return d;
}
