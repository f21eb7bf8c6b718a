// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/day_number.h"

#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace fillora {
namespace {

// Checks the conversion between calendar dates and day numbers, where 1899-12-30 is day 0 and
// earlier dates are negative. Chosen dates go to a number and back, also with a time of day in the
// fraction. Dates that do not exist and numbers outside years 1 to 9999 must give an empty result.
// A final sweep recomputes the count from the leap-year rules, so it does not lean on the
// conversion it checks.
TEST(DayNumber, knownDatesAndRoundTrips) {
    struct Case {
        int y, m, d;
        double number;
    };
    const Case cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},       {1900, 1, 1, 2},
        {1900, 3, 1, 61},  // 1900 is no leap year
        {2005, 3, 1, 38412}, {2000, 2, 29, 36585},    {1899, 12, 29, -1},
        {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(DayNumber(c.y, c.m, c.d), c.number) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(DateOfDayNumber(c.number), (CalendarDate{c.y, c.m, c.d}));
        // The time of day lies away from zero: after the day, or before it for negative days.
        EXPECT_EQ(DateOfDayNumber(c.number + std::copysign(0.75, c.number)),
                  (CalendarDate{c.y, c.m, c.d}));
    }
    // Whole days count toward zero, as with the platform's variant time.
    EXPECT_EQ(DateOfDayNumber(-1.25), (CalendarDate{1899, 12, 29}));
}

TEST(DayNumber, datesThatDoNotExistHaveNone) {
    // The last entry holds the largest values of a 16-bit year and an 8-bit month and day.
    const int bad[][3] = {{2005, 0, 1},  {2005, 13, 1},    {2005, 1, 0},  {2005, 1, 32},
                          {0, 1, 1},     {2005, 2, 29},    {1900, 2, 29}, {2005, 4, 31},
                          {10000, 1, 1}, {65535, 255, 255}};
    for (const auto& d : bad) {
        // Tests for an empty optional, not for zero: 0 is a valid day number.
        EXPECT_FALSE(DayNumber(d[0], d[1], d[2])) << d[0] << "-" << d[1] << "-" << d[2];
        EXPECT_EQ(FormatIsoCalendarDate(d[0], d[1], d[2]), "");
    }
    // The finite limits are one day past 9999-12-31 (2958465) and one day before 0001-01-01
    // (-693593).
    const double out[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          2958466.0,
                          -693594.0,
                          1e300};
    for (double v : out) EXPECT_FALSE(DateOfDayNumber(v)) << v;
    EXPECT_EQ(FormatIsoCalendarDate(5, 3, 1), "0005-03-01");
}

TEST(DayNumber, everyDayOfTheCalendarMatchesTheLeapYearArithmetic) {
    // The count by the leap-year rules, worked out for each date on its own.
    const auto leap = [](long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int length[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    long mismatches = 0;
    for (int y = 0; y <= 10000; ++y)
        for (int m = 0; m <= 13; ++m)
            for (int d = 0; d <= 32; ++d) {
                // The month range must be tested before the table lookup, because m runs from 0 to
                // 13 and length has 12 entries.
                const bool exists = y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 &&
                                    d <= length[m - 1] + (m == 2 && leap(y) ? 1 : 0);
                std::optional<double> expected;
                if (exists) {
                    const long p = y - 1;
                    // For 2005-03-01, p is 2004: 731460 + 501 - 20 + 5 + 59 + 0 + 1 - 1 - 693593 =
                    // 38412.
                    expected =
                        static_cast<double>(p * 365 + p / 4 - p / 100 + p / 400 + before[m - 1] +
                                            (m > 2 && leap(y) ? 1 : 0) + d - 1 - 693593);
                }
                // Two empty optionals compare equal, so a missing date passes only if both sides
                // have no number.
                if (DayNumber(y, m, d) != expected || IsValidCalendarDate(y, m, d) != exists) {
                    // Only the first five mismatches are printed, as a systematic error could
                    // otherwise report millions of dates.
                    if (++mismatches <= 5) ADD_FAILURE() << y << "-" << m << "-" << d;
                }
            }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace fillora
