// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewmodel/plausibility.h"

#include <gtest/gtest.h>

#include "stats/stats_fixture.h"

namespace fillora {
namespace {

using test::Fill;

// Six full fill-ups a month apart, 400 km on 30 L each: 13.33 km/L.
std::vector<FillUpRecord> SteadyLog() {
    std::vector<FillUpRecord> log;
    for (int i = 0; i < 6; ++i)
        log.push_back(Fill(2024, 1 + i, 10, 58000.0 + 400.0 * i, 30.0, true));
    return log;
}

std::vector<DoubtKind> Kinds(const std::vector<Doubt>& doubts) {
    std::vector<DoubtKind> kinds;
    for (const Doubt& d : doubts) kinds.push_back(d.kind);
    return kinds;
}

TEST(Plausibility, namesTheValueThatLooksMistyped) {
    const auto log = SteadyLog();  // the last: 2024-06-10 at 60000 km
    using K = DoubtKind;
    const struct {
        const char* what;
        FillUpRecord candidate;
        std::vector<DoubtKind> kinds;
    } cases[] = {
        {"the next fill-up", Fill(2024, 7, 10, 60400, 31, true), {}},
        {"no fuel", Fill(2024, 7, 10, 60400, 0, true), {K::NoFuel}},
        {"a point slipped in the odometer",
         Fill(2024, 7, 10, 6040.0, 30, true),
         {K::OdometerBelow}},
        {"an odometer ahead of a later fill-up",
         Fill(2024, 3, 20, 59700, 7.5, true),
         {K::OdometerAbove}},
        {"an odometer in miles is not compared with kilometres",
         Fill(2024, 7, 10, 6040.0, 30, true, 1),
         {}},
        {"economy over three times the average",
         Fill(2024, 7, 10, 64400, 30, true),
         {K::EconomyTooHigh}},
        {"economy under a third of the average",
         Fill(2024, 7, 10, 60100, 30, true),
         {K::EconomyTooLow}},
        {"a partial fill has no economy of its own", Fill(2024, 7, 10, 60100, 30, false), {}},
        {"the same day as the last, further on", Fill(2024, 6, 10, 60400, 30, true), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kinds(FindDoubts(log, -1, c.candidate)), c.kinds) << c.what;

    const auto below = FindDoubts(log, -1, Fill(2024, 7, 10, 6040.0, 30, true));
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below[0].other, log.back()) << "the fill-up furthest off is named";
    const auto high = FindDoubts(log, -1, Fill(2024, 7, 10, 64400, 30, true));
    ASSERT_EQ(high.size(), 1u);
    EXPECT_NEAR(high[0].economy, 4400.0 / 30.0, 1e-9);
    EXPECT_NEAR(high[0].average, 2000.0 / 150.0, 1e-9);
}

TEST(Plausibility, theEconomyIsJudgedOnlyAgainstFiveValuesAndNeverAgainstTheRecordReplaced) {
    // Four fill-ups give three economy values: too few for an average.
    const auto steady = SteadyLog();
    const std::vector<FillUpRecord> shortLog(steady.begin(), steady.begin() + 4);
    EXPECT_TRUE(FindDoubts(shortLog, -1, Fill(2024, 7, 10, 64400, 30, true)).empty());

    // A log with a typo in it (the store put it first, by its odometer):
    // editing that record to the right value raises nothing, though the
    // stored typo is out of line with the new value.
    auto log = SteadyLog();
    const FillUpRecord typo = Fill(2024, 7, 10, 6040.0, 30, true);
    log.insert(log.begin(), typo);
    EXPECT_TRUE(FindDoubts(log, 0, Fill(2024, 7, 10, 60400, 30, true)).empty());
    // Adding instead names the typo as the fill-up out of line.
    const auto added = FindDoubts(log, -1, Fill(2024, 6, 20, 60200, 15, true));
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added[0].kind, DoubtKind::OdometerAbove);
    EXPECT_EQ(added[0].other, typo);
}

TEST(Plausibility, anEmptyLogDoubtsOnlyAMissingFuelAmount) {
    EXPECT_TRUE(FindDoubts({}, -1, Fill(2024, 1, 1, 100, 30, true)).empty());
    EXPECT_EQ(Kinds(FindDoubts({}, -1, Fill(2024, 1, 1, 100, 0, true))),
              std::vector<DoubtKind>{DoubtKind::NoFuel});
}

}  // namespace
}  // namespace fillora
