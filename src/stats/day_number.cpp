#include "stats/day_number.h"

#include <cmath>
#include <cstdio>

namespace fillora {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (the era-based
// civil-from-days arithmetic, exact for every year we accept).
long DaysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    const long doy = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate CivilFromDays(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

const long kEpoch = DaysFromCivil(1899, 12, 30);
// 0001-01-01 counted from 1899-12-30, for the direct count in DayNumber.
const long kDayOneOfYearOne = kEpoch - DaysFromCivil(1, 1, 1);
const double kFirstDay = static_cast<double>(DaysFromCivil(1, 1, 1) - kEpoch);
const double kLastDay = static_cast<double>(DaysFromCivil(9999, 12, 31) - kEpoch);

}  // namespace

bool IsValidCalendarDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

std::optional<double> DayNumber(int year, int month, int day) {
    if (!IsValidCalendarDate(year, month, day)) return std::nullopt;
    // Days before the year by the leap rules, then before the month: a few
    // additions per record of a million-record log.
    static constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const long y = year - 1;
    const long days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[month - 1] +
                      (month > 2 && IsLeapYear(year) ? 1 : 0) + day - 1;
    return static_cast<double>(days - kDayOneOfYearOne);
}

std::optional<CalendarDate> DateOfDayNumber(double dayNumber) {
    if (!std::isfinite(dayNumber)) return std::nullopt;
    const double whole = std::trunc(dayNumber);
    if (whole < kFirstDay || whole > kLastDay) return std::nullopt;
    return CivilFromDays(static_cast<long>(whole) + kEpoch);
}

std::string FormatIsoCalendarDate(int year, int month, int day) {
    if (!IsValidCalendarDate(year, month, day)) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

}  // namespace fillora
