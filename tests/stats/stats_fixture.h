// SPDX-License-Identifier: GPL-3.0-or-later
//
// Small helpers for the statistics tests: records written the way a user
// enters them, and a view loaded from them the way the screen loads a log.
#pragma once

#include <initializer_list>
#include <vector>

#include "logdata/fill_up_record.h"
#include "stats/economy_accumulator.h"
#include "support/log_bytes.h"
#include "support/temp_dir.h"
#include "viewmodel/log_view.h"

namespace fillora::test {

inline FillUpRecord Fill(int year, int month, int day, double odometer, double fuel, bool full,
                         int distanceUnit = 0, int volumeUnit = 0) {
    FillUpRecord r;
    r.year = static_cast<std::uint16_t>(year);
    r.month = static_cast<std::uint8_t>(month);
    r.day = static_cast<std::uint8_t>(day);
    r.distanceUnit = static_cast<std::uint8_t>(distanceUnit);
    r.volumeUnit = static_cast<std::uint8_t>(volumeUnit);
    r.fullTank = full ? 1 : 0;
    r.odometer = odometer;
    r.fuelAmount = fuel;
    return r;
}

// `record` flagged "fill-ups were missed before this one".
inline FillUpRecord Missed(FillUpRecord record) {
    SetMissedFillUp(record, true);
    return record;
}

// The panel placeholders and an empty history, then the records in order.
inline LogView ViewOf(const std::vector<FillUpRecord>& records, std::int32_t unit = 0) {
    LogView view;
    SetUnitLabels(view, unit);
    ResetSummaryPanel(view);
    ResetLogView(view, unit);
    for (const FillUpRecord& r : records) AddFillUp(view, r);
    return view;
}

inline std::vector<std::string> Cells(const LogView& view, std::size_t row) {
    std::vector<std::string> cells;
    for (int c = 0; c < kListColumns; ++c) cells.push_back(CellText(view, row, c));
    return cells;
}

// The records of the worked example: a full fill, a partial fill, a full fill.
inline std::vector<FillUpRecord> WorkedExample() {
    return {Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 8, 1300, 20, false),
            Fill(2005, 3, 15, 1500, 15, true)};
}

}  // namespace fillora::test
