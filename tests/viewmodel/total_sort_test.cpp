// SPDX-License-Identifier: GPL-3.0-or-later
//
// The list sorted by what each fill-up cost: by currency, then amount; the
// rows without a total last either way; equal ones in their order.
#include "viewmodel/total_sort.h"

#include <vector>

#include <gtest/gtest.h>

namespace fillora {
namespace {

std::vector<std::int32_t> Tags(const ListRows& rows) {
    std::vector<std::int32_t> tags;
    for (const ListRow& r : rows) tags.push_back(r.recordIndex);
    return tags;
}

TEST(SortRowsByTotal, groupsByCurrencyThenAmountWithTheUnpricedLast) {
    // By record: 0 none, 1 61.50 EUR, 2 80000 KRW, 3 9.99 EUR, 4 61.50 EUR (equal
    // to 1), 5 7.00 without a currency, 6 none, 7 20000 KRW; record 8 has no key.
    const std::vector<TotalSortKey> keys = {
        {},
        TotalSortKey::Of("EUR", 6150),
        TotalSortKey::Of("KRW", 80000),
        TotalSortKey::Of("EUR", 999),
        TotalSortKey::Of("EUR", 6150),
        TotalSortKey::Of("", 700),
        {},
        TotalSortKey::Of("KRW", 20000),
    };
    // The rows in a shuffled order, as an earlier sort may leave them.
    const std::vector<std::int32_t> start = {6, 4, 0, 7, 8, 1, 3, 5, 2};
    ListRows rows;
    for (const std::int32_t tag : start) {
        ListRow r;
        r.recordIndex = tag;
        r.odometer = 100.0 * tag;  // the whole row moves, not only its tag
        rows.push_back(r);
    }
    const struct {
        bool descending;
        std::vector<std::int32_t> tags;
    } cases[] = {
        // A 12,000 won fill-up never sorts among euros by its number.
        {false, {5, 3, 4, 1, 7, 2, 6, 0, 8}},
        {true, {2, 7, 4, 1, 3, 5, 6, 0, 8}},
    };
    for (const auto& c : cases) {
        ListRows sorted = rows;
        SortRowsByTotal(sorted, keys, c.descending);
        EXPECT_EQ(Tags(sorted), c.tags) << (c.descending ? "descending" : "ascending");
        for (const ListRow& r : sorted) EXPECT_EQ(r.odometer, 100.0 * r.recordIndex);
    }
    // No totals at all: the order stays.
    ListRows same = rows;
    SortRowsByTotal(same, {}, false);
    EXPECT_EQ(Tags(same), start);
}

// The list writes a total's text from its key when shown, keeping no string
// per fill-up: the very text the amount and its currency make.
TEST(TotalText, isTheAmountWithItsDecimalsAndCurrency) {
    const struct {
        const char* currency;
        std::int64_t minorUnits;
        std::int32_t decimals;
        const char* text;
    } cases[] = {
        {"EUR", 6150, 2, "61.50 EUR"},   {"KRW", 80000, 0, "80000 KRW"},
        {"BHD", 12345, 3, "12.345 BHD"}, {"", 700, 2, "7.00"},
        {"EUR", 5, 2, "0.05 EUR"},       {"EUR", -150, 2, "-1.50 EUR"},
        {"X", 1, 2, "0.01 X"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(TotalSortKey::Writes(c.currency, c.decimals)) << c.text;
        EXPECT_EQ(TotalText(TotalSortKey::Of(c.currency, c.minorUnits, c.decimals)), c.text);
    }
    EXPECT_EQ(TotalText(TotalSortKey{}), "");
    // A currency written longer than a code keeps its text beside the key.
    EXPECT_FALSE(TotalSortKey::Writes("EURO", 2));
    EXPECT_FALSE(TotalSortKey::Writes("EUR", -1));
}

}  // namespace
}  // namespace fillora
