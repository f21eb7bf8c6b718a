// SPDX-License-Identifier: GPL-3.0-or-later
//
// AccumulateStored takes a short path for the common record; whatever the
// log holds, its figures and history must be those of Accumulate record by
// record, bit for bit.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logdata/extras_file.h"
#include "logdata/fill_up_record.h"
#include "logdata/units.h"
#include "stats/cost_figures.h"
#include "stats/economy_accumulator.h"
#include "stats/economy_history.h"
#include "stats/economy_run.h"
#include "viewmodel/list_sort.h"
#include "viewmodel/log_view.h"

namespace fillora {
namespace {

std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// Every figure, doubles by their bits (a NaN's payload and the sign of a zero included).
void ExpectSameFigures(const EconomyFigures& a, const EconomyFigures& b, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(a.recordCount, b.recordCount);
    EXPECT_EQ(a.firstDateKnown, b.firstDateKnown);
    EXPECT_EQ(a.levelUnknown, b.levelUnknown);
    EXPECT_EQ(a.missedIntervals, b.missedIntervals);
    EXPECT_EQ(a.previousDateKnown, b.previousDateKnown);
    EXPECT_EQ(a.averagesSet, b.averagesSet);
    EXPECT_EQ(a.daysSet, b.daysSet);
    EXPECT_EQ(a.dayIntervals, b.dayIntervals);
    const double EconomyFigures::*doubles[] = {&EconomyFigures::firstDate,
                                               &EconomyFigures::firstOdometer,
                                               &EconomyFigures::fuelSinceFirst,
                                               &EconomyFigures::previousOdometer,
                                               &EconomyFigures::partialStartOdometer,
                                               &EconomyFigures::partialFuel,
                                               &EconomyFigures::bestEconomy,
                                               &EconomyFigures::bestConsumption,
                                               &EconomyFigures::missedDistance,
                                               &EconomyFigures::missedDays,
                                               &EconomyFigures::previousDate,
                                               &EconomyFigures::averageSpan,
                                               &EconomyFigures::averageFuel,
                                               &EconomyFigures::daySpan,
                                               &EconomyFigures::lastDay};
    for (std::size_t i = 0; i < std::size(doubles); ++i)
        EXPECT_EQ(Bits(a.*doubles[i]), Bits(b.*doubles[i])) << "double figure " << i;
}

// Every slot, the end marker's stale date fields included.
void ExpectSameHistory(const EconomyHistory& a, const EconomyHistory& b, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(a.oldest, b.oldest);
    EXPECT_EQ(a.next, b.next);
    for (int i = 0; i < kHistorySlots; ++i) {
        const EconomyHistoryEntry& x = a.slots[static_cast<std::size_t>(i)];
        const EconomyHistoryEntry& y = b.slots[static_cast<std::size_t>(i)];
        EXPECT_TRUE(Bits(x.value) == Bits(y.value) && x.year == y.year && x.month == y.month &&
                    x.day == y.day)
            << "slot " << i;
    }
}

// Mostly what drivers write (dates a few days apart, the odometer rising,
// some partial fills, some gallons and miles), salted with every kind of
// record the short path must leave to Accumulate: flagged ones, odometers
// that stand still, go down or are no number, no or negative fuel, dates
// without a day number or not after the first, the first odometer 0, odd
// unit bytes; and with records whose cells are odd: NaN of either sign,
// rounding ties, numbers too wide for a row, -0.00.
std::vector<std::uint8_t> RandomLog(std::mt19937& rng, int count, int oddPercent) {
    std::vector<std::uint8_t> bytes;
    std::uniform_int_distribution<int> percent(0, 99);
    double odometer = percent(rng) < 10 ? 0.0 : 1000.0;
    int year = 1995 + percent(rng) % 10, month = 1, day = 1;
    FillUpRecord first;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        FillUpRecord r;
        day += percent(rng) % 12;  // the same day now and then
        if (day > 28) {
            day -= 28;
            if (++month > 12) month = 1, ++year;
        }
        r.year = static_cast<std::uint16_t>(year);
        r.month = static_cast<std::uint8_t>(month);
        r.day = static_cast<std::uint8_t>(day);
        const double before = odometer;
        if (i != 0) odometer += 100.0 + (percent(rng) * 7) / 10.0;
        r.odometer = odometer;
        r.fuelAmount = 10.0 + percent(rng) / 4.0;
        r.fullTank = percent(rng) < 75 ? 1 : 0;
        r.distanceUnit = percent(rng) < 5 ? 1 : 0;
        r.volumeUnit = percent(rng) < 10 ? static_cast<std::uint8_t>(1 + percent(rng) % 2) : 0;
        if (percent(rng) < oddPercent) {
            switch (percent(rng) % 23) {
                case 0:
                    SetMissedFillUp(r, true);
                    break;
                case 1:
                    r.odometer = odometer - 500.0;
                    break;
                case 2:
                    r.odometer = i == 0 ? 0.0 : odometer - 100.0 - (percent(rng) * 7) / 10.0;
                    break;
                case 3:
                    r.odometer = nan;
                    break;
                case 4:
                    r.fuelAmount = 0.0;
                    break;
                case 5:
                    r.fuelAmount = -r.fuelAmount;
                    break;
                case 6:
                    r.fuelAmount = nan;
                    break;
                case 7:
                    r.month = static_cast<std::uint8_t>(percent(rng) % 2 ? 0 : 13 + percent(rng));
                    break;
                case 8:
                    r.day = static_cast<std::uint8_t>(percent(rng) % 2 ? 0 : 30 + percent(rng));
                    break;
                case 9:
                    r.year = static_cast<std::uint16_t>(
                        percent(rng) % 2 ? 0 : 10000 + percent(rng) * 500);
                    break;
                case 10:
                    r.fullTank = static_cast<std::uint8_t>(2 + percent(rng));
                    break;
                case 11:
                    r.distanceUnit = static_cast<std::uint8_t>(2 + percent(rng));
                    r.volumeUnit = static_cast<std::uint8_t>(3 + percent(rng));
                    break;
                case 12:
                    r.fuelAmount = percent(rng) % 2 ? inf : 1e-310;
                    break;
                case 13:
                    r.odometer = percent(rng) % 2 ? inf : 1e300;
                    break;
                case 14:
                    r.reserved = static_cast<std::uint8_t>(percent(rng) * 2);
                    break;  // other bits only
                case 15:
                case 16:  // the first record's date
                    r.year = first.year, r.month = first.month, r.day = first.day;
                    break;
                case 17:  // a NaN of either sign
                    r.fuelAmount = std::copysign(nan, percent(rng) % 2 ? 1.0 : -1.0);
                    break;
                case 18:  // cells on a rounding tie: a trip of 2.5 tenths, an economy of 12.5
                          // hundredths
                    odometer = before + 0.25;
                    r.odometer = odometer;
                    r.fuelAmount = percent(rng) % 2 ? 2.0 : 0.25 / 0.505;  // 0.125, or near 0.505
                    r.distanceUnit = 0, r.volumeUnit = 0;
                    break;
                case 19:  // cells too wide for a row: a typo's trip and economy
                    odometer = before + 1e10 + percent(rng);
                    r.odometer = odometer;
                    break;
                case 20:  // an economy of a few millionths, or a negative one that shows as -0.00
                    r.fuelAmount = percent(rng) % 2 ? 1e8 : -1e8;
                    break;
                case 21:  // a huge economy
                    r.fuelAmount = 1e-7;
                    break;
                case 22:  // an older date
                    r.year = static_cast<std::uint16_t>(year - 3);
                    break;
            }
        }
        if (i == 0) first = r;
        const std::size_t at = bytes.size();
        bytes.resize(at + kRecordSize);
        EncodeRecord(r, bytes.data() + at);
    }
    return bytes;
}

TEST(AccumulateStored, leavesEveryFigureAndTheHistoryAsAccumulateDoes) {
    std::mt19937 rng(20270101);
    std::uniform_int_distribution<int> any(0, 1'000'000);
    const int oddness[] = {0, 1, 5, 30, 100};
    int logs = 0;
    for (const int odd : oddness)
        for (int round = 0; round < 60; ++round) {
            // Lengths around the history's 100 slots and the staging's 128, and long ones.
            const int count = round < 20 ? round : round < 40 ? 90 + round : 100 + any(rng) % 3000;
            const std::vector<std::uint8_t> log = RandomLog(rng, count, odd);
            for (std::int32_t unit : {0, 1, 2, 7}) {
                EconomyFigures expected;
                EconomyHistory expectedHistory;
                HistoryReset(expectedHistory);
                for (std::size_t at = 0; at < log.size(); at += kRecordSize) {
                    FillUpRecord r = DecodeRecord(log.data() + at);
                    ConvertToDisplayUnits(r, unit);
                    Accumulate(expected, expectedHistory, r);
                }
                // The same log in runs of random length, as a reader hands it out.
                EconomyFigures got;
                EconomyHistory gotHistory;
                HistoryReset(gotHistory);
                std::size_t at = 0;
                while (at < log.size()) {
                    const std::size_t take =
                        std::min(log.size() - at,
                                 kRecordSize * static_cast<std::size_t>(1 + any(rng) % 400));
                    AccumulateStored(got, gotHistory,
                                     std::span<const std::uint8_t>(log.data() + at, take), unit);
                    at += take;
                }
                const std::string where =
                    "log " + std::to_string(logs) + " of " + std::to_string(count) + " records, " +
                    std::to_string(odd) + "% odd, unit " + std::to_string(unit);
                ExpectSameFigures(got, expected, where);
                ExpectSameHistory(gotHistory, expectedHistory, where);
                if (testing::Test::HasFailure()) return;
            }
            ++logs;
        }
}

std::string StepText(const FillUpStep& s) {
    char text[256];
    std::snprintf(
        text, sizeof text, "%d%d%d%d%d%d%d trip %a economy %a consumption %a interval %a %a",
        s.tripComputed, s.economyComputed, s.partial, s.missed, s.closesInterval, s.partialsCarried,
        s.fuelCounted, s.trip, s.economy, s.consumption, s.intervalDistance, s.intervalFuel);
    return text;
}

// Every field of two steps, doubles by their bits.
void ExpectSameStep(const FillUpStep& a, const FillUpStep& b, const std::string& where) {
    EXPECT_TRUE(a.index == b.index && a.tripComputed == b.tripComputed &&
                a.economyComputed == b.economyComputed && a.partial == b.partial &&
                a.missed == b.missed && a.closesInterval == b.closesInterval &&
                a.partialsCarried == b.partialsCarried && a.fuelCounted == b.fuelCounted &&
                Bits(a.trip) == Bits(b.trip) && Bits(a.economy) == Bits(b.economy) &&
                Bits(a.consumption) == Bits(b.consumption) &&
                Bits(a.intervalDistance) == Bits(b.intervalDistance) &&
                Bits(a.intervalFuel) == Bits(b.intervalFuel))
        << where << ", step " << b.index << ": " << StepText(a) << " / " << StepText(b);
}

// The random logs of the tests below, each with what Accumulate makes of it
// record by record in each unit, cut into the runs a reader might hand out.
template <typename Check>
void ForEachRandomLog(Check check) {
    std::mt19937 rng(20270102);
    std::uniform_int_distribution<int> any(0, 1'000'000);
    for (const int odd : {0, 1, 5, 30, 100})
        for (int round = 0; round < 40; ++round) {
            const int count = round < 10 ? round : round < 20 ? 90 + round : 100 + any(rng) % 3000;
            const std::vector<std::uint8_t> log = RandomLog(rng, count, odd);
            std::vector<std::size_t> cuts;
            for (std::size_t at = 0; at < log.size();) {
                at = std::min(log.size(),
                              at + kRecordSize * static_cast<std::size_t>(1 + any(rng) % 400));
                cuts.push_back(at);
            }
            for (std::int32_t unit : {0, 1, 2, 7}) {
                const std::string where = std::to_string(count) + " records, " +
                                          std::to_string(odd) + "% odd, unit " +
                                          std::to_string(unit);
                check(log, cuts, unit, where);
                if (testing::Test::HasFailure()) return;
            }
        }
}

// The pass of the list's row load, over one run: the short path's steps
// where it takes the records, Accumulate's for the others.
template <std::int32_t kUnit>
void StepsOfRun(EconomyFigures& figures, StagedHistory& history, const std::uint8_t* at,
                const std::uint8_t* end, std::int32_t unit, std::vector<FillUpStep>& steps) {
    while (at != end) {
        at = detail::CommonRun<kUnit>(
            figures, history, at, end, unit,
            [&](const FillUpRecord&, const FillUpStep& step) { steps.push_back(step); });
        if (at == end) break;
        FillUpRecord r = DecodeRecord(at);
        ConvertToDisplayUnits(r, unit);
        steps.push_back(Accumulate(figures, history, r));
        at += kRecordSize;
    }
}

TEST(AccumulateStored, theShortPathHandsOverEachRecordsStepAsAccumulateMakesIt) {
    ForEachRandomLog([](const std::vector<std::uint8_t>& log, const std::vector<std::size_t>& cuts,
                        std::int32_t unit, const std::string& where) {
        EconomyFigures expected;
        EconomyHistory expectedHistory;
        HistoryReset(expectedHistory);
        std::vector<FillUpStep> expectedSteps;
        for (std::size_t at = 0; at < log.size(); at += kRecordSize) {
            FillUpRecord r = DecodeRecord(log.data() + at);
            ConvertToDisplayUnits(r, unit);
            expectedSteps.push_back(Accumulate(expected, expectedHistory, r));
        }
        EconomyFigures got;
        EconomyHistory gotHistory;
        HistoryReset(gotHistory);
        std::vector<FillUpStep> steps;
        std::size_t from = 0;
        for (const std::size_t to : cuts) {
            StagedHistory staged(gotHistory);
            const std::uint8_t* at = log.data() + from;
            const std::uint8_t* end = log.data() + to;
            switch (unit) {
                case 0:
                    StepsOfRun<0>(got, staged, at, end, unit, steps);
                    break;
                case 1:
                    StepsOfRun<1>(got, staged, at, end, unit, steps);
                    break;
                case 2:
                    StepsOfRun<2>(got, staged, at, end, unit, steps);
                    break;
                default:
                    StepsOfRun<-1>(got, staged, at, end, unit, steps);
                    break;
            }
            from = to;
        }
        ASSERT_EQ(steps.size(), expectedSteps.size()) << where;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ExpectSameStep(steps[i], expectedSteps[i], where);
            if (testing::Test::HasFailure()) return;
        }
        ExpectSameFigures(got, expected, where);
        ExpectSameHistory(gotHistory, expectedHistory, where);
    });
}

// Rows field by field (the trip and economy cells as their codes or units),
// and the cells kept aside for being too wide.
void ExpectSameRows(const LogView& a, const LogView& b, const std::string& where) {
    ASSERT_EQ(a.rows.size(), b.rows.size()) << where;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const ListRow& x = a.rows[i];
        const ListRow& y = b.rows[i];
        ASSERT_TRUE(Bits(x.odometer) == Bits(y.odometer) && Bits(x.fuel) == Bits(y.fuel) &&
                    x.recordIndex == y.recordIndex && x.year == y.year && x.month == y.month &&
                    x.day == y.day && x.tripTenths == y.tripTenths &&
                    x.economyHundredths == y.economyHundredths)
            << where << ", row " << i << " (record " << y.recordIndex << "): trip " << x.tripTenths
            << " / " << y.tripTenths << ", economy " << x.economyHundredths << " / "
            << y.economyHundredths;
    }
    ASSERT_EQ(a.wideCells.size(), b.wideCells.size()) << where;
    for (std::size_t i = 0; i < a.wideCells.size(); ++i)
        EXPECT_TRUE(a.wideCells[i].recordIndex == b.wideCells[i].recordIndex &&
                    a.wideCells[i].column == b.wideCells[i].column &&
                    Bits(a.wideCells[i].value) == Bits(b.wideCells[i].value))
            << where << ", wide cell " << i;
}

TEST(AccumulateStored, theRowLoadMakesTheRowsAndFiguresOfAddingEachRecord) {
    ForEachRandomLog([](const std::vector<std::uint8_t>& log, const std::vector<std::size_t>& cuts,
                        std::int32_t unit, const std::string& where) {
        // One record at a time through the general step, as the entry dialog adds one.
        LogView expected;
        ResetSummaryPanel(expected);
        ResetLogView(expected, unit);
        for (std::size_t at = 0; at < log.size(); at += kRecordSize)
            AddFillUp(expected, DecodeRecord(log.data() + at));
        LogView sortedExpected = expected;
        SortListRows(sortedExpected, kLoadSortKey);

        // As a load adds them, in runs, without and with the sort that goes along.
        for (const bool sorted : {false, true}) {
            LogView got;
            ResetSummaryPanel(got);
            ResetLogView(got, unit);
            LoadSort sort(log.size() / kRecordSize);
            std::size_t from = 0;
            for (const std::size_t to : cuts) {
                AddStoredFillUps(got,
                                 std::span<const std::uint8_t>(log.data() + from, log.data() + to),
                                 sorted ? &sort : nullptr);
                from = to;
            }
            if (sorted) sort.Finish(got.rows);
            const std::string how = where + (sorted ? ", sorted" : "");
            ExpectSameRows(got, sorted ? sortedExpected : expected, how);
            ExpectSameFigures(got.accumulator, expected.accumulator, how);
            ExpectSameHistory(got.history, expected.history, how);
            EXPECT_EQ(got.panel.figuresShown, expected.panel.figuresShown) << how;
        }
    });
}

TEST(AccumulateStored, aSumOfTwoNaNsTakesTheSameSignOnEveryPath) {
    // A full fill of NaN fuel after a partial fill of -NaN, and the other way
    // round: the economy is the interval's fuel's NaN, the partials' sign
    // (the first operand of the sum), whichever loop made it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const FillUpRecord records[] = {
        {2020, 1, 1, 0, 0, 1, 0, 1000.0, 40.0},  {2020, 1, 5, 0, 0, 0, 0, 1100.0, -nan},
        {2020, 1, 9, 0, 0, 1, 0, 1200.0, nan},   {2020, 1, 12, 0, 0, 0, 0, 1300.0, nan},
        {2020, 1, 15, 0, 0, 1, 0, 1400.0, -nan},
    };
    std::vector<std::uint8_t> log;
    for (const FillUpRecord& r : records) {
        const RecordBytes bytes = EncodeRecord(r);
        log.insert(log.end(), bytes.begin(), bytes.end());
    }
    LogView added, loaded, summary;
    for (LogView* view : {&added, &loaded, &summary}) {
        ResetSummaryPanel(*view);
        ResetLogView(*view, 0);
    }
    for (const FillUpRecord& r : records) AddFillUp(added, r);
    AddStoredFillUps(loaded, log, nullptr);
    AddStoredFillUpFigures(summary, log);
    for (const LogView* view : {&added, &loaded}) {
        EXPECT_EQ(CellText(*view, 2, 4), "-nan");
        EXPECT_EQ(CellText(*view, 4, 4), "nan");
    }
    ExpectSameFigures(loaded.accumulator, added.accumulator, "loaded");
    ExpectSameFigures(summary.accumulator, added.accumulator, "summary");
}

TEST(AccumulateStored, aStagedHistoryEndsAsAppendingEachValueWould) {
    // From a ring part-way through a lap, with more and fewer than a ring's worth.
    for (const int before : {0, 7, 99, 150})
        for (const int staged : {0, 1, 99, 100, 101, 127, 128, 129, 250}) {
            EconomyHistory direct, target;
            HistoryReset(direct);
            HistoryReset(target);
            for (int i = 1; i <= before; ++i) {
                HistoryAppend(direct, i, 2000, 1, static_cast<std::uint8_t>(i % 28 + 1));
                HistoryAppend(target, i, 2000, 1, static_cast<std::uint8_t>(i % 28 + 1));
            }
            {
                StagedHistory staging(target);
                for (int i = 1; i <= staged; ++i) {
                    const double value = 1000.0 + i;
                    const auto day = static_cast<std::uint8_t>(i % 28 + 1);
                    HistoryAppend(direct, value, 2001, 2, day);
                    HistoryAppend(staging, value, 2001, 2, day);
                }
            }
            ExpectSameHistory(target, direct,
                              std::to_string(before) + " then " + std::to_string(staged));
        }
}

// The costs of records as stored, the figures step on the short path, are
// those of one Add per record (which runs Accumulate): the prices salted with
// none, unreadable ones, entered totals and unit prices, two currencies and
// one of three decimals, so that partial fills are carried priced and not,
// and intervals are costed or not.
TEST(AddStoredCosts, givesTheCostsOfOneAddPerRecord) {
    std::mt19937 rng(20270103);
    std::uniform_int_distribution<int> percent(0, 99);
    const char* currencies[] = {"EUR", "EUR", "EUR", "KWD", ""};
    std::uint64_t costedIntervals = 0;  // the fixture must reach them
    for (const int odd : {0, 5, 30, 100})
        for (int round = 0; round < 30; ++round) {
            const int count = round < 10 ? round : 100 + percent(rng) * 20;
            const std::vector<std::uint8_t> log = RandomLog(rng, count, odd);
            std::vector<RecordBytes> records(log.size() / kRecordSize);
            if (!records.empty())
                std::memcpy(records.data(), log.data(), records.size() * kRecordSize);
            std::vector<std::optional<FillUpExtras>> extras(records.size());
            for (std::optional<FillUpExtras>& e : extras) {
                const int p = percent(rng);
                if (p < 15) continue;  // no extras
                const char* currency = currencies[percent(rng) % std::size(currencies)];
                const std::string cents = std::to_string(percent(rng) * 137 + percent(rng));
                if (p < 20)
                    e = FillUpExtras{"x1", "", "total", currency, "", "", ""};
                else if (p < 50)
                    e = FillUpExtras{cents + ".5", "", "total", currency, "", "", ""};
                else
                    e = FillUpExtras{"", "1." + cents, "unit_price", currency, "", "", ""};
            }
            const auto priceOf = [&extras](std::size_t i) -> std::optional<ExtrasPrice> {
                if (!extras[i]) return std::nullopt;
                return PriceOf(*extras[i]);
            };
            for (std::int32_t unit : {0, 1, 2, 7}) {
                SCOPED_TRACE("odd " + std::to_string(odd) + " round " + std::to_string(round) +
                             " unit " + std::to_string(unit));
                CostFigures expected(unit);
                for (std::size_t i = 0; i < records.size(); ++i)
                    expected.Add(DecodeRecord(records[i].data()), priceOf(i));
                CostFigures stored(unit);
                AddStoredCosts(stored, records, unit, priceOf);
                const std::vector<CurrencyCosts> a = expected.PerCurrency();
                const std::vector<CurrencyCosts> b = stored.PerCurrency();
                ASSERT_EQ(a.size(), b.size());
                for (std::size_t c = 0; c < a.size(); ++c) {
                    EXPECT_EQ(a[c].currency, b[c].currency);
                    EXPECT_TRUE(a[c].spent == b[c].spent && a[c].intervalCost == b[c].intervalCost);
                    EXPECT_EQ(Bits(a[c].fuelBought), Bits(b[c].fuelBought));
                    EXPECT_EQ(Bits(a[c].intervalDistance), Bits(b[c].intervalDistance));
                    EXPECT_EQ(a[c].pricedFillUps, b[c].pricedFillUps);
                    EXPECT_EQ(a[c].intervals, b[c].intervals);
                    costedIntervals += a[c].intervals;
                    EXPECT_EQ(a[c].lastUnitPrice, b[c].lastUnitPrice);
                    EXPECT_TRUE(a[c].lastYear == b[c].lastYear &&
                                a[c].lastMonth == b[c].lastMonth && a[c].lastDay == b[c].lastDay);
                }
            }
        }
    EXPECT_GT(costedIntervals, 1000u);
}

}  // namespace
}  // namespace fillora
