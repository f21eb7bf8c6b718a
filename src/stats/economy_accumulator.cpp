// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/economy_accumulator.h"

#include <cmath>

#include "logdata/units.h"
#include "stats/day_number.h"
#include "viewmodel/list_sort.h"
#include "viewmodel/log_view.h"

namespace fillora {

void ResetAccumulator(EconomyAccumulator& accumulator) {
    accumulator = EconomyAccumulator{};
}

double GetAverageEconomy(const EconomyAccumulator& accumulator) {
    return accumulator.averageEconomy;
}

double GetBestEconomy(const EconomyAccumulator& accumulator) {
    return accumulator.bestEconomy;
}

namespace {

// The figures a record changes, but for the history: copied out of the view
// for a run of records, they stay in registers instead of being stored and
// read again for every record. The averages show only as the last record
// leaves them, so the divisions behind them are done once, when the figures
// are stored, from what that record left.
struct RunningFigures {
    EconomyAccumulator acc;
    bool figuresShown = false;
    bool daysShown = false;
    // The economy and consumption averages, once divided out.
    bool averagesDue = false;
    double averageSpan = 0.0;  // divided by acc.fuelSinceFirst as it was then
    double averageFuel = 0.0;
    // The average days between fill-ups and the predicted next date.
    bool daysDue = false;
    double daySpan = 0.0;  // over dayIntervals, added to lastDay
    std::int32_t dayIntervals = 0;
    double lastDay = 0.0;
};

RunningFigures FiguresOf(const LogView& view) {
    const SummaryPanel& panel = view.panel;
    RunningFigures figures;
    figures.acc = view.accumulator;
    figures.figuresShown = panel.figuresShown;
    figures.daysShown = panel.daysShown;
    return figures;
}

void StoreFigures(LogView& view, const RunningFigures& figures) {
    view.accumulator = figures.acc;
    if (figures.averagesDue) {
        EconomyAccumulator& acc = view.accumulator;
        if (figures.averageSpan == 0.0) {
            // Back at the first record's odometer: no distance to average over,
            // so both figures read 0.00 ("none") rather than dividing by zero.
            acc.averageEconomy = 0.0;
            acc.averageConsumption = 0.0;
        } else {
            acc.averageEconomy = figures.averageSpan / figures.averageFuel;
            acc.averageConsumption = figures.averageFuel * 100.0 / figures.averageSpan;
        }
    }
    view.panel.figuresShown = figures.figuresShown;
    view.panel.daysShown = figures.daysShown;
    if (figures.daysDue) {
        const double interval = figures.daySpan / figures.dayIntervals;
        view.panel.averageDays = interval;
        view.panel.nextDayNumber = figures.lastDay + interval;  // turned into a date when shown
    }
}

// Everything AddFillUp does but keeping the row, which it leaves in `row`.
inline void Accumulate(RunningFigures& figures, EconomyHistory& history, std::int32_t unit,
                       FillUpRecord record, ListRow& row) {
    EconomyAccumulator& acc = figures.acc;
    const std::int32_t n = acc.recordCount;

    ConvertToDisplayUnits(record, unit);
    const double odometer = record.odometer;
    const double fuel = record.fuelAmount;
    const bool full = record.fullTank != 0;
    // The first record starts the measurement anyway: no interval ends at it.
    const bool missed = n != 0 && IsMissedFillUp(record);
    const std::optional<double> day = DayNumber(record.year, record.month, record.day);

    row.recordIndex = n;
    row.year = record.year;
    row.month = record.month;
    row.day = record.day;
    row.odometer = odometer;
    row.fuel = fuel;

    // The trip; NaN odometers fall into "went down" since no comparison holds.
    double trip = 0.0;
    if (n == 0) {
        acc.firstOdometer = odometer;
        acc.firstDateKnown = day.has_value();
        acc.firstDate = day.value_or(0.0);
    } else if (acc.previousOdometer <= odometer) {
        trip = odometer - acc.previousOdometer;
        row.trip = trip;
        row.tripText = TripText::Value;
    }

    double economy = 0.0;
    double consumption = 0.0;
    if (missed) {
        // The distance since the previous record was partly driven on fuel
        // nobody wrote down: no economy here, and the full-to-full chain
        // starts again at this record.
        row.missed = true;
        acc.partialStartOdometer = 0.0;
        acc.partialFuel = 0.0;
        acc.missedDistance += trip;
    } else if (trip != 0.0 && fuel != 0.0) {
        if (!full) {
            if (acc.partialStartOdometer == 0.0) acc.partialStartOdometer = acc.previousOdometer;
            acc.partialFuel += fuel;
            row.economyText = EconomyText::Dashes;
        } else {
            double distance = trip;
            double volume = fuel;
            if (acc.partialStartOdometer != 0.0) {
                distance = odometer - acc.partialStartOdometer;
                volume = fuel + acc.partialFuel;
            }
            // An odometer that went down after the partial fills leaves no
            // distance to credit, and partial fuel that cancels the fill's own
            // leaves nothing to divide by: no economy then, and the tank being
            // full again the pending partial fills are closed all the same.
            if (distance > 0.0 && volume != 0.0) {
                economy = distance / volume;
                consumption = volume * 100.0 / distance;
                row.economy = economy;
                row.economyText = EconomyText::Value;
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

    if (n == 0)
        acc.fuelSinceFirst = 0.0;
    else if (!missed)
        acc.fuelSinceFirst += fuel;

    if (acc.fuelSinceFirst != 0.0 && acc.firstOdometer != 0.0 && fuel != 0.0 && full) {
        figures.averagesDue = true;
        figures.averageSpan = odometer - acc.firstOdometer - acc.missedDistance;
        figures.averageFuel = acc.fuelSinceFirst;
    }
    figures.figuresShown = true;

    // The days of an interval that ends at a missed record are left out, so
    // one gap does not stretch the average; both ends need a day number.
    if (missed && day && acc.previousDateKnown) {
        acc.missedDays += *day - acc.previousDate;
        ++acc.missedIntervals;
    }
    // Dates without a day number (month 13, day 0, ...) leave the day figures alone.
    const std::int32_t intervals = n - acc.missedIntervals;
    if (n != 0 && intervals > 0 && acc.firstDateKnown && day && acc.firstDate < *day) {
        figures.daysShown = true;
        figures.daysDue = true;
        figures.daySpan = *day - acc.firstDate - acc.missedDays;
        figures.dayIntervals = intervals;
        figures.lastDay = *day;
    }

    acc.previousOdometer = odometer;
    acc.previousDateKnown = day.has_value();
    acc.previousDate = day.value_or(0.0);
    acc.recordCount = n + 1;
}

}  // namespace

int AddFillUp(LogView& view, FillUpRecord record) {
    RunningFigures figures = FiguresOf(view);
    ListRow row;
    Accumulate(figures, view.history, view.unit, record, row);
    StoreFigures(view, figures);
    view.rows.push_back(row);
    return 1;
}

// Flattened, as is AddFillUpFigures: the record loop, the row and its push
// stay in one function.
[[gnu::flatten]] void AddFillUps(LogView& view, std::span<const FillUpRecord> records,
                                 LoadSort* sort) {
    RunningFigures figures = FiguresOf(view);
    for (const FillUpRecord& record : records) {
        // Built aside and stored whole.
        ListRow row;
        Accumulate(figures, view.history, view.unit, record, row);
        if (!sort || !sort->Places(view.rows, row)) view.rows.push_back(row);
    }
    StoreFigures(view, figures);
}

[[gnu::flatten]] void AddFillUpFigures(LogView& view, std::span<const FillUpRecord> records) {
    RunningFigures figures = FiguresOf(view);
    for (const FillUpRecord& record : records) {
        ListRow row;
        Accumulate(figures, view.history, view.unit, record, row);
    }
    StoreFigures(view, figures);
}

}  // namespace fillora
