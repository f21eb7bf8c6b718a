// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/report_periods.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "logdata/extras_store.h"
#include "logdata/money.h"
#include "stats/stats_fixture.h"
#include "support/read_failure.h"

namespace fillora {
namespace {

using test::Fill;

using test::Missed;

struct Priced {
    FillUpRecord record;
    const char* currency = nullptr;  // none: no price
    std::int64_t totalMinor = 0;
};

LogReport ReportOf(const std::vector<Priced>& records, std::int32_t unit = 0) {
    ReportBuilder builder(unit);
    for (const Priced& p : records) {
        if (!p.currency) {
            builder.Add(p.record, nullptr);
            continue;
        }
        FillUpExtras extras;
        extras.currency = p.currency;
        extras.total = FormatMinorUnits(p.totalMinor, AmountDecimals(p.currency));
        extras.entered = "total";
        builder.Add(p.record, &extras);
    }
    return builder.Finish();
}

LogReport ReportOf(const std::vector<FillUpRecord>& records, std::int32_t unit = 0) {
    ReportBuilder builder(unit);
    builder.Add(records);
    return builder.Finish();
}

// A log worked by hand: an interval across two months, an empty month, an
// odometer that goes down, a missed fill-up, a month of partial fills only,
// two currencies and an unpriced fill-up.
std::vector<Priced> HandWorkedLog() {
    return {
        {Fill(2024, 1, 5, 1000, 40, true), "EUR", 6000},           // first: no trip
        {Fill(2024, 1, 20, 1300, 20, false), "EUR", 3000},         // partial, carried into February
        {Fill(2024, 2, 3, 1500, 15, true), "EUR", 2250},           // closes 500 km on 35 L
        {Fill(2024, 4, 10, 1400, 10, true)},                       // odometer went down; no price
        {Fill(2024, 4, 20, 1800, 30, true), "EUR", 4500},          // 400 km on 30 L
        {Missed(Fill(2024, 5, 2, 2100, 25, true)), "KRW", 30000},  // driven, no economy
        {Fill(2024, 6, 15, 2400, 20, false), "KRW", 25000},        // June: partial fills only
        {Fill(2024, 6, 28, 2500, 10, false), "KRW", 12000},
        {Fill(2024, 7, 2, 2700, 40, true), "KRW", 50000},  // 600 km on 70 L
        {Fill(2025, 1, 9, 3000, 30, true)},                // 300 km on 30 L, unpriced
    };
}

struct MonthRow {
    const char* name;
    std::int64_t fillUps;
    double fuel, distance;
    std::int64_t doubtful;
    std::optional<double> economy;
};

TEST(ReportPeriods, monthsOfALogWorkedByHand) {
    const LogReport report = ReportOf(HandWorkedLog());
    const std::vector<MonthRow> expected = {
        {"2024-01", 2, 60, 300, 0, std::nullopt}, {"2024-02", 1, 15, 200, 0, 500.0 / 35},
        {"2024-03", 0, 0, 0, 0, std::nullopt},    {"2024-04", 2, 40, 400, 1, 400.0 / 30},
        {"2024-05", 1, 25, 300, 0, std::nullopt}, {"2024-06", 2, 30, 400, 0, std::nullopt},
        {"2024-07", 1, 40, 200, 0, 600.0 / 70},   {"2024-08", 0, 0, 0, 0, std::nullopt},
        {"2024-09", 0, 0, 0, 0, std::nullopt},    {"2024-10", 0, 0, 0, 0, std::nullopt},
        {"2024-11", 0, 0, 0, 0, std::nullopt},    {"2024-12", 0, 0, 0, 0, std::nullopt},
        {"2025-01", 1, 30, 300, 0, 300.0 / 30},
    };
    ASSERT_EQ(report.months.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PeriodFigures& p = report.months[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(PeriodName(p), expected[i].name);
        EXPECT_EQ(p.fillUps, expected[i].fillUps);
        EXPECT_DOUBLE_EQ(p.fuel, expected[i].fuel);
        EXPECT_DOUBLE_EQ(p.distance, expected[i].distance);
        EXPECT_EQ(p.doubtful, expected[i].doubtful);
        ASSERT_EQ(PeriodEconomy(p).has_value(), expected[i].economy.has_value());
        if (expected[i].economy) {
            EXPECT_DOUBLE_EQ(*PeriodEconomy(p), *expected[i].economy);
            EXPECT_DOUBLE_EQ(*PeriodConsumption(p), 100.0 / *expected[i].economy);
        }
    }

    const PeriodFigures& total = report.total;
    EXPECT_EQ(PeriodName(total), "");
    EXPECT_EQ(total.fillUps, 10);
    EXPECT_DOUBLE_EQ(total.fuel, 240);
    EXPECT_DOUBLE_EQ(total.distance, 2100);
    EXPECT_EQ(total.doubtful, 1);
    EXPECT_DOUBLE_EQ(*PeriodEconomy(total), 1800.0 / 165);
    EXPECT_EQ(report.undated, 0);
}

TEST(ReportPeriods, yearsAreTheSumsOfTheirMonths) {
    const LogReport report = ReportOf(HandWorkedLog());
    const std::vector<PeriodFigures> years = ReportPeriods(report, ReportBy::Year);
    ASSERT_EQ(years.size(), 2u);
    EXPECT_EQ(PeriodName(years[0]), "2024");
    EXPECT_EQ(years[0].fillUps, 9);
    EXPECT_DOUBLE_EQ(years[0].fuel, 210);
    EXPECT_DOUBLE_EQ(years[0].distance, 1800);
    EXPECT_EQ(years[0].doubtful, 1);
    EXPECT_DOUBLE_EQ(*PeriodEconomy(years[0]), 1500.0 / 135);
    EXPECT_EQ(PeriodName(years[1]), "2025");
    EXPECT_DOUBLE_EQ(*PeriodEconomy(years[1]), 10.0);
    ASSERT_EQ(years[0].costs.size(), 2u);
    EXPECT_EQ(years[0].costs[0].currency, "EUR");
    EXPECT_EQ(years[0].costs[0].spent, 15750);
    EXPECT_TRUE(years[1].costs.empty());
}

TEST(ReportPeriods, moneyPerCurrencyNeverAddedAcross) {
    const LogReport report = ReportOf(HandWorkedLog());
    // Spent: every priced fill-up in its own month and currency.
    const auto costOf = CostOf;
    ASSERT_NE(costOf(report.months[0], "EUR"), nullptr);
    EXPECT_EQ(costOf(report.months[0], "EUR")->spent, 9000);
    EXPECT_EQ(costOf(report.months[0], "KRW"), nullptr);
    // February's interval costs the carried partial fill and the closing fill-up.
    const CurrencyCosts& february = *costOf(report.months[1], "EUR");
    EXPECT_DOUBLE_EQ(*CostPerDistance(february), 52.50 / 500);
    // April's interval starts at the fill-up whose odometer went down (no price),
    // but only the closing fill-up is in it.
    EXPECT_DOUBLE_EQ(*CostPerDistance(*costOf(report.months[3], "EUR")), 45.0 / 400);
    // May: a missed fill-up is spent but closes no interval.
    EXPECT_EQ(costOf(report.months[4], "KRW")->spent, 30000);
    EXPECT_FALSE(CostPerDistance(*costOf(report.months[4], "KRW")));
    EXPECT_DOUBLE_EQ(*CostPerDistance(*costOf(report.months[6], "KRW")), 87000.0 / 600);
    // January 2025's interval has an unpriced fill-up: no cost.
    EXPECT_TRUE(report.months[12].costs.empty());

    const PeriodFigures& total = report.total;
    ASSERT_EQ(total.costs.size(), 2u);
    const CurrencyCosts& eur = *costOf(total, "EUR");
    EXPECT_EQ(eur.spent, 15750);
    EXPECT_DOUBLE_EQ(CostSpent(eur), 157.50);
    EXPECT_DOUBLE_EQ(*CostAverageUnitPrice(eur), 157.50 / 105);
    EXPECT_DOUBLE_EQ(*CostPerDistance(eur), 97.50 / 900);
    const CurrencyCosts& krw = *costOf(total, "KRW");
    EXPECT_EQ(krw.spent, 117000);
    EXPECT_DOUBLE_EQ(CostSpent(krw), 117000);
    EXPECT_DOUBLE_EQ(*CostPerDistance(krw), 145);
    // Four fill-ups priced in each: the first in code order.
    EXPECT_EQ(MainCurrency(report), "EUR");
    EXPECT_EQ(MainCurrency(ReportOf(std::vector<FillUpRecord>{Fill(2024, 1, 1, 1, 1, true)})), "");
}

TEST(ReportPeriods, anIntervalOfTwoCurrenciesOrWithAnUnpricedPartialHasNoCost) {
    for (const std::vector<Priced>& log :
         {std::vector<Priced>{{Fill(2024, 1, 1, 1000, 40, true), "EUR", 100},
                              {Fill(2024, 1, 2, 1100, 10, false), "USD", 100},
                              {Fill(2024, 1, 3, 1200, 10, true), "EUR", 100}},
          std::vector<Priced>{{Fill(2024, 1, 1, 1000, 40, true), "EUR", 100},
                              {Fill(2024, 1, 2, 1100, 10, false)},
                              {Fill(2024, 1, 3, 1200, 10, true), "EUR", 100}}}) {
        const LogReport report = ReportOf(log);
        EXPECT_DOUBLE_EQ(*PeriodEconomy(report.total), 10.0);
        for (const CurrencyCosts& cost : report.total.costs) EXPECT_FALSE(CostPerDistance(cost));
    }
}

TEST(ReportPeriods, afterAMissedPartialFillNoIntervalIsCostedUntilTheTankIsFull) {
    const LogReport report =
        ReportOf(std::vector<Priced>{{Fill(2024, 1, 1, 1000, 40, true), "EUR", 6000},
                                     {Missed(Fill(2024, 1, 2, 1300, 20, false)), "EUR", 3000},
                                     {Fill(2024, 1, 3, 1500, 15, true), "EUR", 2250},
                                     {Fill(2024, 1, 4, 1800, 30, true), "EUR", 4500}});
    // Only 1500-1800 km is measured, for its economy and its cost alike.
    EXPECT_DOUBLE_EQ(*PeriodEconomy(report.total), 10.0);
    const CurrencyCosts& eur = *CostOf(report.total, "EUR");
    EXPECT_EQ(eur.intervals, 1u);
    EXPECT_DOUBLE_EQ(*CostPerDistance(eur), 45.0 / 300);
    EXPECT_EQ(eur.spent, 15750);
}

TEST(ReportPeriods, recordsOutOfDateOrderAndWithoutAMonth) {
    // Read in file order: the trips are the list's, the months span the dates.
    const LogReport report = ReportOf(std::vector<FillUpRecord>{
        Fill(2024, 3, 1, 1000, 40, true), Fill(2024, 1, 1, 1100, 10, true),
        Fill(2024, 13, 1, 1200, 10, true), Fill(2024, 0, 1, 1300, 10, true)});
    ASSERT_EQ(report.months.size(), 3u);
    EXPECT_EQ(PeriodName(report.months.front()), "2024-01");
    EXPECT_DOUBLE_EQ(report.months.front().distance, 100);
    EXPECT_EQ(report.months[1].fillUps, 0);
    EXPECT_EQ(report.months[2].fillUps, 1);
    EXPECT_EQ(report.undated, 2);
    EXPECT_EQ(report.firstDate, 20240101);
    EXPECT_EQ(report.lastDate, 20240301);
    EXPECT_EQ(report.total.fillUps, 4);
    EXPECT_DOUBLE_EQ(report.total.distance, 300);
    EXPECT_DOUBLE_EQ(*PeriodEconomy(report.total), 10.0);
}

TEST(ReportPeriods, displayUnitsAndNumbersThatAreNot) {
    // Miles and US gallons shown in km/L; a NaN fuel and an infinite odometer
    // add nothing to a sum.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const LogReport report = ReportOf(
        std::vector<FillUpRecord>{
            Fill(2024, 1, 1, 1000, 10, true, 1, 1), Fill(2024, 1, 2, 1100, 10, true, 1, 1),
            Fill(2024, 1, 3, 1200, nan, true, 1, 1), Fill(2024, 1, 4, inf, 10, true),
            Fill(2024, 1, 5, 1300, 10, true, 1, 1)},
        0);
    const PeriodFigures& total = report.total;
    EXPECT_DOUBLE_EQ(total.fuel, 10 * 3.78541 * 3 + 10);
    EXPECT_DOUBLE_EQ(*PeriodEconomy(total), 100 * 1.60934 / (10 * 3.78541));
    EXPECT_EQ(total.doubtful, 2);  // to infinity and back
    EXPECT_TRUE(std::isfinite(total.distance));
}

// The whole log's line is the panel's on a log where every trip is positive,
// every fill-up has fuel and none is missed.
TEST(ReportPeriods, wholeLogLineAgreesWithThePanel) {
    std::vector<FillUpRecord> records;
    double odometer = 5000;
    for (int i = 0; i < 60; ++i) {
        odometer += 300 + (i * 37) % 250;
        records.push_back(Fill(2020 + i / 20, 1 + i % 12, 1 + i % 28, odometer, 20 + (i * 13) % 30,
                               i % 4 != 1, 0, i % 3));
    }
    for (std::int32_t unit : {0, 1, 2}) {
        SCOPED_TRACE(unit);
        const LogView view = test::ViewOf(records, unit);
        const LogReport report = ReportOf(records, unit);
        EXPECT_NEAR(*PeriodEconomy(report.total), AverageEconomy(view.accumulator), 1e-9);
        EXPECT_NEAR(*PeriodConsumption(report.total), AverageConsumption(view.accumulator), 1e-9);
        // Each full fill-up's own economy is the list's, month by month (the
        // list holds it as its cell shows it).
        double best = 0;
        for (const ListRow& row : view.rows)
            if (RowEconomyText(row) == EconomyText::Value)
                best = std::max(best, RowEconomy(view, row));
        EXPECT_EQ(FormatFixed(best, 2), FormatFixed(view.accumulator.bestEconomy, 2));
        EXPECT_LE(*PeriodEconomy(report.total), view.accumulator.bestEconomy);
    }
}

// Cases other fuel-log apps are known to get wrong, shared with the list's
// economy: the report's whole-log economy, and the list's own cells.
struct EconomyCase {
    const char* name;
    std::vector<FillUpRecord> records;
    std::optional<double> economy;          // the whole log's
    std::vector<std::string> economyCells;  // the list's column 4
    std::optional<double> panelAverage;     // the panel's, where it is the report's
};

TEST(ReportPeriods, economyCasesTheListShares) {
    const std::vector<EconomyCase> cases = {
        {"partial fills at the end are in no average",
         {Fill(2024, 1, 1, 1000, 40, true), Fill(2024, 1, 2, 1400, 40, true),
          Fill(2024, 1, 3, 1500, 20, false), Fill(2024, 1, 4, 1600, 10, false)},
         10.0,
         {"", "10.00", "----", "----"},
         10.0},
        {"a missed fill-up that is also partial: the next full one has no economy",
         {Fill(2024, 1, 1, 1000, 40, true), Missed(Fill(2024, 1, 2, 1300, 20, false)),
          Fill(2024, 1, 3, 1400, 10, false), Fill(2024, 1, 4, 1500, 15, true),
          Fill(2024, 1, 5, 1800, 30, true)},
         10.0,
         {"", "", "----", "", "10.00"},
         10.0},
        {"a log of partial fills only",
         {Fill(2024, 1, 1, 1000, 40, false), Fill(2024, 1, 2, 1400, 40, false)},
         std::nullopt,
         {"", "----"},
         std::nullopt},
        {"the same odometer twice",
         {Fill(2024, 1, 1, 1000, 40, true), Fill(2024, 1, 2, 1300, 30, true),
          Fill(2024, 1, 3, 1300, 10, true), Fill(2024, 1, 4, 1600, 30, true)},
         10.0,
         {"", "10.00", "", "10.00"},
         std::nullopt},
        {"a full fill-up without fuel",
         {Fill(2024, 1, 1, 1000, 40, true), Fill(2024, 1, 2, 1100, 10, true),
          Fill(2024, 1, 3, 1200, 0, true), Fill(2024, 1, 4, 1300, 10, true)},
         10.0,
         {"", "10.00", "", "10.00"},
         std::nullopt},
    };
    for (const EconomyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LogReport report = ReportOf(c.records);
        ASSERT_EQ(PeriodEconomy(report.total).has_value(), c.economy.has_value());
        if (c.economy) {
            EXPECT_DOUBLE_EQ(*PeriodEconomy(report.total), *c.economy);
        }
        const LogView view = test::ViewOf(c.records);
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < view.rows.size(); ++i) cells.push_back(CellText(view, i, 4));
        EXPECT_EQ(cells, c.economyCells);
        if (c.panelAverage) {
            EXPECT_DOUBLE_EQ(AverageEconomy(view.accumulator), *c.panelAverage);
        }
        // Never above the best economy of a single fill-up.
        if (c.economy) {
            EXPECT_LE(*PeriodEconomy(report.total), view.accumulator.bestEconomy);
        }
    }
}

TEST(ReportPeriods, loadsALogAndSaysWhyItCannot) {
    test::TempDir dir;
    const std::string path = dir.file("Car.flra");
    std::vector<FillUpRecord> records;
    for (const Priced& p : HandWorkedLog()) records.push_back(p.record);
    test::WriteBytes(path, test::LogBytes(records, 0, 5));
    LogReport report;
    LogStatus status;
    ASSERT_TRUE(LoadReport(report, path, 0, &status));
    EXPECT_EQ(report.months.size(), 13u);
    EXPECT_EQ(report.total.fillUps, 10);

    EXPECT_TRUE(report.total.costs.empty());

    // With prices beside the log the money comes along.
    FillUpExtras extras;
    extras.total = "60.00";
    extras.currency = "EUR";
    extras.entered = "total";
    ASSERT_TRUE(SetRecordExtras(path, 0, records[0], extras, &status));
    extras.total = "22.50";
    ASSERT_TRUE(SetRecordExtras(path, 2, records[2], extras, &status));
    ASSERT_TRUE(LoadReport(report, path, 0, &status));
    ASSERT_EQ(report.total.costs.size(), 1u);
    EXPECT_EQ(report.total.costs[0].spent, 8250);
    EXPECT_EQ(CostOf(report.months[1], "EUR")->spent, 2250);

    // Extras that cannot be read leave the money out and say so.
    test::WriteBytes(ExtrasPathOf(path), {'n', 'o', '\n'});
    ASSERT_TRUE(LoadReport(report, path, 0, &status));
    EXPECT_EQ(status.error, LogError::ExtrasUnreadable);
    EXPECT_TRUE(report.total.costs.empty());
    EXPECT_EQ(report.total.fillUps, 10);
    std::filesystem::remove(ExtrasPathOf(path));

    EXPECT_FALSE(LoadReport(report, dir.file("None.flra"), 0, &status));
    EXPECT_EQ(status.error, LogError::NotFound);
    {
        test::ReadFailureAfter failure(4);
        EXPECT_FALSE(LoadReport(report, path, 0, &status));
        EXPECT_EQ(status.error, LogError::ReadFailed);
    }
}

}  // namespace
}  // namespace fillora
