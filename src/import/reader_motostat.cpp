// SPDX-License-Identifier: GPL-3.0-or-later
// Motostat's export: one ';'-separated table of costs and fill-ups, read by
// column name; the fill-ups are the rows without a cost_id.
#include "import/import_extras.h"
#include "import/import_rows.h"
#include "import/import_values.h"

namespace fillora::import_detail {

// Turns one table of mixed costs and fill-ups into pending rows for a single vehicle, named after
// the file. Columns are found by header name first, and a missing required one ends the reading
// with an error before any row is touched. Each fill-up then goes to the builder as raw date,
// odometer and quantity texts, with its price, fuel, station and note kept separately under the
// same line number. Finish comes last, with the date patterns the texts may follow.
void ReadMotostat(FileBuilder& builder, const CsvTable& table) {
    const HeaderColumns header(table, 0);
    const auto costId = header.Find("cost_id"), date = header.Find("date"),
               odometer = header.Find("odometer"), quantity = header.Find("quantity"),
               type = header.Find("fueling_type");
    if (!costId || !date || !odometer || !quantity || !type) {
        builder.Error(ImportFault::MissingColumn, {!costId     ? "cost_id"
                                                   : !date     ? "date"
                                                   : !odometer ? "odometer"
                                                   : !quantity ? "quantity"
                                                               : "fueling_type"});
        return;
    }
    // Besides the columns read below, this lists some that are looked up only to be named here,
    // such as fueling_id and trip_odometer. A column the file lacks is an empty entry.
    const std::vector<std::optional<std::size_t>> used = {costId,
                                                          date,
                                                          odometer,
                                                          quantity,
                                                          type,
                                                          header.Find("fueling_id"),
                                                          header.Find("cost_type"),
                                                          header.Find("fuel_id"),
                                                          header.Find("gas_station_id"),
                                                          header.Find("trip_odometer"),
                                                          header.Find("currency"),
                                                          header.Find("fuel_name"),
                                                          header.Find("cost"),
                                                          header.Find("notes"),
                                                          header.Find("gas_station_name")};
    // An optional column that is absent reads like a blank cell, so the extras below need no check
    // of their own.
    const auto cell = [&](std::size_t row, std::string_view name) {
        const auto c = header.Find(name);
        return c ? table.Trimmed(row, *c) : std::string_view();
    };
    const std::size_t vehicle = builder.Vehicle(builder.options().baseName);
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        // Tested before NoteLeftOut, so a cost row is noted once as a cost and its columns are not
        // looked at.
        if (!table.Trimmed(row, *costId).empty()) {
            builder.LeftOut(vehicle, "other costs");
            continue;
        }
        const std::size_t line = table.Line(row);
        NoteLeftOut(builder, vehicle, table, row, header, used);
        PendingRow r = Row(line, vehicle, table.Field(row, *date), table.Field(row, *odometer),
                           table.Field(row, *quantity));
        // Any text but "full", in whatever case, makes a partial fill, a blank cell included.
        r.fullTank = Lowercase(table.Trimmed(row, *type)) == "full" ? 1 : 0;
        builder.Add(r);
        FillUpExtras extras;
        extras.total = ExtrasAmount(cell(row, "cost"), builder.options().decimalComma);
        extras.currency = std::string(cell(row, "currency"));
        extras.fuel = std::string(cell(row, "fuel_name"));
        extras.station = std::string(cell(row, "gas_station_name"));
        extras.note = std::string(cell(row, "notes"));
        KeepExtras(builder, vehicle, line, std::move(extras));
    }
    builder.Finish({"yyyy-MM-dd", "dd.MM.yyyy", "d.M.yyyy", "d/M/yyyy", "M/d/yyyy"});
}

}  // namespace fillora::import_detail
