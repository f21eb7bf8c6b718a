// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewmodel/plausibility.h"

#include <optional>
#include <tuple>
#include <utility>

#include "logdata/log_reader.h"
#include "logdata/log_store.h"
#include "logdata/units.h"
#include "stats/economy_accumulator.h"
#include "stats/economy_history.h"
#include "viewmodel/log_view.h"

namespace fillora {

namespace {

// A date as one number that orders as (year, month, day) do, whatever the
// stored bytes hold.
std::uint32_t DateKey(const FillUpRecord& r) {
    return std::uint32_t{r.year} << 16 | std::uint32_t{r.month} << 8 | r.day;
}

// The odometer in kilometres, converted as the figures convert it, so a
// reading in miles is compared with one in kilometres as the list shows both.
double OdometerKm(FillUpRecord r) {
    ConvertToDisplayUnits(r, 0);
    return r.odometer;
}

// A view that keeps the panel figures and history in km/L, and no rows.
LogView EmptyFigures() {
    LogView view;
    SetUnitLabels(view, 0);
    ResetAccumulator(view.accumulator);
    HistoryReset(view.history);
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

struct DoubtFinder::State {
    std::int64_t replaceIndex = -1;
    FillUpRecord candidate;
    double odometer = 0.0;  // the candidate's, in km

    std::int64_t fileIndex = 0;  // of the next record in the log
    // Of the fill-ups out of line with the dates, the one furthest off: the
    // first of equals, as in file order.
    std::optional<FillUpRecord> below, above;  // earlier date, higher odometer / later, lower
    double belowKm = 0.0, aboveKm = 0.0;
    // Where the store puts the candidate: before the first record whose
    // odometer GoesBefore it. Until then `beforePlace` is the last record seen,
    // then `atPlace` the record the candidate goes before.
    bool placed = false;
    std::optional<FillUpRecord> beforePlace, atPlace;
    LogView whole = EmptyFigures();  // the figures of the log as it stays
    LogView prefix;                  // those of its records before the candidate's place

    // Takes records 0 to count - 1 of `at`, the running figures in a local
    // the compiler keeps in registers. The figures are in km/L, so a record
    // converted for them also gives its odometer in km for the comparisons.
    template <typename RecordAt>
    [[gnu::always_inline]] inline void TakeAll(std::size_t count, RecordAt at) {
        EconomyFigures figures = whole.accumulator;
        const std::uint32_t candidateDate = DateKey(candidate);
        for (std::size_t i = 0; i < count; ++i) {
            const FillUpRecord r = at(i);
            if (fileIndex++ == replaceIndex) continue;  // the log as it stays
            FillUpRecord shown = r;
            ConvertToDisplayUnits(shown, 0);
            const double km = shown.odometer;
            const std::uint32_t date = DateKey(r);
            if (date < candidateDate && km > odometer && (!below || km > belowKm)) {
                below = r;
                belowKm = km;
            }
            if (date > candidateDate && km < odometer && (!above || km < aboveKm)) {
                above = r;
                aboveKm = km;
            }
            if (!placed) {
                if (GoesBefore(r.odometer, candidate.odometer)) {
                    placed = true;
                    atPlace = r;
                    whole.accumulator = figures;
                    prefix = whole;
                } else {
                    beforePlace = r;
                }
            }
            Accumulate(figures, whole.history, shown);
        }
        whole.accumulator = figures;
    }
};

DoubtFinder::DoubtFinder(std::int64_t replaceIndex, const FillUpRecord& candidate)
    : state_(std::make_unique<State>()) {
    state_->replaceIndex = replaceIndex;
    state_->candidate = candidate;
    state_->odometer = OdometerKm(candidate);
}

DoubtFinder::~DoubtFinder() = default;

[[gnu::flatten]] void DoubtFinder::Add(std::span<const FillUpRecord> records) {
    state_->TakeAll(records.size(), [records](std::size_t i) { return records[i]; });
}

[[gnu::flatten]] void DoubtFinder::AddStored(std::span<const std::uint8_t> stored) {
    const std::uint8_t* bytes = stored.data();
    state_->TakeAll(stored.size() / kRecordSize,
                    [bytes](std::size_t i) { return DecodeRecord(bytes + i * kRecordSize); });
}

std::vector<Doubt> DoubtFinder::Finish() {
    State& s = *state_;
    const FillUpRecord& candidate = s.candidate;
    const double odometer = s.odometer;
    std::vector<Doubt> doubts;
    if (candidate.fuelAmount == 0.0) doubts.push_back({DoubtKind::NoFuel});
    if (s.below) doubts.push_back({DoubtKind::OdometerBelow, *s.below});
    if (s.above) doubts.push_back({DoubtKind::OdometerAbove, *s.above});

    // The neighbours' trips, unless a doubt above names the same fill-up.
    const auto named = [&](const FillUpRecord& r) {
        return (s.below && *s.below == r) || (s.above && *s.above == r);
    };
    if (s.beforePlace && OdometerKm(*s.beforePlace) > odometer && !named(*s.beforePlace))
        doubts.push_back({DoubtKind::TripNegative, *s.beforePlace});
    if (s.atPlace && OdometerKm(*s.atPlace) < odometer && !named(*s.atPlace))
        doubts.push_back({DoubtKind::NextTripNegative, *s.atPlace});

    const double average = GetAverageEconomy(s.whole.accumulator);
    if (HistoryCount(s.whole.history) < kEconomiesForAverage || !(average > 0.0)) return doubts;
    LogView view = s.placed ? std::move(s.prefix) : std::move(s.whole);
    // The new record's own economy, as its row would get it (unrounded).
    FillUpRecord shown = candidate;
    ConvertToDisplayUnits(shown, view.unit);
    const FillUpStep step = Accumulate(view.accumulator, view.history, shown);
    if (!step.economyComputed) return doubts;
    const double economy = step.economy;
    Doubt doubt{DoubtKind::EconomyTooLow, {}, economy, average};
    if (economy < average / 3.0) {
        doubts.push_back(doubt);
    } else if (economy > average * 3.0) {
        doubt.kind = DoubtKind::EconomyTooHigh;
        doubts.push_back(doubt);
    }
    return doubts;
}

std::vector<Doubt> FindDoubts(std::span<const FillUpRecord> log, std::int64_t replaceIndex,
                              const FillUpRecord& candidate) {
    DoubtFinder finder(replaceIndex, candidate);
    finder.Add(log);
    return finder.Finish();
}

std::vector<Doubt> FindDoubtsInLog(const std::string& path, std::int64_t replaceIndex,
                                   const FillUpRecord& candidate) {
    DoubtFinder finder(replaceIndex, candidate);
    LogReader reader;
    if (reader.Open(path)) {
        while (true) {
            const std::span<const std::uint8_t> stored = reader.NextStored(4096);
            if (stored.empty()) break;
            finder.AddStored(stored);
        }
        if (reader.status().ok()) return finder.Finish();
    }
    return DoubtFinder(replaceIndex, candidate).Finish();
}

}  // namespace fillora
