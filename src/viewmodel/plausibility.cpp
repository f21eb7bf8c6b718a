// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewmodel/plausibility.h"

#include <tuple>

#include "logdata/log_store.h"
#include "logdata/units.h"
#include "stats/economy_accumulator.h"
#include "stats/economy_history.h"
#include "viewmodel/log_view.h"

namespace fillora {

namespace {

auto DateOf(const FillUpRecord& r) {
    return std::make_tuple(r.year, r.month, r.day);
}

// The odometer in kilometres, converted as the figures convert it, so a
// reading in miles is compared with one in kilometres as the list shows both.
double OdometerKm(FillUpRecord r) {
    ConvertToDisplayUnits(r, 0);
    return r.odometer;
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

std::string DistanceText(double value, std::uint8_t unit) {
    return FormatFixed(value, 1) + ' ' + std::string(DistanceUnitSymbol(unit));
}

}  // namespace

std::string DoubtOdometerText(const FillUpRecord& r) {
    return DistanceText(r.odometer, r.distanceUnit);
}

std::string ComparedOdometerText(const FillUpRecord& candidate, const FillUpRecord& other) {
    std::string text = DoubtOdometerText(other);
    if ((other.distanceUnit == 0) != (candidate.distanceUnit == 0)) {
        FillUpRecord converted = other;
        ConvertToDisplayUnits(converted, candidate.distanceUnit == 0 ? 0 : 1);
        text += " (" + DistanceText(converted.odometer, candidate.distanceUnit) + ")";
    }
    return text;
}

std::vector<Doubt> FindDoubts(std::span<const FillUpRecord> log, std::int64_t replaceIndex,
                              const FillUpRecord& candidate) {
    std::vector<Doubt> doubts;
    if (candidate.fuelAmount == 0.0) doubts.push_back({DoubtKind::NoFuel});

    // The log as it stays: without the record being replaced.
    std::vector<FillUpRecord> rest;
    rest.reserve(log.size());
    for (std::size_t i = 0; i < log.size(); ++i)
        if (static_cast<std::int64_t>(i) != replaceIndex) rest.push_back(log[i]);

    const double odometer = OdometerKm(candidate);
    const FillUpRecord* below = nullptr;  // earlier date, higher odometer: the highest
    const FillUpRecord* above = nullptr;  // later date, lower odometer: the lowest
    double belowKm = 0.0, aboveKm = 0.0;
    for (const FillUpRecord& r : rest) {
        const double km = OdometerKm(r);
        if (DateOf(r) < DateOf(candidate) && km > odometer && (!below || km > belowKm)) {
            below = &r;
            belowKm = km;
        }
        if (DateOf(r) > DateOf(candidate) && km < odometer && (!above || km < aboveKm)) {
            above = &r;
            aboveKm = km;
        }
    }
    if (below) doubts.push_back({DoubtKind::OdometerBelow, *below});
    if (above) doubts.push_back({DoubtKind::OdometerAbove, *above});

    // Where the store puts it.
    const std::size_t position = InsertionIndex(rest, candidate);
    // The neighbours' trips, unless a doubt above names the same fill-up.
    const auto named = [&](const FillUpRecord& r) {
        return (below && *below == r) || (above && *above == r);
    };
    if (position > 0 && OdometerKm(rest[position - 1]) > odometer && !named(rest[position - 1]))
        doubts.push_back({DoubtKind::TripNegative, rest[position - 1]});
    if (position < rest.size() && OdometerKm(rest[position]) < odometer && !named(rest[position]))
        doubts.push_back({DoubtKind::NextTripNegative, rest[position]});

    const LogView figures = FiguresOf(rest);
    const double average = GetAverageEconomy(figures.accumulator);
    if (HistoryCount(figures.history) < kEconomiesForAverage || !(average > 0.0)) return doubts;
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
