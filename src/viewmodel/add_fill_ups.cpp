// SPDX-License-Identifier: GPL-3.0-or-later
//
// The list's rows from the figures' steps: every record goes through
// Accumulate (stats/economy_accumulator.h), and what its step says becomes the
// record's row.

#include <span>

#include "logdata/units.h"
#include "stats/economy_accumulator.h"
#include "viewmodel/list_sort.h"
#include "viewmodel/log_view.h"

namespace fillora {

namespace {

// A row is made in two halves: what the record itself shows (ShowRecord, before
// its step), then what its step adds (ShowStep). The load writes the first
// half straight into the list before the step, as the record comes, so that
// neither a copy of a row just built nor the record's fields held through the
// step slow it down.
inline void ShowRecord(ListRow& row, const FillUpRecord& shown, std::int32_t index) {
    row.odometer = shown.odometer;
    row.fuel = shown.fuelAmount;
    row.recordIndex = index;
    row.year = shown.year;
    row.month = shown.month;
    row.day = shown.day;
}

inline void ShowStep(LogView& view, ListRow& row, const FillUpStep& step) {
    SetRowTrip(view, row, step.tripComputed ? TripText::Value : TripText::Dashes, step.trip);
    SetRowEconomy(view, row,
                  step.economyComputed ? EconomyText::Value
                  : step.partial       ? EconomyText::Dashes
                                       : EconomyText::Empty,
                  step.economy, step.missed);
}

}  // namespace

int AddFillUp(LogView& view, FillUpRecord record) {
    ConvertToDisplayUnits(record, view.unit);
    ListRow row;
    ShowRecord(row, record, view.accumulator.recordCount);
    FillUpStep step = Accumulate(view.accumulator, view.history, record);
    ShowStep(view, row, step);
    view.panel.figuresShown = true;
    view.rows.push_back(row);
    return 1;
}

namespace {

// The record loops, for records decoded or as stored: `at(i)` gives record i
// of `count`. Always inlined into the flattened functions below, so that the
// record loop, the step, the row and its push stay in one function, the
// running figures in a copy the compiler keeps in registers, stored back once
// for the whole run.
template <typename RecordAt>
[[gnu::always_inline]] inline void AddRows(LogView& view, std::size_t count, RecordAt at,
                                           LoadSort* sort) {
    EconomyFigures figures = view.accumulator;
    StagedHistory history(view.history);
    const std::int32_t unit = view.unit;
    ListRow aside;
    for (std::size_t i = 0; i < count; ++i) {
        FillUpRecord record = at(i);
        ConvertToDisplayUnits(record, unit);
        // Where the row goes depends on its odometer alone: one that goes at
        // the end is made right there in the list, any other aside.
        const bool below = sort && sort->GoesBelow(view.rows, record.odometer);
        ListRow& row = below ? aside : view.rows.emplace_back();
        ShowRecord(row, record, figures.recordCount);
        // Not const: the compiler keeps a const step in memory.
        FillUpStep step = Accumulate(figures, history, record);
        ShowStep(view, row, step);
        if (below) sort->PlaceBelow(view.rows, aside);
    }
    history.Flush();
    view.accumulator = figures;
    if (count != 0) view.panel.figuresShown = true;
}

template <typename RecordAt>
[[gnu::always_inline]] inline void AddFigures(LogView& view, std::size_t count, RecordAt at) {
    EconomyFigures figures = view.accumulator;
    StagedHistory history(view.history);
    const std::int32_t unit = view.unit;
    for (std::size_t i = 0; i < count; ++i) {
        FillUpRecord record = at(i);
        ConvertToDisplayUnits(record, unit);
        Accumulate(figures, history, record);
    }
    history.Flush();
    view.accumulator = figures;
    if (count != 0) view.panel.figuresShown = true;
}

}  // namespace

[[gnu::flatten]] void AddFillUps(LogView& view, std::span<const FillUpRecord> records,
                                 LoadSort* sort) {
    AddRows(
        view, records.size(), [records](std::size_t i) { return records[i]; }, sort);
}

[[gnu::flatten]] void AddFillUpFigures(LogView& view, std::span<const FillUpRecord> records) {
    AddFigures(view, records.size(), [records](std::size_t i) { return records[i]; });
}

[[gnu::flatten]] void AddStoredFillUps(LogView& view, std::span<const std::uint8_t> stored,
                                       LoadSort* sort) {
    const std::uint8_t* bytes = stored.data();
    AddRows(
        view, stored.size() / kRecordSize,
        [bytes](std::size_t i) { return DecodeRecord(bytes + i * kRecordSize); }, sort);
}

void AddStoredFillUpFigures(LogView& view, std::span<const std::uint8_t> stored) {
    AccumulateStored(view.accumulator, view.history, stored, view.unit);
    if (stored.size() >= kRecordSize) view.panel.figuresShown = true;
}

}  // namespace fillora
