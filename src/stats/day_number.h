// Day numbers: a calendar date as the number of days since 30 December 1899
// (2005-03-01 is 38412), the time of day as the fraction. Pure calendar
// arithmetic on the proleptic Gregorian calendar: no time zone, no clock.
#pragma once

#include <optional>
#include <string>

namespace fillora {

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CalendarDate&) const = default;
};

// True for a date that exists and has a day number: years 1 to 9999.
bool IsValidCalendarDate(int year, int month, int day);

// The day number of a date's midnight; none for a date that does not exist
// (month 0 or 13, day 0 or 32, 30 February, year 0 ...).
std::optional<double> DayNumber(int year, int month, int day);

// The calendar date of a day number, its fraction being a time of day that is
// dropped. As with the handheld's variant time, the whole days are counted
// toward zero (-1.25 is 29 December 1899, 06:00). None for NaN, infinities and
// anything outside years 1 to 9999.
std::optional<CalendarDate> DateOfDayNumber(double dayNumber);

// "YYYY-MM-DD", or "" for a date that does not exist. Standard C++ only, so the
// core, its tests and fillora-cli share one ISO form.
std::string FormatIsoCalendarDate(int year, int month, int day);

}  // namespace fillora
