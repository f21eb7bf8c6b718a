// SPDX-License-Identifier: GPL-3.0-or-later
//
// The list's rows from the figures' steps: every record's step, from
// Accumulate (stats/economy_accumulator.h) or, for the common record of a
// load, from the same short path the summary takes (stats/economy_run.h),
// becomes the record's row.

#include <span>

#include "logdata/units.h"
#include "stats/economy_accumulator.h"
#include "stats/economy_run.h"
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

// The same for records as stored: the common record takes the figures' short
// path (stats/economy_run.h), which hands over its step as Accumulate would
// have made it; any other goes through Accumulate. `kUnit` as there.
template <std::int32_t kUnit>
[[gnu::flatten]] void AddStoredRows(LogView& view, const std::uint8_t* at,
                                    const std::uint8_t* const end, LoadSort* sort) {
    EconomyFigures figures = view.accumulator;
    StagedHistory history(view.history);
    const std::int32_t unit = view.unit;
    ListRow aside;
    const auto show = [&](const FillUpRecord& record, const FillUpStep& step) {
        const bool below = sort && sort->GoesBelow(view.rows, record.odometer);
        ListRow& row = below ? aside : view.rows.emplace_back();
        ShowRecord(row, record, step.index);
        ShowStep(view, row, step);
        if (below) sort->PlaceBelow(view.rows, aside);
    };
    const bool any = at != end;
    while (at != end) {
        at = detail::CommonRun<kUnit>(figures, history, at, end, unit, show);
        if (at == end) break;
        FillUpRecord record = DecodeRecord(at);
        ConvertToDisplayUnits(record, unit);
        // Not const: the compiler keeps a const step in memory.
        FillUpStep step = Accumulate(figures, history, record);
        show(record, step);
        at += kRecordSize;
    }
    history.Flush();
    view.accumulator = figures;
    if (any) view.panel.figuresShown = true;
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

void AddStoredFillUps(LogView& view, std::span<const std::uint8_t> stored, LoadSort* sort) {
    const std::uint8_t* const at = stored.data();
    const std::uint8_t* const end = at + stored.size() / kRecordSize * kRecordSize;
    // The unit as a constant, so that each record's conversion is a test of
    // its own units.
    switch (view.unit) {
        case 0:
            return AddStoredRows<0>(view, at, end, sort);
        case 1:
            return AddStoredRows<1>(view, at, end, sort);
        case 2:
            return AddStoredRows<2>(view, at, end, sort);
        default:
            return AddStoredRows<-1>(view, at, end, sort);
    }
}

void AddStoredFillUpFigures(LogView& view, std::span<const std::uint8_t> stored) {
    AccumulateStored(view.accumulator, view.history, stored, view.unit);
    if (stored.size() >= kRecordSize) view.panel.figuresShown = true;
}

}  // namespace fillora
