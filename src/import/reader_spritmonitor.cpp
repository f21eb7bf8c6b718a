// SPDX-License-Identifier: GPL-3.0-or-later
// Spritmonitor's fuelings export: ';'-separated, English or German header, read
// by position: date (dd.MM.yyyy), odometer, trip, quantity, total price,
// currency, type, tyres, roads, driving style, fuel, note, consumption, the
// board computer's three, company, country, area, location[, latitude,
// longitude]. Numbers have a decimal comma; quoted text escapes with a
// backslash.
#include "import/import_extras.h"
#include "import/import_rows.h"
#include "import/import_values.h"

namespace fillora::import_detail {
namespace {

constexpr std::size_t kDate = 0, kOdometer = 1, kQuantity = 3, kTotal = 4, kType = 6, kFuel = 10,
                      kNote = 11, kCompany = 16, kLocation = 19, kLatitude = 20;
constexpr std::string_view kAdBlue = "21";

}  // namespace

std::string BackslashEscapesToCsv(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    bool quoted = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted && c == '\\' && i + 1 < bytes.size() &&
            (bytes[i + 1] == '"' || bytes[i + 1] == '\\')) {
            out += bytes[i + 1] == '"' ? "\"\"" : "\\";
            ++i;
            continue;
        }
        if (c == '"') quoted = !quoted;
        out += c;
    }
    return out;
}

void ReadSpritmonitor(FileBuilder& builder, const CsvTable& table) {
    const std::size_t vehicle = builder.Vehicle(builder.options().baseName);
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        // Type 0 marks an entry the user declared invalid; fuel 21 is AdBlue,
        // which is not fuel for the engine.
        const std::string_view type = table.Trimmed(row, kType);
        if (type == "0") continue;
        if (table.Trimmed(row, kFuel) == kAdBlue) {
            builder.LeftOut(vehicle, "AdBlue");
            continue;
        }
        // The total, its currency, the note and the station go to the extras.
        FillUpExtras extras;
        extras.total = ExtrasAmountWithDecimals(table.Field(row, kTotal));
        extras.currency = std::string(table.Trimmed(row, kTotal + 1));
        extras.note = std::string(table.Trimmed(row, kNote));
        for (const std::size_t c : {kCompany, kLocation}) {
            const std::string_view part = table.Trimmed(row, c);
            if (part.empty()) continue;
            extras.station += (extras.station.empty() ? "" : ", ") + std::string(part);
        }
        if (!table.Trimmed(row, kLatitude).empty()) builder.LeftOut(vehicle, "locations");
        if (type != "1" && type != "2" && type != "3") {
            builder.Problem(line, type.empty() ? RowFault::NoValue : RowFault::Unreadable,
                            ImportField::FillUpType, {type});
            continue;
        }
        PendingRow r = Row(line, vehicle, table.Field(row, kDate), table.Field(row, kOdometer),
                           table.Field(row, kQuantity));
        // The decimal comma is the app's own; a point is read too. What does
        // not read is the row's problem when it is kept.
        r.knownOdometer = ParseNumberWithDecimals(r.odometer);
        r.knownFuel = ParseNumberWithDecimals(r.fuel);
        r.fullTank = type == "2" ? 0 : 1;
        // A first fill-up starts the full-to-full chain again.
        r.missed = type == "3";
        builder.Add(r);
        KeepExtras(builder, vehicle, line, std::move(extras));
    }
    builder.Finish({"dd.MM.yyyy", "yyyy-MM-dd"});
}

}  // namespace fillora::import_detail
