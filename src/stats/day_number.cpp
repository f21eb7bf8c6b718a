// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/day_number.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace fillora {

namespace {

constexpr bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days since 1970-01-01 of a proleptic Gregorian date (the era-based
// civil-from-days arithmetic, exact for every year we accept).
long DaysFromCivil(int year, int month, int day) {
    // January and February count as months 10 and 11 of the year before, so a leap day is the last
    // day of its counted year and shifts no later month.
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0 for March, 31 for
    // April, 61 for May.
    const long doy = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate CivilFromDays(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    // The corrections take the leap days out before dividing by 365: day 1460 is a 29 February,
    // and 1459 / 365 keeps it in year 3 where 1460 / 365 would give 4.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

const long kEpoch = DaysFromCivil(1899, 12, 30);
const double kFirstDay = static_cast<double>(DaysFromCivil(1, 1, 1) - kEpoch);
const double kLastDay = static_cast<double>(DaysFromCivil(9999, 12, 31) - kEpoch);

}  // namespace

namespace detail {

constexpr YearTable::YearTable() : januaryFirst{} {
    januaryFirst[1] = -693593;  // 0001-01-01
    for (int year = 1; year < 10000; ++year)
        januaryFirst[year + 1] = januaryFirst[year] + (IsLeapYear(year) ? 366 : 365);
}

constinit const YearTable kYears;

constexpr MonthTable::MonthTable() : entry{} {
    // The same count as YearTable's, kept apart so that each table is built
    // by a loop of its own at compile time.
    std::int32_t januaryFirst = -693593;  // 0001-01-01
    for (int year = 1; year < 10000; ++year) {
        const int leap = IsLeapYear(year) ? 1 : 0;
        // Multiplying by 256 leaves the low byte free for the length, also when the day number is
        // negative. March 2005 holds 38411 and 31, so day 1 gives 38412.
        for (int month = 1; month <= 12; ++month)
            entry[year * 16 + month] =
                (januaryFirst + kDaysBeforeMonth[leap][month - 1] - 1) * 256 +
                kDaysInMonth[leap][month - 1];
        januaryFirst += leap ? 366 : 365;
    }
}

constinit const MonthTable kMonths;

}  // namespace detail

std::optional<CalendarDate> DateOfDayNumber(double dayNumber) {
    if (!std::isfinite(dayNumber)) return std::nullopt;
    const double whole = std::trunc(dayNumber);
    // Checked before the cast, which is undefined for a double outside long's range; as the
    // fraction is already gone, 2958465.75 still passes as 9999-12-31.
    if (whole < kFirstDay || whole > kLastDay) return std::nullopt;
    return CivilFromDays(static_cast<long>(whole) + kEpoch);
}

std::string FormatIsoCalendarDate(int year, int month, int day) {
    if (!IsValidCalendarDate(year, month, day)) return {};
    // Exactly the ten bytes written, with no terminator: the string is built from the pointer
    // range.
    char text[10];
    return std::string(text, WriteIsoCalendarDate(text, year, month, day));
}

}  // namespace fillora
