// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewmodel/widest_cells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace fillora {
namespace {

// Widths of a made-up font: '1' narrow and '8' wide, or every digit alike.
int Width(const std::string& text, bool tabularDigits) {
    int width = 0;
    for (char c : text) {
        // The minus sign, letters and dashes fall to 5. "11.8" is 20 wide with tabular digits
        // (6+6+2+6) but 15 without (3+3+2+7).
        if (c >= '0' && c <= '9')
            width += tabularDigits ? 6 : c == '1' ? 3 : c == '8' ? 7 : 6;
        else
            width += c == '.' || c == ' ' ? 2 : 5;
    }
    return width;
}

int Widest(const std::vector<std::string>& texts, bool tabular) {
    // Starting at -1 keeps a list without texts apart from one holding just a blank text, whose
    // width is 0.
    int widest = -1;
    for (const std::string& t : texts) widest = std::max(widest, Width(t, tabular));
    return widest;
}

// A short date of the kind some locales write: day without a leading zero,
// the month's name, the year as it is.
std::string NamedMonthDate(int year, int month, int day) {
    static const char* const names[] = {"Jan",  "Feb", "March", "Apr", "May", "June",
                                        "July", "Aug", "Sept",  "Oct", "Nov", "Dec"};
    // Dates outside these ranges give a blank cell, while 31 Feb still passes, as the day is not
    // checked against its month.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) return {};
    return std::to_string(day) + " " + names[month - 1] + " " + std::to_string(year);
}

TEST(WidestCellTexts, boundTheWidestCellOfEveryColumnAndMatchItWithEqualDigits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Rounding can lengthen a text: 9.96 becomes 10.0 at one decimal, and 999.999 becomes 1000.00
    // at two.
    const double special[] = {0.0,  -0.01, -0.0, 9.96, 99.95, 999.999, -123.45,
                              1e15, nan,   -nan, inf,  -inf,  0.04};
    // A fixed seed gives the same rows on each run, so the round named in a failure can be
    // repeated.
    std::mt19937 random(3);
    for (const bool namedMonths : {false, true}) {
        for (int round = 0; round < 40; ++round) {
            LogView view;
            if (namedMonths) view.formatDate = NamedMonthDate;
            const int rows = 1 + static_cast<int>(random() % 60);
            for (int i = 0; i < rows; ++i) {
                // One draw in four is a special value; the others run from -1000.00 to 18999.99 in
                // steps of 0.01.
                const auto value = [&] {
                    return random() % 4 == 0
                               ? special[random() % std::size(special)]
                               : (static_cast<double>(random() % 2000000) - 100000.0) / 100.0;
                };
                ListRow row;
                row.recordIndex = i;
                row.odometer = value();
                const double trip = value();
                const TripText tripText = random() % 3 ? TripText::Value : TripText::Dashes;
                row.fuel = value();
                const double economy = value();
                const auto economyText = static_cast<EconomyText>(random() % 3);
                SetRowTrip(view, row, tripText, trip);
                SetRowEconomy(view, row, economyText, economy);
                // Used in every third round: years of one to five digits, up to the largest that
                // 16 bits hold, and 0, which NamedMonthDate leaves blank.
                const int years[] = {1, 9, 42, 999, 2005, 9999, 10000, 65535, 0};
                row.year = static_cast<std::uint16_t>(round % 3 ? 1990 + random() % 40
                                                                : years[random() % 9]);
                // Months 0 and 13 and days 0 and 32 fall just outside the calendar on either side.
                row.month = static_cast<std::uint8_t>(random() % 14);
                row.day = static_cast<std::uint8_t>(random() % 33);
                view.rows.push_back(row);
            }
            // With equal digits any digit measures the same; '8' is the widest one in Width.
            const auto tabular = WidestCellTexts(view, '0');
            const auto proportional = WidestCellTexts(view, '8');
            for (int column = 0; column < kListColumns; ++column) {
                std::vector<std::string> cells;
                for (const ListRow& row : view.rows) cells.push_back(CellText(view, row, column));
                SCOPED_TRACE(::testing::Message() << "column " << column << ", round " << round);
                EXPECT_EQ(Widest(tabular[column], true), Widest(cells, true));
                // Only a bound holds here: "11.1" is 11 wide, but the same shape in eights,
                // "88.8", is 23.
                EXPECT_GE(Widest(proportional[column], false), Widest(cells, false));
                // This counts the texts to measure, not their characters.
                EXPECT_LE(tabular[column].size(), 120u);
            }
        }
    }
    EXPECT_TRUE(WidestCellTexts(LogView{}, '0')[1].empty());
}

}  // namespace
}  // namespace fillora
