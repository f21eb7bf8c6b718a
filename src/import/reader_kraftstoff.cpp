// SPDX-License-Identifier: GPL-3.0-or-later
// Kraftstoff's export: ';'-separated, its header in the device's language, read
// by position: date (yyyy-MM-dd) and time (HH:mm) in UTC, the trip since the
// previous fill-up (not the odometer), the volume, full or not, the price per
// unit, the economy. The units are the header's words, where it says them
// ("Kilometers", "Gallons (UK)"); numbers are in the device's notation and
// always have decimals.
#include "import/import_extras.h"
#include "import/import_rows.h"
#include "import/import_values.h"
#include "import/unit_words.h"

namespace fillora::import_detail {

void ReadKraftstoff(FileBuilder& builder, const CsvTable& table) {
    if (table.size() == 0) return;
    // The app names its file "<model>__<plate>.csv": the log is "<model> <plate>".
    std::string name = builder.options().baseName;
    if (const auto cut = name.find("__");
        cut != std::string::npos && cut > 0 && cut + 2 < name.size())
        name.replace(cut, 2, " ");
    const std::size_t vehicle = builder.Vehicle(name);
    const std::optional<std::uint8_t> distance = DistanceFromWord(table.Trimmed(0, 2));
    const VolumeWord volume = VolumeFromWord(table.Trimmed(0, 3));
    // A header word that is no unit ("TANKMENGE") leaves the unit to the user.
    const std::optional<std::uint8_t> volumeUnit = volume.unit;
    std::vector<TripRow> rows;
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        TripRow t;
        t.row = Row(line, vehicle, {}, table.Field(row, 2), table.Field(row, 3));
        PendingRow& r = t.row;
        const std::string_view dateText = table.Trimmed(row, 0), timeText = table.Trimmed(row, 1);
        const auto day = ParseDateWithPattern(dateText, "yyyy-MM-dd");
        const auto time = ParseTimeOfDay(timeText.empty() ? "00:00" : timeText);
        const auto local = day && time ? LocalDateOfUtc(*day, *time) : std::nullopt;
        if (!local) {
            const std::string when =
                std::string(dateText) + (timeText.empty() ? "" : " ") + std::string(timeText);
            builder.Problem(line, when.empty() ? RowFault::NoValue : RowFault::Unreadable,
                            ImportField::Date, {when});
            continue;
        }
        r.knownDate = local;
        const std::string_view tripText = table.Trimmed(row, 2);
        const auto trip = ParseNumberWithDecimals(tripText);
        if (!trip || *trip < 0) {
            builder.Problem(line,
                            tripText.empty() ? RowFault::NoValue
                            : trip           ? RowFault::Negative
                                             : RowFault::Unreadable,
                            ImportField::Trip, {tripText});
            continue;
        }
        t.trip = *trip;
        // A fuel amount that does not read is the row's problem when it is kept.
        r.knownFuel = ParseNumberWithDecimals(table.Field(row, 3));
        const FlagRead full = ReadFlag(builder, line, ImportField::Full, table.Field(row, 4));
        if (full == FlagRead::Unreadable) continue;
        r.fullTank = full == FlagRead::Yes ? 1 : 0;
        r.distanceUnit = distance;
        r.volumeUnit = volumeUnit;
        r.gallonsUnsaid = volume.gallonsUnsaid;
        t.order =
            static_cast<long long>(*DayNumber(day->year, day->month, day->day)) * 86400 + *time;
        rows.push_back(t);
        FillUpExtras extras;
        extras.unitPrice = ExtrasAmountWithDecimals(table.Field(row, 5));
        KeepExtras(builder, vehicle, line, std::move(extras));
    }
    AddTripRows(builder, std::move(rows));
    builder.Finish({"yyyy-MM-dd"});
}

}  // namespace fillora::import_detail
