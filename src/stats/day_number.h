// SPDX-License-Identifier: GPL-3.0-or-later
//
// Day numbers: a calendar date as the number of days since 30 December 1899
// (2005-03-01 is 38412), the time of day as the fraction. Pure calendar
// arithmetic on the proleptic Gregorian calendar: no time zone, no clock.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace fillora {

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CalendarDate&) const = default;
};

namespace detail {

// The day number of 1 January of every year we accept, counted once: a load
// reads a date per record, and a look-up here replaces the leap-year
// divisions. Entry 10000 closes the last year, so that the length of every
// year is the difference of two entries.
struct YearTable {
    std::int32_t januaryFirst[10001];
    constexpr YearTable();
    constexpr bool Leap(int year) const {
        return januaryFirst[year + 1] - januaryFirst[year] == 366;
    }
};
extern const YearTable kYears;

// Of every month 0 to 15 of years 0 to 9999, at year * 16 + month: the day
// number of the day before its first, times 256, plus its length; 0 for a
// month that does not exist (0, 13 to 15, year 0), whose every day is then out
// of range. A date's day number is one look-up.
struct MonthTable {
    std::int32_t entry[10000 * 16];
    constexpr MonthTable();
};
extern const MonthTable kMonths;

// The day number of a date, or kNoDayNumber for a date that does not exist.
inline constexpr std::int32_t kNoDayNumber = INT32_MIN;
inline std::int32_t WholeDayNumber(int year, int month, int day) {
    // One unsigned comparison per range: 0 and below wrap to the top.
    if (static_cast<unsigned>(year - 1) >= 9999u || static_cast<unsigned>(month) > 15u)
        return kNoDayNumber;
    const std::int32_t entry =
        kMonths.entry[static_cast<unsigned>(year) * 16u + static_cast<unsigned>(month)];
    if (static_cast<unsigned>(day - 1) >= static_cast<unsigned>(entry & 0xff)) return kNoDayNumber;
    return (entry >> 8) + day;
}

inline constexpr std::uint8_t kDaysInMonth[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
inline constexpr std::int16_t kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

}  // namespace detail

// True for a date that exists and has a day number: years 1 to 9999.
inline bool IsValidCalendarDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= detail::kDaysInMonth[detail::kYears.Leap(year)][month - 1];
}

// The day number of a date's midnight; none for a date that does not exist
// (month 0 or 13, day 0 or 32, 30 February, year 0 ...). Inline: a load asks
// for one per record.
inline std::optional<double> DayNumber(int year, int month, int day) {
    const std::int32_t number = detail::WholeDayNumber(year, month, day);
    if (number == detail::kNoDayNumber) return std::nullopt;
    return static_cast<double>(number);
}

// The calendar date of a day number, its fraction being a time of day that is
// dropped. As with the handheld's variant time, the whole days are counted
// toward zero (-1.25 is 29 December 1899, 06:00). None for NaN, infinities and
// anything outside years 1 to 9999.
std::optional<CalendarDate> DateOfDayNumber(double dayNumber);

// "YYYY-MM-DD", or "" for a date that does not exist. Standard C++ only, so the
// core, its tests and fillora-cli share one ISO form.
std::string FormatIsoCalendarDate(int year, int month, int day);

namespace detail {
// "00" to "99": two digits a step, for every text of numbers.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
}  // namespace detail

// Writes the ten bytes "YYYY-MM-DD" of a date of years 0 to 9999 (month and day
// below 100), two digits a step, and returns the end; the caller knows the
// date exists.
inline char* WriteIsoCalendarDate(char* out, int year, int month, int day) {
    const auto pair = [](unsigned n) { return detail::kDigitPairs + 2 * n; };
    const auto y = static_cast<unsigned>(year);
    std::memcpy(out, pair(y / 100), 2);
    std::memcpy(out + 2, pair(y % 100), 2);
    out[4] = '-';
    std::memcpy(out + 5, pair(static_cast<unsigned>(month)), 2);
    out[7] = '-';
    std::memcpy(out + 8, pair(static_cast<unsigned>(day)), 2);
    return out + 10;
}

}  // namespace fillora
