// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewmodel/plausibility.h"

#include <bit>
#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "stats/stats_fixture.h"
#include "support/log_bytes.h"
#include "support/read_failure.h"
#include "support/temp_dir.h"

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
        // 30000 mi is 48280 km, below the 60000 km of the month before.
        {"an odometer in miles is compared in kilometres",
         Fill(2024, 7, 10, 30000, 30, true, 1),
         {K::OdometerBelow}},
        // 37500 mi (60350 km) is right, but the store puts it first by its
        // number, before 58000 km, whose trip would then be negative.
        {"a reading in another unit that the log's order would misplace",
         Fill(2024, 7, 10, 37500, 30, true, 1),
         {K::NextTripNegative}},
        // The average is 2000 km on 150 L; 400 km on 10 L and on 90 L lie
        // just on the lines of three times and a third of it.
        {"economy just under three times the average", Fill(2024, 7, 10, 60400, 10.01, true), {}},
        {"economy just over three times the average",
         Fill(2024, 7, 10, 60400, 9.99, true),
         {K::EconomyTooHigh}},
        {"economy just over a third of the average", Fill(2024, 7, 10, 60400, 89.9, true), {}},
        {"economy just under a third of the average",
         Fill(2024, 7, 10, 60400, 90.1, true),
         {K::EconomyTooLow}},
        // The store puts it after the fill-up of the same odometer: no trip,
        // so no economy. Before it, 400 km on 1 L would be far too high.
        {"an odometer equal to a stored one", Fill(2024, 4, 10, 59200, 1, true), {}},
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

TEST(Plausibility, aTripThatWouldComeOutNegativeAsksWhateverTheDates) {
    // A log kept in miles, and a fill-up ticked in km on the first one's date,
    // so no date is out of line: the store puts 40000 after 36250, whose
    // 58335 km are more.
    const std::vector<FillUpRecord> log = {Fill(2024, 1, 10, 36000, 10, true, 1, 1),
                                           Fill(2024, 2, 10, 36250, 10, true, 1, 1)};
    const auto doubts = FindDoubts(log, -1, Fill(2024, 1, 10, 40000, 30, true));
    ASSERT_EQ(Kinds(doubts), std::vector<DoubtKind>{DoubtKind::TripNegative});
    EXPECT_EQ(doubts[0].other, log[1]);
    // Where a date already names the fill-up, its trip is not named again.
    const auto dated = FindDoubts(log, -1, Fill(2024, 3, 10, 40000, 30, true));
    EXPECT_EQ(Kinds(dated), std::vector<DoubtKind>{DoubtKind::OdometerBelow});
}

TEST(Plausibility, anEmptyLogDoubtsOnlyAMissingFuelAmount) {
    EXPECT_TRUE(FindDoubts({}, -1, Fill(2024, 1, 1, 100, 30, true)).empty());
    EXPECT_EQ(Kinds(FindDoubts({}, -1, Fill(2024, 1, 1, 100, 0, true))),
              std::vector<DoubtKind>{DoubtKind::NoFuel});
}

// The check of a log on disk reads it once and holds none of it: the doubts
// are those of its records in memory, for adding and for replacing each
// record, and a log that cannot be read through is judged as an empty one.
TEST(Plausibility, aLogOnDiskIsJudgedAsItsRecordsWouldBe) {
    test::TempDir dir;
    auto log = SteadyLog();
    log.insert(log.begin() + 2, Fill(2024, 2, 25, 6040.0, 30, true));  // a typo, stored early
    log.push_back(Fill(2024, 6, 20, 60150, 12, false));                // a partial at the end
    const std::string path = dir.file("Car.flra");
    test::WriteBytes(path, test::LogBytes(log));
    const FillUpRecord candidates[] = {
        Fill(2024, 7, 10, 60400, 31, true),    Fill(2024, 7, 10, 60400, 0, true),
        Fill(2024, 7, 10, 6040.0, 30, true),   Fill(2024, 3, 20, 59700, 7.5, true),
        Fill(2024, 7, 10, 37500, 30, true, 1), Fill(2024, 7, 10, 64400, 30, true),
        Fill(2024, 1, 10, 58000, 30, true),    Fill(2023, 12, 1, 100, 30, true),
    };
    const auto same = [](const std::vector<Doubt>& a, const std::vector<Doubt>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].kind != b[i].kind || !(a[i].other == b[i].other) ||
                a[i].economy != b[i].economy || a[i].average != b[i].average)
                return false;
        return true;
    };
    int judged = 0;
    for (const FillUpRecord& candidate : candidates)
        for (std::int64_t replace = -1; replace < static_cast<std::int64_t>(log.size());
             ++replace) {
            const auto inMemory = FindDoubts(log, replace, candidate);
            EXPECT_TRUE(same(FindDoubtsInLog(path, replace, candidate), inMemory))
                << "candidate at " << candidate.odometer << ", replacing " << replace;
            judged += !inMemory.empty();
        }
    EXPECT_GT(judged, 20) << "the table raises doubts of every kind";

    const FillUpRecord mistyped = Fill(2024, 7, 10, 6040.0, 0, true);
    {
        const test::ReadFailureAfter failing(3);
        EXPECT_EQ(Kinds(FindDoubtsInLog(path, -1, mistyped)),
                  std::vector<DoubtKind>{DoubtKind::NoFuel});
    }
    EXPECT_EQ(Kinds(FindDoubtsInLog(dir.file("Missing.flra"), -1, mistyped)),
              std::vector<DoubtKind>{DoubtKind::NoFuel});
    EXPECT_EQ(Kinds(FindDoubtsInLog(path, -1, mistyped)),
              (std::vector<DoubtKind>{DoubtKind::NoFuel, DoubtKind::OdometerBelow}));
}

TEST(Plausibility, aLongLogOnDiskIsJudgedAsItsRecordsWouldBe) {
    // Longer than the reader's blocks, so that the replaced record and the
    // candidate's place fall in different blocks, on their edges and in one.
    test::TempDir dir;
    std::vector<FillUpRecord> log;
    double odometer = 20000.0;
    for (int i = 0; i < 9000; ++i) {
        odometer += 300.0 + (i * 37 % 200);
        FillUpRecord r = Fill(2000 + i / 60, 1 + i / 5 % 12, 1 + i % 5 * 5, odometer,
                              25.0 + (i * 13 % 100) / 10.0, i % 4 != 0, i % 97 == 0);
        if (i % 500 == 7) SetMissedFillUp(r, true);
        if (i % 1000 == 3) r.odometer -= 1000.0;  // one going down now and then
        log.push_back(r);
    }
    const std::string path = dir.file("Long.flra");
    test::WriteBytes(path, test::LogBytes(log));
    const std::int64_t replaced[] = {-1, 0, 10, 4095, 4096, 4097, 6000, 8191, 8192, 8999};
    for (const std::int64_t place : {0, 100, 4095, 4096, 4097, 6000, 8192, 9000})
        for (const std::int64_t replace : replaced) {
            // Just past the record at `place` (or below the first); the economy either way.
            const double at = place < 9000 ? log[static_cast<std::size_t>(place)].odometer : 1e9;
            for (const double fuel : {30.0, 2.0}) {
                const FillUpRecord candidate = Fill(2030, 1, 1, at - 0.5, fuel, true);
                const auto inMemory = FindDoubts(log, replace, candidate);
                const auto onDisk = FindDoubtsInLog(path, replace, candidate);
                ASSERT_EQ(Kinds(onDisk), Kinds(inMemory)) << place << " " << replace;
                for (std::size_t i = 0; i < onDisk.size(); ++i) {
                    EXPECT_EQ(onDisk[i].other, inMemory[i].other);
                    EXPECT_EQ(onDisk[i].economy, inMemory[i].economy);
                    EXPECT_EQ(onDisk[i].average, inMemory[i].average);
                }
            }
        }
}

TEST(Plausibility, aLogOfAnyStoredBytesIsJudgedOnDiskAsInMemory) {
    // Odd stored bytes where the comparisons read the stored record: unit
    // bytes past 1, dates out of order and out of range, odometers going down,
    // NaN and infinite; more records than one reader block.
    test::TempDir dir;
    const std::string path = dir.file("Odd.flra");
    std::mt19937 random(20270101);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto odd = [&](double odometer) {
        const double values[] = {std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL, -0.0, 0.0};
        return pick(40) == 0 ? values[pick(6)] : odometer;
    };
    const auto record = [&](double odometer) {
        FillUpRecord r =
            Fill(1990 + pick(60), pick(14), pick(33), odd(odometer), pick(60) * 0.75, pick(5) != 0);
        const std::uint8_t units[] = {0, 0, 0, 1, 2, 7};
        r.distanceUnit = units[pick(6)];
        r.volumeUnit = units[pick(6)];
        return r;
    };
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (int round = 0; round < 30; ++round) {
        std::vector<FillUpRecord> log;
        double odometer = pick(1000);
        const int n = round % 3 == 0 ? pick(50) : 4000 + pick(5000);
        for (int i = 0; i < n; ++i) {
            odometer += pick(10) == 0 ? -pick(3000) : pick(800);
            log.push_back(record(odometer));
        }
        test::WriteBytes(path, test::LogBytes(log));
        for (int c = 0; c < 6; ++c) {
            const FillUpRecord candidate = record(pick(2) ? odometer / 2 : pick(100000));
            for (const std::int64_t replace :
                 {std::int64_t{-1}, std::int64_t{0}, static_cast<std::int64_t>(pick(n + 1)),
                  static_cast<std::int64_t>(n) - 1}) {
                const auto inMemory = FindDoubts(log, replace, candidate);
                const auto onDisk = FindDoubtsInLog(path, replace, candidate);
                const std::string what = "round " + std::to_string(round) + ", candidate " +
                                         std::to_string(c) + ", replacing " +
                                         std::to_string(replace);
                ASSERT_EQ(Kinds(onDisk), Kinds(inMemory)) << what;
                for (std::size_t i = 0; i < onDisk.size(); ++i) {
                    EXPECT_EQ(EncodeRecord(onDisk[i].other), EncodeRecord(inMemory[i].other))
                        << what;
                    EXPECT_EQ(bits(onDisk[i].economy), bits(inMemory[i].economy)) << what;
                    EXPECT_EQ(bits(onDisk[i].average), bits(inMemory[i].average)) << what;
                }
            }
        }
    }
}

}  // namespace
}  // namespace fillora
