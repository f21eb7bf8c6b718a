// SPDX-License-Identifier: GPL-3.0-or-later
//
// The running statistics of the log being read: records are fed in file
// order, each already as read from the log, and AddFillUp turns them into
// list rows, summary panel figures and the economy history of a LogView.
// Distances and volumes are in display units (the `Unit` setting) throughout.
#pragma once

#include <cstdint>
#include <span>

#include "logdata/fill_up_record.h"

namespace fillora {

struct LogView;
class LoadSort;

struct EconomyAccumulator {
    std::int32_t recordCount = 0;       // records added since the reset = the next record's index
    double firstDate = 0.0;             // day number of the first record's date
    double firstOdometer = 0.0;         // 0 = no average can be formed
    double fuelSinceFirst = 0.0;        // fuel of every record after the first, but for missed ones
    double averageEconomy = 0.0;        // control 1027, the graph's average line
    double averageConsumption = 0.0;    // control 1031
    double previousOdometer = 0.0;      // odometer of the record added last
    double partialStartOdometer = 0.0;  // odometer before the first pending partial fill; 0 = none
    double partialFuel = 0.0;           // fuel of the pending partial fills
    double bestEconomy = 0.0;           // control 1029, the graph's best line
    double bestConsumption = 0.0;       // smallest non-zero consumption; 0 = none yet; control 1032
    bool firstDateKnown = false;        // the first record's date had a day number
    // A record flagged "fill-ups were missed before this one" starts a new
    // measurement: the interval that ends at it is left out of the averages.
    double missedDistance = 0.0;       // trips that ended at a missed record
    double missedDays = 0.0;           // days of the intervals that ended at one
    std::int32_t missedIntervals = 0;  // how many such intervals the days leave out
    double previousDate = 0.0;         // day number of the record added last
    bool previousDateKnown = false;    // the record added last had a day number
};

// Every field back to zero, ready for the first record of a log.
void ResetAccumulator(EconomyAccumulator& accumulator);

// Adds one record (as stored in the log; converted here to the view's unit):
// appends its list row with tag = its index, updates the panel figures and, at
// a full fill-up with a computed economy, the history. A record flagged as
// missed (IsMissedFillUp) shows no economy, drops the pending partial fills and
// keeps the interval that ends at it out of the averages. Returns 1.
int AddFillUp(LogView& view, FillUpRecord record);

// AddFillUp for each of `records` in turn, exactly, for a load's blocks of
// records: the running figures stay out of memory between the records. With
// `sort`, each row goes to the list through it (the sort that goes along with
// a load, viewmodel/list_sort.h).
void AddFillUps(LogView& view, std::span<const FillUpRecord> records, LoadSort* sort = nullptr);

// AddFillUps without the list rows: the panel figures and the history alone,
// for a summary of a log that keeps no row in memory.
void AddFillUpFigures(LogView& view, std::span<const FillUpRecord> records);

// The graph's reference lines.
double GetAverageEconomy(const EconomyAccumulator& accumulator);
double GetBestEconomy(const EconomyAccumulator& accumulator);

}  // namespace fillora
