// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/cost_figures.h"

#include <gtest/gtest.h>

#include "logdata/money.h"

namespace fillora {
namespace {

struct Fill {
    double odometer;
    double fuel;
    bool full;
    bool missed;
    FillUpExtras extras;
};

FillUpExtras Total(const char* total, const char* currency = "EUR") {
    return {total, "", "total", currency, "", "", ""};
}
FillUpExtras UnitPrice(const char* price, const char* currency = "EUR") {
    return {"", price, "unit_price", currency, "", "", ""};
}

std::vector<CurrencyCosts> CostsOf(const std::vector<Fill>& fills) {
    CostFigures costs(0);
    std::uint8_t day = 1;
    for (const Fill& f : fills) {
        FillUpRecord r;
        r.year = 2026;
        r.month = 3;
        r.day = day++;
        r.odometer = f.odometer;
        r.fuelAmount = f.fuel;
        r.fullTank = f.full ? 1 : 0;
        SetMissedFillUp(r, f.missed);
        costs.Add(r, f.extras.empty() ? nullptr : &f.extras);
    }
    return costs.PerCurrency();
}

// A small log worked by hand: a partial fill carried into its interval, a
// derived total, a missed interval, an unpriced partial fill inside an
// interval, and a second currency.
TEST(CostFigures, aSmallLogWorkedByHand) {
    const std::vector<CurrencyCosts> got = CostsOf({
        {1000, 40, true, false, Total("60.00")},         // the first: spent, no interval
        {1500, 20, false, false, Total("30.00")},        // partial, carried
        {1800, 25, true, false, UnitPrice("1.50")},      // 37.50; interval 800 km for 67.50
        {2300, 30, true, true, Total("45.00")},          // missed: spent, no interval
        {2800, 10, false, false, {}},                    // an unpriced partial fill...
        {3300, 25, true, false, Total("40.00")},         // ...keeps this interval out
        {3900, 40, true, false, Total("80000", "KRW")},  // a KRW interval of 600 km
    });
    ASSERT_EQ(got.size(), 2u);
    const CurrencyCosts& eur = got[0];
    EXPECT_EQ(eur.currency, "EUR");
    EXPECT_EQ(FormatMinorUnits(eur.spent, eur.decimals), "212.50");
    EXPECT_DOUBLE_EQ(eur.fuelBought, 140.0);
    EXPECT_EQ(eur.pricedFillUps, 5u);
    EXPECT_EQ(FormatRatio(*eur.AverageUnitPrice(), 2), "1.5179");
    EXPECT_EQ(eur.intervals, 1u);
    EXPECT_EQ(FormatRatio(*eur.CostPerDistance(), 2), "0.0844");  // 67.50 / 800
    EXPECT_EQ(eur.lastUnitPrice, 16000);                          // 40.00 / 25
    EXPECT_EQ(eur.lastDay, 6);

    const CurrencyCosts& krw = got[1];
    EXPECT_EQ(krw.currency, "KRW");
    EXPECT_EQ(FormatMinorUnits(krw.spent, krw.decimals), "80000");
    EXPECT_EQ(FormatRatio(*krw.CostPerDistance(), 0), "133.3333");
    EXPECT_EQ(FormatRatio(*krw.AverageUnitPrice(), 0), "2000");
    EXPECT_EQ(krw.lastUnitPrice, 20000000);
}

TEST(CostFigures, anIntervalCountsOnlyWhenWhollyPricedInOneCurrency) {
    struct Case {
        const char* what;
        std::vector<Fill> fills;
        std::uint64_t eurIntervals;
    };
    const Case cases[] = {
        {"two partials priced",
         {{1000, 40, true, false, Total("1")},
          {1100, 5, false, false, Total("2")},
          {1200, 5, false, false, Total("3")},
          {1300, 5, true, false, Total("4")}},
         1},
        {"a partial in another currency",
         {{1000, 40, true, false, Total("1")},
          {1100, 5, false, false, Total("2", "USD")},
          {1300, 5, true, false, Total("4")}},
         0},
        {"the closing fill unpriced",
         {{1000, 40, true, false, Total("1")},
          {1100, 5, false, false, Total("2")},
          {1300, 5, true, false, {}}},
         0},
        {"a missed record drops the pending partials",
         {{1000, 40, true, false, Total("1")},
          {1100, 5, false, false, {}},
          {1200, 5, true, true, Total("2")},
          {1300, 5, true, false, Total("3")}},
         1},
        {"an odometer that went down closes nothing",
         {{1000, 40, true, false, Total("1")}, {900, 5, true, false, Total("2")}},
         0},
    };
    for (const Case& c : cases) {
        const std::vector<CurrencyCosts> got = CostsOf(c.fills);
        std::uint64_t intervals = 0;
        for (const CurrencyCosts& cc : got)
            if (cc.currency == "EUR") intervals = cc.intervals;
        EXPECT_EQ(intervals, c.eurIntervals) << c.what;
    }
    // The carried partials' costs are in the interval's cost.
    const std::vector<CurrencyCosts> carried = CostsOf(cases[0].fills);
    EXPECT_EQ(FormatMinorUnits(carried[0].intervalCost, 2), "9.00");
    EXPECT_DOUBLE_EQ(carried[0].intervalDistance, 300.0);
}

TEST(CostFigures, unpricedOrUnreadableExtrasCountNowhere) {
    const std::vector<CurrencyCosts> got =
        CostsOf({{1000, 40, true, false, Total("abc")},
                 {1100, 40, true, false, {"", "", "", "EUR", "Diesel", "", ""}}});
    EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace fillora

namespace fillora {
namespace {

// The doubt about a candidate in `table`'s log, which the log read with its
// prices (the extras as their bytes) must find alike.
std::optional<UnitPriceDoubt> DoubtIn(const LogWithExtras& table, std::int64_t editIndex,
                                      const FillUpRecord& candidate, const FillUpExtras& extras) {
    LogWithPrices prices;
    prices.records = table.records;
    std::vector<RecordBytes> bytes;
    for (const FillUpRecord& r : table.records) bytes.push_back(EncodeRecord(r));
    EXPECT_TRUE(
        ParseExtrasView(SerializeExtras(table.table), bytes, prices.extras, prices.match).ok());
    const std::optional<UnitPriceDoubt> doubt =
        FindUnitPriceDoubt(table, editIndex, candidate, extras);
    const std::optional<UnitPriceDoubt> same =
        FindUnitPriceDoubt(prices, editIndex, candidate, extras);
    EXPECT_EQ(same.has_value(), doubt.has_value());
    if (doubt && same) {
        EXPECT_EQ(same->pricePerLitre, doubt->pricePerLitre);
        EXPECT_EQ(same->medianPerLitre, doubt->medianPerLitre);
    }
    return doubt;
}

TEST(FindUnitPriceDoubt, asksOnlyAboutAPriceFarFromTheMedianOfFiveOrMore) {
    // Five fill-ups of 40 L at 1.50 EUR/L and one in KRW, which does not count.
    LogWithExtras log;
    for (int i = 0; i < 6; ++i) {
        FillUpRecord r;
        r.odometer = 1000.0 * (i + 1);
        r.fuelAmount = 40;
        r.fullTank = 1;
        log.records.push_back(r);
        ExtrasRow& row = log.table.rows.emplace_back();
        row.key = {EncodeRecord(r), 1};
        row.extras = i < 5 ? FillUpExtras{"60.00", "", "total", "EUR", "", "", ""}
                           : FillUpExtras{"80000", "", "total", "KRW", "", "", ""};
        log.match.rowOf.push_back(i);
    }
    FillUpRecord candidate;
    candidate.fuelAmount = 10;
    candidate.fullTank = 1;
    const auto price = [](const char* unitPrice, const char* currency = "EUR") {
        return FillUpExtras{"", unitPrice, "unit_price", currency, "", "", ""};
    };
    EXPECT_FALSE(DoubtIn(log, -1, candidate, price("1.55")));
    EXPECT_FALSE(DoubtIn(log, -1, candidate, price("4.50")));  // exactly 3x
    const auto high = DoubtIn(log, -1, candidate, price("4.51"));
    ASSERT_TRUE(high);
    EXPECT_NEAR(static_cast<double>(high->medianPerLitre), 1.5, 1e-9);
    EXPECT_TRUE(DoubtIn(log, -1, candidate, price("0.49")));
    EXPECT_FALSE(DoubtIn(log, -1, candidate, price("15.00", "USD")));  // none in USD
    // A price per US gallon is compared per litre: 5.68/gal is 1.50/L.
    FillUpRecord gallons = candidate;
    gallons.volumeUnit = 1;
    EXPECT_FALSE(DoubtIn(log, -1, gallons, price("5.68")));
    // Editing one of the five leaves four others: too few to judge.
    EXPECT_FALSE(DoubtIn(log, 0, candidate, price("40.00")));
    EXPECT_FALSE(DoubtIn(log, -1, candidate, FillUpExtras{}));
}

}  // namespace
}  // namespace fillora
