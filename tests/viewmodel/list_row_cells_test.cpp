// SPDX-License-Identifier: GPL-3.0-or-later
//
// A row keeps its trip and economy as the number its cell shows: the cell's
// text and the sort's key must be exactly those of the double behind them,
// for every kind of double (rounding ties, negatives that round to zero,
// NaN of either sign, infinities, numbers too long for a row).
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "viewmodel/list_sort.h"
#include "viewmodel/log_view.h"

namespace fillora {
namespace {

// Keys the sort cannot tell apart (every NaN alike, -0 as 0), and otherwise
// the very same double.
bool SameKey(double a, double b) {
    return CompareNumericKeys(a, b) == 0 &&
           (a == 0.0 || std::isnan(a) ||
            std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b));
}

std::vector<double> Values() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values = {
        0.0,          -0.0,
        0.04,         -0.04,
        -0.05,        -0.06,
        0.05,         0.15,
        0.25,         1.25,
        0.125,        0.375,
        2.675,        1.005,
        -1.005,       99.995,
        12.5,         -12.34,
        inf,          -inf,
        nan,          -nan,
        1e300,        -1e300,
        5e-324,       -5e-324,
        214748364.7,  214748364.8,
        214748364.75, -214748364.7,
        -214748364.8, 21474836.47,
        21474836.48,  21474836.475,
        -21474836.48, 1e12 + 0.05,
        1e15,         123456789012.34,
        0x1p30 / 10,  0x1p31 / 10,
        0x1p31 / 100, 0x1p53,
    };
    std::mt19937_64 random(28);
    for (int i = 0; i < 200000; ++i) {
        const int digits = static_cast<int>(random() % 14);  // up to 10^13
        double value =
            static_cast<double>(random() % 10000000) / 10000.0 * std::pow(10.0, digits - 4);
        if (i % 3 == 0) value = std::round(value * 1000.0) / 1000.0 + 0.005;  // near ties
        if (i % 7 == 0) value = -value;
        values.push_back(value);
    }
    return values;
}

TEST(ListRowCells, holdWhatTheDoubleBehindThemShows) {
    LogView view;
    std::int32_t index = 0;
    for (const double value : Values()) {
        ListRow row;
        row.recordIndex = index++;
        SetRowTrip(view, row, TripText::Value, value);
        SetRowEconomy(view, row, EconomyText::Value, -value * 3.0);
        const double economy = -value * 3.0;
        ASSERT_EQ(CellText(view, row, 2), FormatFixed(value, 1)) << value;
        ASSERT_EQ(CellText(view, row, 4), FormatFixed(economy, 2)) << economy;
        ASSERT_TRUE(SameKey(NumericSortKey(view, row, 2), FixedTextValue(value, 1))) << value;
        ASSERT_TRUE(SameKey(NumericSortKey(view, row, 4), FixedTextValue(economy, 2))) << economy;
        ASSERT_FALSE(RowMissed(row));
    }
    // The long ones were kept aside, each under its record and column once.
    EXPECT_FALSE(view.wideCells.empty());
    for (std::size_t i = 1; i < view.wideCells.size(); ++i) {
        const WideCell& a = view.wideCells[i - 1];
        const WideCell& b = view.wideCells[i];
        EXPECT_TRUE(a.recordIndex < b.recordIndex ||
                    (a.recordIndex == b.recordIndex && a.column < b.column))
            << a.recordIndex << "," << a.column << " " << b.recordIndex << "," << b.column;
    }
}

TEST(ListRowCells, dashesEmptyAndMissedAndARowSetAgain) {
    LogView view;
    ListRow row;
    row.recordIndex = 5;
    SetRowTrip(view, row, TripText::Dashes, 12.0);
    SetRowEconomy(view, row, EconomyText::Empty, 3.0, true);
    EXPECT_EQ(CellText(view, row, 2), "----");
    EXPECT_EQ(CellText(view, row, 4), "");
    EXPECT_TRUE(RowMissed(row));
    EXPECT_EQ(NumericSortKey(view, row, 2), 0.0);
    SetRowEconomy(view, row, EconomyText::Dashes, 3.0);
    EXPECT_EQ(CellText(view, row, 4), "----");
    EXPECT_FALSE(RowMissed(row));
    EXPECT_EQ(NumericSortKey(view, row, 4), 0.0);
    // A long number set twice is kept once, with its new value.
    SetRowTrip(view, row, TripText::Value, 1e20);
    SetRowTrip(view, row, TripText::Value, 2e20);
    EXPECT_EQ(CellText(view, row, 2), FormatFixed(2e20, 1));
    EXPECT_EQ(view.wideCells.size(), 1u);
}

}  // namespace
}  // namespace fillora
