// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewmodel/plausibility.h"

#include <tuple>

#include "stats/economy_accumulator.h"
#include "stats/economy_history.h"
#include "viewmodel/log_view.h"

namespace fillora {

namespace {

auto DateOf(const FillUpRecord& r) {
    return std::make_tuple(r.year, r.month, r.day);
}

bool SameDistanceUnit(const FillUpRecord& a, const FillUpRecord& b) {
    return (a.distanceUnit == 0) == (b.distanceUnit == 0);
}

// A view that keeps the panel figures and history in km/L, and no rows.
LogView FiguresOf(std::span<const FillUpRecord> records) {
    LogView view;
    SetUnitLabels(view, 0);
    ResetAccumulator(view.accumulator);
    HistoryReset(view.history);
    AddFillUpFigures(view, records);
    return view;
}

}  // namespace

std::vector<Doubt> FindDoubts(std::span<const FillUpRecord> log, std::int64_t replaceIndex,
                              const FillUpRecord& candidate) {
    std::vector<Doubt> doubts;
    if (candidate.fuelAmount == 0.0) doubts.push_back({DoubtKind::NoFuel});

    // The log as it stays: without the record being replaced.
    std::vector<FillUpRecord> rest;
    rest.reserve(log.size());
    for (std::size_t i = 0; i < log.size(); ++i)
        if (static_cast<std::int64_t>(i) != replaceIndex) rest.push_back(log[i]);

    const FillUpRecord* below = nullptr;  // earlier date, higher odometer: the highest
    const FillUpRecord* above = nullptr;  // later date, lower odometer: the lowest
    for (const FillUpRecord& r : rest) {
        if (!SameDistanceUnit(r, candidate)) continue;
        if (DateOf(r) < DateOf(candidate) && r.odometer > candidate.odometer &&
            (!below || r.odometer > below->odometer))
            below = &r;
        if (DateOf(r) > DateOf(candidate) && r.odometer < candidate.odometer &&
            (!above || r.odometer < above->odometer))
            above = &r;
    }
    if (below) doubts.push_back({DoubtKind::OdometerBelow, *below});
    if (above) doubts.push_back({DoubtKind::OdometerAbove, *above});

    const LogView figures = FiguresOf(rest);
    const double average = GetAverageEconomy(figures.accumulator);
    if (HistoryCount(figures.history) < kEconomiesForAverage || !(average > 0.0)) return doubts;
    // Where the store puts it: after every record whose odometer is not greater.
    std::size_t position = 0;
    while (position < rest.size() && !(rest[position].odometer > candidate.odometer)) ++position;
    LogView view = FiguresOf(std::span(rest).first(position));
    AddFillUp(view, candidate);
    const ListRow& row = view.rows.back();
    if (row.economyText != EconomyText::Value) return doubts;
    Doubt doubt{DoubtKind::EconomyTooLow, {}, row.economy, average};
    if (row.economy < average / 3.0) {
        doubts.push_back(doubt);
    } else if (row.economy > average * 3.0) {
        doubt.kind = DoubtKind::EconomyTooHigh;
        doubts.push_back(doubt);
    }
    return doubts;
}

}  // namespace fillora
