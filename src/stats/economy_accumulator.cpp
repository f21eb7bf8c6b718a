// SPDX-License-Identifier: GPL-3.0-or-later
//
// AccumulateStored: the figures of records as stored, with a short path for
// the common record. The running figures that path changes are held in
// locals (registers) over a run of common records and written back when the
// run ends; the figures that only the last record of a kind sets (the
// averages, the days) are kept as that record's values and worked out once,
// at the end of the run, by the same operations Accumulate applies to each.

#include <climits>

#include "logdata/units.h"
#include "stats/economy_accumulator.h"

// GCC packs the loop's running figures in pairs of vector lanes and unpacks
// them for every record; the loop runs faster without that. Other compilers
// have no such switch (and no such habit).
#if defined(__GNUC__) && !defined(__clang__)
#define FILLORA_NO_SLP_VECTORS gnu::optimize("no-tree-slp-vectorize")
#else
#define FILLORA_NO_SLP_VECTORS
#endif

namespace fillora {

namespace {

// Takes common records from `at` on while they come, and returns the first
// record it did not take. Nothing is taken unless a record before set the
// figures up (the log's first record) and the tank's level is known.
template <std::int32_t kUnit>
[[gnu::always_inline]] inline const std::uint8_t* CommonRun(EconomyFigures& figures,
                                                            StagedHistory& history,
                                                            const std::uint8_t* at,
                                                            const std::uint8_t* const end,
                                                            std::int32_t unit) {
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

    const std::uint8_t* const start = at;
    for (; at != end; at += kRecordSize) {
        FillUpRecord record = DecodeRecord(at);
        // Kilometres and litres shown in kilometres and litres: one test.
        if (kUnit != 0 || (record.distanceUnit | record.volumeUnit) != 0)
            ConvertToDisplayUnits(record, kUnit < 0 ? unit : kUnit);
        const double odometer = record.odometer;
        const double fuel = record.fuelAmount;
        const std::int32_t day = detail::WholeDayNumber(record.year, record.month, record.day);
        if (IsMissedFillUp(record) || !(previous < odometer) || fuel == 0.0 ||
            day == detail::kNoDayNumber)
            break;
        const double trip = odometer - previous;  // > 0: the odometer went up
        fuelSinceFirst += fuel;
        if (record.fullTank == 0) {
            if (partialStart == 0.0) partialStart = previous;
            partialFuel += fuel;
        } else {
            double distance = trip;
            double volume = fuel;
            // Without partial fills the trip is > 0 and the fuel not 0.
            bool computed = true;
            if (partialStart != 0.0) {
                distance = odometer - partialStart;
                volume = fuel + partialFuel;
                computed = distance > 0.0 && volume != 0.0;
            }
            if (computed) {
                const double economy = distance / volume;
                const double consumption = volume * 100.0 / distance;
                if (economy != 0.0 && std::isfinite(economy))
                    HistoryAppend(history, economy, record.year, record.month, record.day);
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
        previous = odometer;
        ++n;
    }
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
    figures.previousDate = detail::WholeDayNumber(last.year, last.month, last.day);
    return at;
}

template <std::int32_t kUnit>
[[gnu::flatten, FILLORA_NO_SLP_VECTORS]] void AccumulateIn(EconomyFigures& figures,
                                                           StagedHistory& history,
                                                           const std::uint8_t* at,
                                                           const std::uint8_t* const end,
                                                           std::int32_t unit) {
    while (at != end) {
        at = CommonRun<kUnit>(figures, history, at, end, unit);
        if (at == end) break;
        FillUpRecord record = DecodeRecord(at);
        ConvertToDisplayUnits(record, unit);
        Accumulate(figures, history, record);
        at += kRecordSize;
    }
}

}  // namespace

[[FILLORA_NO_SLP_VECTORS]] void AccumulateStored(EconomyFigures& figures, EconomyHistory& target,
                                                 std::span<const std::uint8_t> stored,
                                                 std::int32_t unit) {
    StagedHistory history(target);
    const std::uint8_t* at = stored.data();
    const std::uint8_t* const end = at + stored.size() / kRecordSize * kRecordSize;
    // The unit as a constant, so that each record's conversion is a test of
    // its own units.
    switch (unit) {
        case 0:
            return AccumulateIn<0>(figures, history, at, end, unit);
        case 1:
            return AccumulateIn<1>(figures, history, at, end, unit);
        case 2:
            return AccumulateIn<2>(figures, history, at, end, unit);
        default:
            return AccumulateIn<-1>(figures, history, at, end, unit);
    }
}

}  // namespace fillora
