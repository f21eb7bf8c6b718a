// SPDX-License-Identifier: GPL-3.0-or-later
// Road Trip's fill-up table, read by column name: Date ("yyyy-MM-dd HH:mm" or
// "yyyy-M-d H:mm"), "Odometer (mi)" / "Odometer (km)" or a "Trip Meter",
// Fill Amount, Fill Units, Price per Unit, Total Price, Partial Fill, Note.
#include "import/import_extras.h"
#include "import/import_rows.h"
#include "import/import_values.h"
#include "import/unit_words.h"

namespace fillora::import_detail {

// Reads a table whose distance is either an odometer or a trip meter, and the two take different
// ways out of the row loop. With an odometer, each accepted row goes straight to the builder as
// text. With only a trip meter, date, time and distance are parsed here, and the rows are
// collected and handed to AddTripRows together after the loop. Finish closes both ways.
void ReadRoadTrip(FileBuilder& builder, const CsvTable& table) {
    const HeaderColumns header(table, 0);
    // Matched by prefix because the header's text goes on with the unit, as in "odometer (mi)". If
    // several columns match, the last one wins.
    std::optional<std::size_t> odometer, trip;
    for (std::size_t c = 0; c < header.size(); ++c) {
        if (header.Name(c).substr(0, 8) == "odometer") odometer = c;
        if (header.Name(c).substr(0, 9) == "trip mete") trip = c;
    }
    const auto date = header.Find("Date"), amount = header.Find("Fill Amount");
    // The odometer is preferred when the file has both; the trip column is then not read and is
    // not among the used ones.
    const std::optional<std::size_t> distanceColumn = odometer ? odometer : trip;
    if (!date || !amount || !distanceColumn) {
        if (!distanceColumn)
            builder.Error(ImportFault::MissingColumn, {"Odometer (mi)", "Trip Meter"});
        else
            builder.Error(ImportFault::MissingColumn, {!date ? "Date" : "Fill Amount"});
        return;
    }
    const auto units = header.Find("Fill Units"), partial = header.Find("Partial Fill");
    const auto unitPrice = header.Find("Price per Unit"), total = header.Find("Total Price"),
               note = header.Find("Note");
    const std::vector<std::optional<std::size_t>> used = {date,    amount,    distanceColumn, units,
                                                          partial, unitPrice, total,          note};
    const auto cell = [&](std::size_t row, std::optional<std::size_t> c) {
        return c ? table.Trimmed(row, *c) : std::string_view();
    };
    const std::optional<std::uint8_t> distance =
        DistanceFromWord(UnitInParentheses(table.Field(0, *distanceColumn)));
    // The unit in the amount's header serves only the rows whose Fill Units cell is blank or that
    // have no such column.
    const VolumeWord headerVolume = VolumeFromWord(UnitInParentheses(table.Field(0, *amount)));
    const std::size_t vehicle = builder.Vehicle(builder.options().baseName);
    std::vector<TripRow> trips;
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        NoteLeftOut(builder, vehicle, table, row, header, used);
        FillUpExtras extras;
        extras.total = ExtrasAmount(cell(row, total), builder.options().decimalComma);
        extras.unitPrice = ExtrasAmount(cell(row, unitPrice), builder.options().decimalComma);
        extras.note = std::string(cell(row, note));
        KeepExtras(builder, vehicle, line, std::move(extras));
        PendingRow r = Row(line, vehicle, table.Field(row, *date),
                           table.Field(row, *distanceColumn), table.Field(row, *amount));
        r.distanceUnit = distance;
        const VolumeWord v = units && !table.Trimmed(row, *units).empty()
                                 ? VolumeFromWord(table.Trimmed(row, *units))
                                 : headerVolume;
        // Only this row is dropped: another row may name a unit that can be stored.
        if (!v.unstorable.empty()) {
            builder.Problem(line, RowFault::UnstorableUnit, ImportField::Unit, {v.unstorable});
            continue;
        }
        r.volumeUnit = v.unit;
        r.gallonsUnsaid = v.gallonsUnsaid;
        // The column says partial while the row stores full, so the answer is turned round: Yes
        // gives 0, No gives 1. Without the column each fill-up counts as full.
        const FlagRead isPartial =
            partial ? ReadFlag(builder, line, ImportField::Partial, table.Field(row, *partial))
                    : FlagRead::No;
        if (isPartial == FlagRead::Unreadable) continue;
        r.fullTank = isPartial == FlagRead::Yes ? 0 : 1;
        if (odometer) {
            builder.Add(r);
            continue;
        }
        // A trip meter: the odometer is counted up from the user's start.
        const std::string_view when = TrimSpaces(r.date);
        // For "2024-5-7 8:30" the day comes from the front and "8:30" from behind the first space.
        // A text without a space gets time 0, the start of the day. The text was trimmed, so a
        // space found here lies inside it.
        const auto day = ParseDateWithPattern(when, "yyyy-M-d");
        const auto space = when.find(' ');
        const auto time = space == std::string_view::npos ? std::optional<int>(0)
                                                          : ParseTimeOfDay(when.substr(space + 1));
        // Row was given the distance column, so r.odometer holds the trip's text here.
        const ExportNumber tripValue = ReadExportNumber(r.odometer, builder.options().decimalComma);
        if (!day || !time) {
            builder.Problem(line, when.empty() ? RowFault::NoValue : RowFault::Unreadable,
                            ImportField::Date, {when});
            continue;
        }
        // A fault of None can reach this choice only with a negative value, which is why it maps
        // to Negative.
        if (tripValue.fault != NumberFault::None || tripValue.value < 0) {
            const RowFault fault = tripValue.fault == NumberFault::Empty   ? RowFault::NoValue
                                   : tripValue.fault == NumberFault::Comma ? RowFault::DecimalComma
                                   : tripValue.fault == NumberFault::None  ? RowFault::Negative
                                                                           : RowFault::Unreadable;
            builder.Problem(line, fault, ImportField::Trip, {r.odometer});
            continue;
        }
        r.knownDate = day;
        // The sort key is the day number times 86400 plus the time, so a later day sorts after any
        // time of the day before. The cast comes before the multiplication to keep the product out
        // of int range. DayNumber may be dereferenced because the date was parsed above.
        trips.push_back(
            {r, tripValue.value,
             static_cast<long long>(*DayNumber(day->year, day->month, day->day)) * 86400 + *time});
    }
    // With an odometer the list is empty here. It has to be handed over before Finish.
    AddTripRows(builder, std::move(trips));
    builder.Finish({"yyyy-M-d", "M/d/yyyy", "d/M/yyyy", "dd.MM.yyyy"});
}

}  // namespace fillora::import_detail
