// SPDX-License-Identifier: GPL-3.0-or-later
// Files that give each fill-up's trip instead of the odometer: the readings are
// added up from the one the user gives for the first fill-up.
#include <algorithm>
#include <cmath>

#include "import/import_rows.h"

namespace fillora::import_detail {

void AddTripRows(FileBuilder& builder, std::vector<TripRow> rows) {
    if (rows.empty()) return;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TripRow& a, const TripRow& b) { return a.order < b.order; });
    const PendingRow& first = rows.front().row;
    const std::string firstDate =
        first.knownDate ? FormatIsoCalendarDate(first.knownDate->year, first.knownDate->month,
                                                first.knownDate->day)
                        : std::string(TrimSpaces(first.date));
    const std::optional<double> start = builder.options().startOdometer;
    if (!start) {
        builder.Error(ImportFault::StartOdometerOpen, {firstDate});
        return;
    }
    // The first fill-up's trip was driven before it: its reading is the start.
    double odometer = *start;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) odometer += rows[i].trip;
        PendingRow r = rows[i].row;
        if (!std::isfinite(odometer)) {
            builder.Problem(r.line, RowFault::NotFinite, ImportField::Odometer, {"inf"});
            continue;
        }
        r.knownOdometer = odometer;
        builder.Add(r);
    }
}

}  // namespace fillora::import_detail
