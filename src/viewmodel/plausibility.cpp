// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewmodel/plausibility.h"

#include <limits>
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
    double belowKm = -std::numeric_limits<double>::infinity();
    double aboveKm = std::numeric_limits<double>::infinity();
    // Where the store puts the candidate: before the first record whose
    // odometer GoesBefore it. Until then `beforePlace` is the last record seen,
    // then `atPlace` the record the candidate goes before.
    bool placed = false;
    std::optional<FillUpRecord> beforePlace, atPlace;
    LogView whole = EmptyFigures();  // the figures of the log as it stays
    LogView prefix;                  // those of its records before the candidate's place

    // Weighs record `r` against the candidate's date and odometer; returns it
    // converted for the figures (in km/L, so its odometer is in km too).
    FillUpRecord Compare(const FillUpRecord& r, std::uint32_t candidateDate) {
        FillUpRecord shown = r;
        ConvertToDisplayUnits(shown, 0);
        const double km = shown.odometer;
        Weigh(km, DateKey(r), candidateDate, [&](bool isBelow) { (isBelow ? below : above) = r; });
        return shown;
    }

    // Weighs a record of odometer `km` and date key `date` against the
    // candidate's; where it is the furthest off so far, `keep(true)` stores it
    // as the one below (an earlier date), `keep(false)` as the one above.
    template <typename Keep>
    [[gnu::always_inline]] inline void Weigh(double km, std::uint32_t date,
                                             std::uint32_t candidateDate, Keep&& keep) {
        // Until one is found the bounds are infinite, which any odometer
        // past the candidate's passes.
        if (date < candidateDate && km > odometer && km > belowKm) {
            keep(true);
            belowKm = km;
        }
        if (date > candidateDate && km < odometer && km < aboveKm) {
            keep(false);
            aboveKm = km;
        }
    }

    // Whether the candidate goes before `r`, the first such record only.
    bool Place(const FillUpRecord& r) {
        if (placed) return false;
        if (!GoesBefore(r.odometer, candidate.odometer)) {
            beforePlace = r;
            return false;
        }
        placed = true;
        atPlace = r;
        return true;
    }

    // Takes records 0 to count - 1 of `at`, the running figures in a local
    // the compiler keeps in registers.
    template <typename RecordAt>
    [[gnu::always_inline]] inline void TakeAll(std::size_t count, RecordAt at) {
        EconomyFigures figures = whole.accumulator;
        const std::uint32_t candidateDate = DateKey(candidate);
        for (std::size_t i = 0; i < count; ++i) {
            const FillUpRecord r = at(i);
            if (fileIndex++ == replaceIndex) continue;  // the log as it stays
            const FillUpRecord shown = Compare(r, candidateDate);
            if (Place(r)) {
                whole.accumulator = figures;
                prefix = whole;
            }
            Accumulate(figures, whole.history, shown);
        }
        whole.accumulator = figures;
    }

    // The same for records as stored: the comparisons record by record, the
    // figures of the runs between the replaced record and the candidate's
    // place in the figures' own loop over stored records.
    void TakeStored(std::span<const std::uint8_t> stored) {
        const std::size_t count = stored.size() / kRecordSize;
        const std::int64_t first = fileIndex;
        fileIndex += static_cast<std::int64_t>(count);
        const std::size_t skip =
            replaceIndex >= first && replaceIndex - first < static_cast<std::int64_t>(count)
                ? static_cast<std::size_t>(replaceIndex - first)
                : count;
        std::size_t place = count;
        std::size_t last = count;  // the last record before the place, in this block
        const std::uint32_t candidateDate = DateKey(candidate);
        // Compare's test on the stored bytes: of the records that became the
        // one furthest off, only the block's last is decoded.
        const std::uint8_t* newBelow = nullptr;
        const std::uint8_t* newAbove = nullptr;
        const auto compareStored = [&](const std::uint8_t* p, double odo) {
            const double km = p[4] != 0 ? odo * 1.60934 : odo;  // as ConvertToDisplayUnits
            const std::uint32_t date = std::uint32_t{detail::GetU16(p)} << 16 |
                                       std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
            Weigh(km, date, candidateDate,
                  [&](bool isBelow) { (isBelow ? newBelow : newAbove) = p; });
        };
        std::size_t i = 0;
        for (; !placed && i < count; ++i) {
            if (i == skip) continue;
            const std::uint8_t* p = stored.data() + i * kRecordSize;
            const double odo = detail::GetF64(p + 8);
            compareStored(p, odo);
            if (GoesBefore(odo, candidate.odometer)) {
                placed = true;
                atPlace = DecodeRecord(p);
                place = i;
            } else {
                last = i;
            }
        }
        for (; i < count; ++i)
            if (i != skip) {
                const std::uint8_t* p = stored.data() + i * kRecordSize;
                compareStored(p, detail::GetF64(p + 8));
            }
        if (newBelow) below = DecodeRecord(newBelow);
        if (newAbove) above = DecodeRecord(newAbove);
        if (last < count) beforePlace = DecodeRecord(stored.data() + last * kRecordSize);
        const auto take = [&](std::size_t from, std::size_t to) {
            if (to > from)
                AccumulateStored(whole.accumulator, whole.history,
                                 stored.subspan(from * kRecordSize, (to - from) * kRecordSize), 0);
        };
        // The place is never the replaced record, which decides nothing.
        std::size_t from = 0;
        if (skip < place) {
            take(from, skip);
            from = skip + 1;
        }
        if (place < count) {
            take(from, place);
            prefix = whole;
            from = place;
        }
        if (place < skip && skip < count) {
            take(from, skip);
            from = skip + 1;
        }
        take(from, count);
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

void DoubtFinder::AddStored(std::span<const std::uint8_t> stored) {
    state_->TakeStored(stored);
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
