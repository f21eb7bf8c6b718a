// SPDX-License-Identifier: GPL-3.0-or-later
//
// What each record's step says, as the passes built on it (the list, costs
// per distance, figures per month) follow the full-to-full intervals.
#include <gtest/gtest.h>

#include "stats/economy_accumulator.h"
#include "stats/stats_fixture.h"

namespace fillora {
namespace {

using test::Fill;

using test::Missed;

struct Expected {
    FillUpRecord record;
    bool tripComputed;
    double trip;
    bool economyComputed;
    double economy;
    bool partial;
    bool missed;
    bool closesInterval;
    double intervalDistance;
    double intervalFuel;
    bool fuelCounted;
};

TEST(FillUpStep, followsTheFullToFullIntervalsWithPartialsCarriedAndMissedOnesLeftOut) {
    const Expected steps[] = {
        // The first record opens the first interval: no trip, its fuel not counted.
        {Fill(2005, 3, 1, 1000, 40, true), false, 0, false, 0, false, false, false, 0, 0, false},
        // A partial fill is carried; the full one closes 1000-1500 on 20 + 15 L.
        {Fill(2005, 3, 8, 1300, 20, false), true, 300, false, 0, true, false, false, 0, 0, true},
        {Fill(2005, 3, 15, 1500, 15, true), true, 200, true, 500.0 / 35, false, false, true, 500,
         35, true},
        // A partial, then a missed record: the partial is dropped, nothing closes.
        {Fill(2005, 3, 20, 1700, 10, false), true, 200, false, 0, true, false, false, 0, 0, true},
        {Missed(Fill(2005, 4, 15, 2500, 30, true)), true, 800, false, 0, false, true, false, 0, 0,
         false},
        // The next interval starts at the missed record.
        {Fill(2005, 4, 22, 2800, 25, true), true, 300, true, 12, false, false, true, 300, 25, true},
        // The odometer went down: no trip, nothing closes, the fuel still counts.
        {Fill(2005, 4, 29, 2700, 20, true), false, 0, false, 0, false, false, false, 0, 0, true},
        // After it, a partial and a full fill measure from the lower odometer.
        {Fill(2005, 5, 1, 2900, 10, false), true, 200, false, 0, true, false, false, 0, 0, true},
        {Fill(2005, 5, 2, 2950, 10, true), true, 50, true, 250.0 / 20, false, false, true, 250, 20,
         true},
    };
    EconomyFigures figures;
    EconomyHistory history;
    for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) {
        const Expected& e = steps[i];
        const FillUpStep step = Accumulate(figures, history, e.record);
        SCOPED_TRACE(i);
        EXPECT_EQ(step.index, i);
        EXPECT_EQ(step.tripComputed, e.tripComputed);
        EXPECT_DOUBLE_EQ(step.trip, e.trip);
        EXPECT_EQ(step.economyComputed, e.economyComputed);
        EXPECT_DOUBLE_EQ(step.economy, e.economy);
        EXPECT_DOUBLE_EQ(step.consumption, e.economyComputed ? 100.0 / e.economy : 0.0);
        EXPECT_EQ(step.partial, e.partial);
        EXPECT_EQ(step.missed, e.missed);
        EXPECT_EQ(step.closesInterval, e.closesInterval);
        EXPECT_DOUBLE_EQ(step.intervalDistance, e.intervalDistance);
        EXPECT_DOUBLE_EQ(step.intervalFuel, e.intervalFuel);
        EXPECT_EQ(step.fuelCounted, e.fuelCounted);
    }
    // The figures the steps leave: the same the panel shows.
    EXPECT_EQ(figures.recordCount, 9);
    EXPECT_EQ(HistoryCount(history), 3);
    EXPECT_DOUBLE_EQ(GetBestEconomy(figures), 500.0 / 35);
    // 1000-2950 without the missed 800 km, on every fuel but the first's and the missed one's.
    EXPECT_DOUBLE_EQ(AverageEconomy(figures), 1150.0 / 110);
}

TEST(FillUpStep, aFullFillWithPartialFuelCancellingItsOwnClosesWithoutAnEconomy) {
    EconomyFigures figures;
    EconomyHistory history;
    Accumulate(figures, history, Fill(2005, 3, 1, 1000, 40, true));
    Accumulate(figures, history, Fill(2005, 3, 2, 1100, 10, false));
    const FillUpStep step = Accumulate(figures, history, Fill(2005, 3, 3, 1200, -10, true));
    EXPECT_TRUE(step.closesInterval);
    EXPECT_FALSE(step.economyComputed);
    EXPECT_DOUBLE_EQ(step.intervalDistance, 200);
    EXPECT_DOUBLE_EQ(step.intervalFuel, 0);
    // Closed all the same: the next full fill measures from 1200 alone.
    const FillUpStep next = Accumulate(figures, history, Fill(2005, 3, 4, 1300, 10, true));
    EXPECT_DOUBLE_EQ(next.intervalDistance, 100);
    EXPECT_DOUBLE_EQ(next.economy, 10);
}

}  // namespace
}  // namespace fillora
