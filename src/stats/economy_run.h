// SPDX-License-Identifier: GPL-3.0-or-later
//
// The short path of a pass over records as stored: CommonRun takes the
// common record (not the first, not flagged, the tank's level known, the
// odometer up, some fuel, a date with a day number) and leaves every figure,
// the history and each record's step exactly as Accumulate would, by the same
// operations in the same order; the pass hands any other record to Accumulate
// itself. AccumulateStored (the summary, the plausibility check) and the
// list's row load (viewmodel/add_fill_ups.cpp) are built on it.
//
// The running figures the run changes are held in locals (registers) over
// the run and written back when it ends; the figures that only the last
// record of a kind sets (the averages, the days) are kept as that record's
// values and worked out once, at the end, by the same operations Accumulate
// applies to each. A pass that wants the steps (the rows) is handed each
// record's step as Accumulate would have returned it; one that does not hands
// a function that does nothing, and the step is never made.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

#include "logdata/fill_up_record.h"
#include "logdata/units.h"
#include "stats/day_number.h"
#include "stats/economy_accumulator.h"
#include "stats/economy_history.h"

namespace fillora::detail {

// Takes common records from `at` on while they come, and returns the first
// record it did not take. For each record taken, `shown(record, step)` is
// called with the record in display units and the step Accumulate would have
// returned for it. Nothing is taken unless a record before set the figures up
// (the log's first record) and the tank's level is known. `kUnit` is the
// display unit when it is 0, 1 or 2 (a constant, so that a record's conversion
// is a test of its own units), -1 for `unit` (any other: nothing converted).
template <std::int32_t kUnit, typename Shown>
[[gnu::always_inline]] inline const std::uint8_t* CommonRun(EconomyFigures& figures,
                                                            StagedHistory& history,
                                                            const std::uint8_t* at,
                                                            const std::uint8_t* const end,
                                                            std::int32_t unit, Shown&& shown) {
    // Also left to Accumulate: the records before the first consumption (so
    // that a best consumption of 0, "none yet", never needs a test here), and
    // any state in which a missed interval outnumbers the records (which
    // Accumulate never leaves, so that the days need no test of it either).
    if (figures.recordCount == 0 || figures.levelUnknown || figures.bestConsumption == 0.0 ||
        figures.recordCount <= figures.missedIntervals)
        return at;
    std::int32_t n = figures.recordCount;
    double previous = figures.previousOdometer;
    double partialStart = figures.partialStartOdometer;
    double partialFuel = figures.partialFuel;
    double fuelSinceFirst = figures.fuelSinceFirst;
    double bestEconomy = figures.bestEconomy;
    double bestConsumption = figures.bestConsumption;
    // Loop-invariant tests as values: no average without a first odometer;
    // the days need the first record's day number, and a later one (a first
    // date that had none can never be passed).
    const bool averagesPossible = figures.firstOdometer != 0.0;
    const std::int32_t firstDay =
        figures.firstDateKnown ? static_cast<std::int32_t>(figures.firstDate) : INT32_MAX;
    const std::int32_t missedIntervals = figures.missedIntervals;
    // The last record that set the averages, and the last that set the days.
    bool averagesSet = false;
    double averageOdometer = 0.0;
    double averageFuel = 0.0;
    std::int32_t lastDay = 0;
    std::int32_t lastDayIndex = -1;  // none yet
    std::uint64_t appended = history.Count();

    const std::uint8_t* const start = at;
    for (; at != end; at += kRecordSize) {
        FillUpRecord record = DecodeRecord(at);
        if (kUnit != 0 || (record.distanceUnit | record.volumeUnit) != 0)
            ConvertToDisplayUnits(record, kUnit < 0 ? unit : kUnit);
        const double odometer = record.odometer;
        const double fuel = record.fuelAmount;
        const std::int32_t day = WholeDayNumber(record.year, record.month, record.day);
        // Also left to Accumulate: a date with no day number, and fuel that
        // is no number (a sum of two NaNs takes the sign of whichever
        // operand the compiler put first, and it may put them in another
        // order here than in Accumulate: "nan" for "-nan"; with one NaN at
        // most, every sum here is the same in any order).
        if (IsMissedFillUp(record) || !(previous < odometer) || fuel == 0.0 || std::isnan(fuel) ||
            day == kNoDayNumber)
            break;
        const double trip = odometer - previous;  // > 0: the odometer went up
        fuelSinceFirst += fuel;
        FillUpStep step;
        step.index = n;
        step.trip = trip;
        step.tripComputed = true;
        step.fuelCounted = true;
        if (record.fullTank == 0) {
            if (partialStart == 0.0) partialStart = previous;
            partialFuel += fuel;
            step.partial = true;
        } else {
            double distance = trip;
            double volume = fuel;
            // Without partial fills the trip is > 0 and the fuel not 0.
            bool computed = true;
            if (partialStart != 0.0) {
                distance = odometer - partialStart;
                volume = partialFuel + fuel;
                computed = distance > 0.0 && volume != 0.0;
                step.partialsCarried = true;
            }
            step.closesInterval = true;
            step.intervalDistance = distance;
            step.intervalFuel = volume;
            if (computed) {
                const double economy = distance / volume;
                const double consumption = volume * 100.0 / distance;
                step.economyComputed = true;
                step.economy = economy;
                step.consumption = consumption;
                // 0.0 ends the history, and a NaN or infinity would leave
                // the graph with no scale: only real, non-zero economies.
                if (economy != 0.0 && std::isfinite(economy))
                    history.Stage(appended++, economy, record.year, record.month, record.day);
                // The best economy never goes below 0: a 0 never sets it.
                if (bestEconomy < economy) bestEconomy = economy;
                // No NaN is below the best, and 0 (none) never sets it.
                if (bestConsumption > consumption && consumption != 0.0)
                    bestConsumption = consumption;
            }
            partialStart = 0.0;
            partialFuel = 0.0;
            if (averagesPossible && fuelSinceFirst != 0.0) {
                averagesSet = true;
                averageOdometer = odometer;
                averageFuel = fuelSinceFirst;
            }
        }
        // Whole day numbers compare as the figures' doubles do.
        const bool setsDays = firstDay < day;
        lastDay = setsDays ? day : lastDay;
        lastDayIndex = setsDays ? n : lastDayIndex;
        shown(static_cast<const FillUpRecord&>(record), static_cast<const FillUpStep&>(step));
        previous = odometer;
        ++n;
    }
    history.Staged(appended);
    if (at == start) return at;

    figures.recordCount = n;
    figures.previousOdometer = previous;
    figures.partialStartOdometer = partialStart;
    figures.partialFuel = partialFuel;
    figures.fuelSinceFirst = fuelSinceFirst;
    figures.bestEconomy = bestEconomy;
    figures.bestConsumption = bestConsumption;
    // No record of the run changed the missed distance or days.
    if (averagesSet) {
        figures.averagesSet = true;
        figures.averageSpan = averageOdometer - figures.firstOdometer - figures.missedDistance;
        figures.averageFuel = averageFuel;
    }
    if (lastDayIndex >= 0) {
        const double dayNumber = lastDay;  // as DayNumber has it
        figures.daysSet = true;
        figures.daySpan = dayNumber - figures.firstDate - figures.missedDays;
        figures.dayIntervals = lastDayIndex - missedIntervals;
        figures.lastDay = dayNumber;
    }
    // The last record taken had a day number: the one it was taken with.
    const FillUpRecord last = DecodeRecord(at - kRecordSize);
    figures.previousDateKnown = true;
    figures.previousDate = WholeDayNumber(last.year, last.month, last.day);
    return at;
}

}  // namespace fillora::detail
