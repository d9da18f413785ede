#pragma once
// The calendar date of the Status and satellite packets: a two-digit year
// (80-99 = 1980-1999, 0-79 = 2000-2079; after 99 comes 0) and the time of day.

#include <cstdint>

struct CalendarDate {
    int year = 0;   // two digits, 0 to 99
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The year in four digits.
int FullYear(int twoDigitYear);
bool IsLeapYear(int fullYear);
int DaysInMonth(int month, int twoDigitYear);

// The base date advanced by seconds, carrying seconds into minutes, minutes
// into hours, hours into days and days across months and years.
CalendarDate AddSecondsToDate(const CalendarDate& base, uint64_t seconds);
