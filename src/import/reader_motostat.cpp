// SPDX-License-Identifier: GPL-3.0-or-later
// Motostat's export: one ';'-separated table of costs and fill-ups, read by
// column name; the fill-ups are the rows without a cost_id.
#include "import/import_rows.h"
#include "import/import_values.h"

namespace fillora::import_detail {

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
                                                          header.Find("fuel_name")};
    const std::size_t vehicle = builder.Vehicle(builder.options().baseName);
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        if (!table.Trimmed(row, *costId).empty()) {
            builder.LeftOut(vehicle, "other costs");
            continue;
        }
        const std::size_t line = table.Line(row);
        NoteLeftOut(builder, vehicle, table, row, header, used);
        PendingRow r = Row(line, vehicle, table.Field(row, *date), table.Field(row, *odometer),
                           table.Field(row, *quantity));
        r.fullTank = Lowercase(table.Trimmed(row, *type)) == "full" ? 1 : 0;
        builder.Add(r);
    }
    builder.Finish({"yyyy-MM-dd", "dd.MM.yyyy", "d.M.yyyy", "d/M/yyyy", "M/d/yyyy"});
}

}  // namespace fillora::import_detail
