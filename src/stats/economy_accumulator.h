// SPDX-License-Identifier: GPL-3.0-or-later
//
// The figures of a log, one record at a time: Accumulate takes the records in
// file order and returns, for each, what it showed (its trip, its economy, why
// either is missing) while EconomyFigures keeps every running figure of the log
// (averages, bests, the days between fill-ups) and EconomyHistory the economies
// behind the graph. Header-only, so that a loop over a million records keeps the
// figures in registers: the list's rows (viewmodel/log_view.h, AddFillUps), the
// panel, the costs and any other pass over a log's figures are built on it. A
// pass over stored records that wants only the figures (the summary, the
// plausibility check) uses AccumulateStored, below; it and the list's row load
// take the common record through a short path of the same arithmetic
// (stats/economy_run.h).
//
// Distances and volumes are in one display unit throughout: convert each
// record (ConvertToDisplayUnits, logdata/units.h) before it is accumulated.
//
//     EconomyFigures figures;             // or ResetAccumulator(figures)
//     EconomyHistory history;             // or HistoryReset(history)
//     for (FillUpRecord record : records) {
//         ConvertToDisplayUnits(record, unit);
//         const FillUpStep step = Accumulate(figures, history, record);
//         ...
//     }
//     AverageEconomy(figures), AverageDays(figures), ...
//
// The full-to-full intervals. Economy is measured from one full fill-up to the
// next: the partial fill-ups between them are carried (`partial`: their trip
// and fuel count towards the next full fill-up, which shows the economy of the
// whole interval; `closesInterval` with `intervalDistance` and `intervalFuel`).
// A record flagged "fill-ups were missed before this one" (`missed`) ends an
// interval nobody measured: it shows no economy, the partials carried so far
// are dropped, and its trip, fuel and days are left out of the averages; the
// next interval starts at it. The log's first record only starts the first one.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "logdata/fill_up_record.h"
#include "stats/day_number.h"
#include "stats/economy_history.h"

namespace fillora {

// Every running figure of the records accumulated since the last reset.
struct EconomyFigures {
    std::int32_t recordCount = 0;       // records added since the reset = the next record's index
    double firstDate = 0.0;             // day number of the first record's date
    double firstOdometer = 0.0;         // 0 = no average can be formed
    double fuelSinceFirst = 0.0;        // fuel of every record after the first, but for missed ones
    double previousOdometer = 0.0;      // odometer of the record added last
    double partialStartOdometer = 0.0;  // odometer before the first pending partial fill; 0 = none
    double partialFuel = 0.0;           // fuel of the pending partial fills
    double bestEconomy = 0.0;           // the best economy so far; 0 = none
    double bestConsumption = 0.0;       // smallest non-zero consumption; 0 = none yet
    bool firstDateKnown = false;        // the first record's date had a day number
    double missedDistance = 0.0;        // trips that ended at a missed record
    // A missed record that was a partial fill: the tank's level is unknown
    // until the next full fill-up, which then closes no interval and starts
    // the next one.
    bool levelUnknown = false;
    double missedDays = 0.0;           // days of the intervals that ended at one
    std::int32_t missedIntervals = 0;  // how many such intervals the days leave out
    double previousDate = 0.0;         // day number of the record added last
    bool previousDateKnown = false;    // the record added last had a day number

    // The averages as the last record that set them left them (a full fill-up
    // with fuel, after a first record with an odometer): the distance since the
    // first record, missed trips left out, over the fuel since. Divided out only
    // when read (AverageEconomy, AverageConsumption), once rather than per record.
    bool averagesSet = false;
    double averageSpan = 0.0;
    double averageFuel = 0.0;

    // The days between fill-ups as the last record that set them left them (a
    // record with a day number later than the first's): the days since the
    // first record, missed intervals left out, over the intervals that count.
    bool daysSet = false;
    double daySpan = 0.0;
    std::int32_t dayIntervals = 0;
    double lastDay = 0.0;  // the day number of that record
};

// What one record showed, as Accumulate returns it.
struct FillUpStep {
    // The distance since the previous record, when tripComputed: unless this is
    // the first record or the odometer went down (or either is NaN). A record
    // at the same odometer has a computed trip of 0.
    double trip = 0.0;
    // When economyComputed, this full fill-up's economy (distance per volume)
    // and consumption (volume per 100 distance) over its interval, the carried
    // partials included; computed may still be 0, NaN or infinite for a
    // damaged record. 0 otherwise.
    double economy = 0.0;
    double consumption = 0.0;
    // When closesInterval, the distance and fuel of the interval this full
    // fill-up closes: the one open since the previous full fill-up (or missed
    // record), the carried partials included. 0 otherwise.
    double intervalDistance = 0.0;
    double intervalFuel = 0.0;
    std::int32_t index = 0;  // the record's index since the reset (0 for the first)
    bool tripComputed = false;
    bool economyComputed = false;
    // A partial fill-up with a trip and fuel: both carried to the next full one
    // (after a missed partial fill, left out with it until the tank is full).
    bool partial = false;
    // The record is flagged "fill-ups were missed before this one" (never the
    // first record): no economy, the carried partials dropped, the interval that
    // ends here left out of the averages.
    bool missed = false;
    // A full fill-up with a trip and fuel closes the open interval. One with no
    // distance left (the odometer went down past the partials) or no fuel closes
    // it without an economy.
    bool closesInterval = false;
    // When closesInterval: intervalDistance and intervalFuel include partial
    // fill-ups carried to it (the steps with `partial` and `fuelCounted` since
    // the interval opened; none when they followed a record at odometer 0,
    // which the chain takes for "no start").
    bool partialsCarried = false;
    // The record's fuel went into the averages' fuel (every record after the
    // first but the missed ones).
    bool fuelCounted = false;
};

// Every figure back to zero, ready for the first record of a log.
inline void ResetAccumulator(EconomyFigures& figures) {
    figures = EconomyFigures{};
}

// The day figures alone back to "none yet", the other figures kept.
inline void ResetDayFigures(EconomyFigures& figures) {
    figures.daysSet = false;
    figures.daySpan = 0.0;
    figures.dayIntervals = 0;
    figures.lastDay = 0.0;
}

// The averages over the log: 0 until a record sets them, and 0 when the log is
// back at its first odometer (no distance to average over).
inline double AverageEconomy(const EconomyFigures& figures) {
    if (!figures.averagesSet || figures.averageSpan == 0.0) return 0.0;
    return figures.averageSpan / figures.averageFuel;
}
inline double AverageConsumption(const EconomyFigures& figures) {
    if (!figures.averagesSet || figures.averageSpan == 0.0) return 0.0;
    return figures.averageFuel * 100.0 / figures.averageSpan;
}

// The average days between fill-ups and the predicted next date as a day
// number (DateOfDayNumber makes a date of it); 0 until daysSet.
inline double AverageDays(const EconomyFigures& figures) {
    return figures.daysSet ? figures.daySpan / figures.dayIntervals : 0.0;
}
inline double NextDayNumber(const EconomyFigures& figures) {
    return figures.daysSet ? figures.lastDay + figures.daySpan / figures.dayIntervals : 0.0;
}

// The graph's reference lines.
inline double GetAverageEconomy(const EconomyFigures& figures) {
    return AverageEconomy(figures);
}
inline double GetBestEconomy(const EconomyFigures& figures) {
    return figures.bestEconomy;
}

namespace detail {

// `yes ? a : b` of two doubles, picked by the bits with no branch, for a loop
// that works out both: a branch on what records hold (a rounding's side, a
// partial fill-up among full ones) is guessed wrong now and then, at the cost
// of many instructions each time. On x86-64 the doubles stay in their
// registers (an SSE mask); elsewhere the bits go through an integer.
inline double Pick(bool yes, double a, double b) {
#if defined(__SSE2__)
    const __m128d mask = _mm_castsi128_pd(_mm_cvtsi64_si128(-static_cast<long long>(yes)));
    return _mm_cvtsd_f64(
        _mm_or_pd(_mm_and_pd(mask, _mm_set_sd(a)), _mm_andnot_pd(mask, _mm_set_sd(b))));
#else
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(yes);
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) |
                                 (std::bit_cast<std::uint64_t>(b) & ~mask));
#endif
}

// a + b, the sum as written: should both be NaN, the result is a's. The
// machine gives the NaN of the operand it reads first, and a compiler may
// put the operands of + in either order, one way where Accumulate is inlined
// into one loop and the other way in the next, so that one log's figure
// could read "nan" on one screen and "-nan" on another. On x86-64 the order
// is pinned; elsewhere it is the compiler's.
inline double Sum(double a, double b) {
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    asm("addsd %1, %0" : "+x"(a) : "x"(b));
    return a;
#else
    return a + b;
#endif
}

}  // namespace detail

// The history of a pass that wants the steps and not the graph.
struct NoHistory {};
inline void HistoryAppend(NoHistory&, double, std::uint16_t, std::uint8_t, std::uint8_t) {}

// Adds one record, in display units, to the figures and, at a full fill-up
// with a real non-zero economy, to the history (an EconomyHistory, or a
// StagedHistory in front of one); returns what it showed.
template <typename History>
inline FillUpStep Accumulate(EconomyFigures& figures, History& history,
                             const FillUpRecord& record) {
    EconomyFigures& acc = figures;
    const std::int32_t n = acc.recordCount;
    const double odometer = record.odometer;
    const double fuel = record.fuelAmount;
    const bool full = record.fullTank != 0;
    // The first record starts the measurement anyway: no interval ends at it.
    const bool missed = n != 0 && IsMissedFillUp(record);
    // Not const: the compiler keeps a const optional in memory.
    std::optional<double> day = DayNumber(record.year, record.month, record.day);

    FillUpStep step;
    step.index = n;
    step.missed = missed;
    // A record between a missed partial fill and the next full tank.
    const bool unmeasured = !missed && acc.levelUnknown;

    // The trip; NaN odometers fall into "went down" since no comparison holds.
    double trip = 0.0;
    if (n == 0) {
        acc.firstOdometer = odometer;
        acc.firstDateKnown = day.has_value();
        acc.firstDate = day.value_or(0.0);
    } else if (acc.previousOdometer <= odometer) {
        trip = odometer - acc.previousOdometer;
        step.trip = trip;
        step.tripComputed = true;
    }

    double economy = 0.0;
    double consumption = 0.0;
    if (missed) {
        // The distance since the previous record was partly driven on fuel
        // nobody wrote down: no economy here, and the full-to-full chain
        // starts again at this record.
        acc.partialStartOdometer = 0.0;
        acc.partialFuel = 0.0;
        acc.missedDistance = detail::Sum(acc.missedDistance, trip);
        acc.levelUnknown = !full;
    } else if (acc.levelUnknown) {
        // After a missed partial fill nothing is measured up to the next full
        // tank: its economy would divide a distance by fuel that did not fill
        // an empty part of a full tank. The distance and fuel stay out of the
        // averages as a missed interval's do.
        acc.missedDistance = detail::Sum(acc.missedDistance, trip);
        step.partial = !full && trip != 0.0 && fuel != 0.0;
        if (full && fuel != 0.0) acc.levelUnknown = false;
    } else if (trip != 0.0 && fuel != 0.0) {
        if (!full) {
            if (acc.partialStartOdometer == 0.0) acc.partialStartOdometer = acc.previousOdometer;
            acc.partialFuel = detail::Sum(acc.partialFuel, fuel);
            step.partial = true;
        } else {
            double distance = trip;
            double volume = fuel;
            if (acc.partialStartOdometer != 0.0) {
                distance = odometer - acc.partialStartOdometer;
                volume = detail::Sum(acc.partialFuel, fuel);
                step.partialsCarried = true;
            }
            step.closesInterval = true;
            step.intervalDistance = distance;
            step.intervalFuel = volume;
            // An odometer that went down after the partial fills leaves no
            // distance to credit, and partial fuel that cancels the fill's own
            // leaves nothing to divide by: no economy then, and the tank being
            // full again the pending partial fills are closed all the same.
            if (distance > 0.0 && volume != 0.0) {
                economy = distance / volume;
                consumption = volume * 100.0 / distance;
                step.economy = economy;
                step.consumption = consumption;
                step.economyComputed = true;
                // 0.0 ends the history, and a NaN or infinity would leave the
                // graph with no scale: only real, non-zero economies enter it.
                if (economy != 0.0 && std::isfinite(economy))
                    HistoryAppend(history, economy, record.year, record.month, record.day);
            }
            acc.partialStartOdometer = 0.0;
            acc.partialFuel = 0.0;
        }
    }

    if (acc.bestEconomy < economy) acc.bestEconomy = economy;
    // A NaN would stick as the best for good, since nothing compares below it.
    if (consumption != 0.0 && !std::isnan(consumption) &&
        (acc.bestConsumption > consumption || acc.bestConsumption == 0.0))
        acc.bestConsumption = consumption;

    if (n == 0) {
        acc.fuelSinceFirst = 0.0;
    } else if (!missed && !unmeasured) {
        acc.fuelSinceFirst = detail::Sum(acc.fuelSinceFirst, fuel);
        step.fuelCounted = true;
    }

    if (acc.fuelSinceFirst != 0.0 && acc.firstOdometer != 0.0 && fuel != 0.0 && full) {
        acc.averagesSet = true;
        acc.averageSpan = odometer - acc.firstOdometer - acc.missedDistance;
        acc.averageFuel = acc.fuelSinceFirst;
    }

    // The days of an interval that ends at a missed record are left out, so
    // one gap does not stretch the average; both ends need a day number.
    if (missed && day && acc.previousDateKnown) {
        acc.missedDays += *day - acc.previousDate;
        ++acc.missedIntervals;
    }
    // Dates without a day number (month 13, day 0, ...) leave the day figures alone.
    const std::int32_t intervals = n - acc.missedIntervals;
    if (n != 0 && intervals > 0 && acc.firstDateKnown && day && acc.firstDate < *day) {
        acc.daysSet = true;
        acc.daySpan = *day - acc.firstDate - acc.missedDays;
        acc.dayIntervals = intervals;
        acc.lastDay = *day;
    }

    acc.previousOdometer = odometer;
    acc.previousDateKnown = day.has_value();
    acc.previousDate = day.value_or(0.0);
    acc.recordCount = n + 1;
    return step;
}

// Accumulate for `stored.size() / kRecordSize` records as the log stores
// them (24 bytes each), each converted to the display unit `unit` first: the
// loop of a pass that wants the figures and not the steps (the summary, the
// plausibility check). The common record takes the short path of
// stats/economy_run.h, which leaves every figure and the history exactly as
// Accumulate would; any other record goes through Accumulate itself.
void AccumulateStored(EconomyFigures& figures, EconomyHistory& history,
                      std::span<const std::uint8_t> stored, std::int32_t unit);

}  // namespace fillora
