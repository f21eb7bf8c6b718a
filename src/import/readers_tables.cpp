// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of exports that are one table: a header row (or none), then one
// row per record.
#include <charconv>

#include "import/fillora_csv.h"
#include "import/import_extras.h"
#include "import/import_rows.h"
#include "import/import_values.h"
#include "import/unit_words.h"

namespace fillora::import_detail {
namespace {

// Turns the parsed tables of several fuel-log exports into pending rows on a FileBuilder. Each
// reader finds its columns by header name or by fixed position, asks the builder for the vehicle,
// fills a PendingRow and hands it over, directly or through AddWithFlags, before keeping the row's
// extras under the same line. Where dates are text, the formats go to ExpectDates before the rows
// and again to Finish after them. A missing column or a wrong header ends a reader before Finish,
// while a bad row is reported as a problem and the loop goes on.
std::optional<int> SmallInteger(std::string_view text) {
    text = TrimSpaces(text);
    int value = 0;
    // The whole trimmed field has to be a number: "12a" stops with ptr before the end and gives
    // nullopt, as do "+5", "3.0" and a value too large for int. A minus sign is accepted, so
    // callers check the range themselves.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Names `wanted` columns of a header, or reports the first one missing.
bool RequireColumns(FileBuilder& builder, const HeaderColumns& header,
                    std::initializer_list<std::string_view> wanted,
                    std::vector<std::optional<std::size_t>>& found) {
    // On success found has gained one filled entry per wanted name, in the same order, which is
    // why callers index it by position and dereference without a check. The first miss ends the
    // search, so one error names one column and found ends with an empty entry.
    for (const auto name : wanted) {
        found.push_back(header.Find(name));
        if (!found.back()) {
            builder.Error(ImportFault::MissingColumn, {name});
            return false;
        }
    }
    return true;
}

}  // namespace

// Takes the units from which columns the header has, not from the cells, so one distance unit and
// one volume unit hold for the whole table. The vehicle is looked up per row, since one table can
// mix several cars.
void ReadFuelly(FileBuilder& builder, const CsvTable& table) {
    const std::vector<std::string> kDates = {"yyyy-MM-dd", "M/d/yy", "M/d/yyyy"};
    builder.ExpectDates(kDates);
    const HeaderColumns header(table, 0);
    std::vector<std::optional<std::size_t>> used;
    if (!RequireColumns(builder, header, {"car_name", "odometer", "fuelup_date"}, used)) return;
    // Copies, not references: used grows further down, and an insert may move its storage.
    const auto name = used[0], odometer = used[1], date = used[2];
    // The units are in the names of the trip and amount columns.
    std::optional<std::uint8_t> distance;
    // The trip column is looked up for its name; its unit is applied to the odometer reading. With
    // neither name present, distance stays empty and the rows go on without a distance unit.
    auto trip = header.Find("miles");
    if (trip)
        distance = kMiles;
    else if ((trip = header.Find("km")))
        distance = kKm;
    std::optional<std::uint8_t> volume;
    auto amount = header.Find("gallons");
    const bool gallons = amount.has_value();
    if (gallons)
        volume = kUsGallons;  // Fuelly's gallons are US gallons unless the user says
    else if ((amount = header.Find("litres")) || (amount = header.Find("liters")))
        volume = kLitres;
    // Without this return the loop would dereference an empty amount for each row. RequireColumns
    // can't do the check, because any one of three names will do.
    if (!amount) {
        builder.Error(ImportFault::MissingColumn, {"gallons", "litres"});
        return;
    }
    const auto missed = header.Find("missed_fuelup"), partial = header.Find("partial_fuelup");
    ExtrasColumns extras;
    extras.unitPrice = header.Find("price");
    extras.note = header.Find("notes");
    extras.station = {header.Find("brand")};
    extras.AddTo(used);
    // The model, date_added and city_percentage columns are not read here, but they join the list
    // given to NoteLeftOut along with the columns in use. Absent columns go in as empty entries.
    used.insert(used.end(), {trip, amount, missed, partial, header.Find("model"),
                             header.Find("date_added"), header.Find("city_percentage")});
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        const std::string_view vehicleName = table.Trimmed(row, *name);
        const std::size_t vehicle = builder.Vehicle(vehicleName);
        if (gallons) builder.file().vehicles[vehicle].volumeByFormat = true;
        NoteLeftOut(builder, vehicle, table, row, header, used);
        PendingRow r = Row(line, vehicle, table.Field(row, *date), table.Field(row, *odometer),
                           table.Field(row, *amount));
        r.distanceUnit = distance;
        r.volumeUnit = volume;
        AddWithFlags(builder, r, table, row, FlagColumns::Partial(partial, missed));
        KeepExtras(builder, vehicle, line, table, row, extras);
    }
    builder.Finish(kDates);
}

// Works by position alone: row 0 is skipped as the header without being looked at, so a changed
// column order would not be noticed here.
void ReadFuellyApp(FileBuilder& builder, const CsvTable& table) {
    const std::vector<std::string> kDates = {"yyyy-MM-dd", "M/d/yyyy"};
    builder.ExpectDates(kDates);
    // By position: Type, MPG, Date, Time, Vehicle, Odometer, Filled Up, price,
    // Gallons, Total Cost, octane, brand, location, tags, payment, tyre
    // pressure, notes, services.
    struct Kept {
        std::size_t column;
        std::string_view kind;
    };
    constexpr Kept kLeftOut[] = {{13, "tags"}, {14, "payments"}};
    // The price per unit, the total, the octane, the brand and place, the notes.
    ExtrasColumns extras;
    extras.unitPrice = 7;
    extras.total = 9;
    extras.fuel = 10;
    extras.station = {11, 12};
    extras.note = 16;
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        // Comes before the type check because LeftOut needs a vehicle to count against, so a car
        // with nothing but services is still handed to the builder.
        const std::size_t vehicle = builder.Vehicle(table.Trimmed(row, 4));
        if (Lowercase(table.Trimmed(row, 0)) != "gas") {
            builder.LeftOut(vehicle, "services");
            continue;
        }
        for (const Kept& k : kLeftOut)
            if (!table.Trimmed(row, k.column).empty()) builder.LeftOut(vehicle, k.kind);
        PendingRow r =
            Row(line, vehicle, table.Field(row, 2), table.Field(row, 5), table.Field(row, 8));
        // Its export says no units: miles and US gallons, as the app writes them.
        r.distanceUnit = kMiles;
        r.volumeUnit = kUsGallons;
        builder.file().vehicles[vehicle].distanceByFormat = true;
        builder.file().vehicles[vehicle].volumeByFormat = true;
        const std::string filled = Lowercase(table.Trimmed(row, 6));
        // The cell is compared in lower case, so "Full" gives 1 and "Partial" gives 0. Anything
        // else, an empty cell included, drops the row and its extras instead of guessing a full
        // tank.
        if (filled != "full" && filled != "partial") {
            builder.Problem(line, RowFault::Unreadable, ImportField::FilledUp,
                            {table.Trimmed(row, 6)});
            continue;
        }
        r.fullTank = filled == "full" ? 1 : 0;
        builder.Add(r);
        KeepExtras(builder, vehicle, line, table, row, extras);
    }
    builder.Finish(kDates);
}

// The table has no vehicle column that is read, so all rows go to one vehicle named after the
// import's base name.
void ReadLubeLogger(FileBuilder& builder, const CsvTable& table) {
    builder.ExpectDates(kLocaleDates);
    const HeaderColumns header(table, 0);
    std::vector<std::optional<std::size_t>> used;
    if (!RequireColumns(builder, header, {"Date", "Odometer", "FuelConsumed", "IsFillToFull"},
                        used))
        return;
    const auto missed = header.Find("MissedFuelUp");
    // New columns go at the end because the loop still reads used[0] to used[3] as the required
    // ones; inserting at the front would shift them.
    used.insert(used.end(), {missed, header.Find("FuelEconomy")});
    ExtrasColumns extras;
    extras.total = header.Find("Cost");
    extras.note = header.Find("Notes");
    extras.AddTo(used);
    const std::size_t vehicle = builder.Vehicle(builder.options().baseName);
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        NoteLeftOut(builder, vehicle, table, row, header, used);
        PendingRow r = Row(line, vehicle, table.Field(row, *used[0]), table.Field(row, *used[1]),
                           table.Field(row, *used[2]));
        AddWithFlags(builder, r, table, row,
                     FlagColumns::Full(used[3], ImportField::FillToFull, missed));
        KeepExtras(builder, vehicle, line, table, row, extras);
    }
    builder.Finish(kLocaleDates);
}

// The date comes as three number columns, so Row gets an empty date text, the row carries a
// knownDate instead, and Finish is given no formats.
void ReadSimplyAuto(FileBuilder& builder, const CsvTable& table) {
    const HeaderColumns header(table, 0);
    std::vector<std::optional<std::size_t>> used;
    if (!RequireColumns(builder, header,
                        {"Vehicle ID", "Odometer", "Qty", "Partial Tank", "Day", "Month", "Year"},
                        used))
        return;
    const auto missed = header.Find("Missed Fill Up"), type = header.Find("Record Type");
    used.insert(used.end(), {missed, type, header.Find("Row ID"), header.Find("Record Desc"),
                             header.Find("Distance Travelled"), header.Find("Eff")});
    ExtrasColumns extras;
    extras.total = header.Find("Total Cost");
    extras.fuel = header.Find("Octane");
    extras.station = {header.Find("Fuel Brand"), header.Find("Filling Station")};
    extras.note = header.Find("Notes");
    extras.AddTo(used);
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        const std::size_t vehicle = builder.Vehicle(table.Trimmed(row, *used[0]));
        // Only record type 0 is a fill-up; the others are services and expenses.
        if (type && !table.Trimmed(row, *type).empty() && table.Trimmed(row, *type) != "0") {
            builder.LeftOut(vehicle, "services");
            continue;
        }
        NoteLeftOut(builder, vehicle, table, row, header, used);
        PendingRow r =
            Row(line, vehicle, {}, table.Field(row, *used[1]), table.Field(row, *used[2]));
        const auto day = SmallInteger(table.Field(row, *used[4]));
        const auto month = SmallInteger(table.Field(row, *used[5]));
        const auto year = SmallInteger(table.Field(row, *used[6]));
        // The three empty checks come first so that the dereferences are reached only with all
        // parts read. Day 30, month 2, year 2024 parses as numbers but is no calendar date; the
        // row is reported with all three cells and skipped.
        if (!day || !month || !year || !IsValidCalendarDate(*year, *month, *day)) {
            builder.Problem(line, RowFault::NoSuchDate, ImportField::Date,
                            {table.Trimmed(row, *used[4]), table.Trimmed(row, *used[5]),
                             table.Trimmed(row, *used[6])});
            continue;
        }
        r.knownDate = CalendarDate{*year, *month, *day};
        AddWithFlags(builder, r, table, row, FlagColumns::Partial(used[3], missed));
        KeepExtras(builder, vehicle, line, table, row, extras);
    }
    builder.Finish({});
}

// Groups rows by the raw car_id while reading and gives the vehicles their final names at the end.
void ReadCarReport(FileBuilder& builder, const CsvTable& table) {
    const std::vector<std::string> kDates = {"yyyy-MM-dd", "dd.MM.yyyy", "M/d/yyyy", "d/M/yyyy"};
    builder.ExpectDates(kDates);
    const HeaderColumns header(table, 0);
    std::vector<std::optional<std::size_t>> used;
    if (!RequireColumns(builder, header, {"date", "mileage", "volume", "partial"}, used)) return;
    const auto car = header.Find("car_id");
    used.insert(used.end(), {car, header.Find("_id"), header.Find("fuel_type_id")});
    // Car Report's price is the fill-up's total.
    ExtrasColumns extras;
    extras.total = header.Find("price");
    extras.note = header.Find("note");
    extras.AddTo(used);
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        // Without a car_id column every row falls to the vehicle with the empty name, which is
        // given the base name below.
        const std::size_t vehicle = builder.Vehicle(car ? table.Trimmed(row, *car) : "");
        NoteLeftOut(builder, vehicle, table, row, header, used);
        PendingRow r = Row(line, vehicle, table.Field(row, *used[0]), table.Field(row, *used[1]),
                           table.Field(row, *used[2]));
        if (header.Find("station_id") && !table.Trimmed(row, *header.Find("station_id")).empty())
            builder.LeftOut(vehicle, "stations");
        AddWithFlags(builder, r, table, row, FlagColumns::Partial(used[3]));
        KeepExtras(builder, vehicle, line, table, row, extras);
    }
    builder.Finish(kDates);
    // The file names its cars by number only: a log per car, named after the file.
    auto& vehicles = builder.file().vehicles;
    // Has to wait until all rows are read, as the choice depends on the final number of vehicles.
    // With base name "log", cars 1 and 2 become "log 1" and "log 2", while a single car is just
    // "log".
    for (auto& v : vehicles)
        v.name = vehicles.size() == 1 || v.name.empty() ? builder.options().baseName
                                                        : builder.options().baseName + " " + v.name;
}

void ReadFillUp(FileBuilder& builder, const CsvTable& table) {
    const std::vector<std::string> kDates = {"MM/dd/yyyy"};
    builder.ExpectDates(kDates);
    // No header: date and time, odometer, amount, full, hidden, cost, notes[, economy].
    const std::size_t vehicle = builder.Vehicle(builder.options().baseName);
    // Starts at row 0, unlike the other readers: the first row is already a record.
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        PendingRow r =
            Row(line, vehicle, table.Field(row, 0), table.Field(row, 1), table.Field(row, 2));
        // Column 3 is the one flag passed on; no column for missed fill-ups is given.
        AddWithFlags(builder, r, table, row, FlagColumns::Full(3, ImportField::FullTank));
        ExtrasColumns extras;
        extras.total = 5;
        extras.note = 6;
        KeepExtras(builder, vehicle, line, table, row, extras);
    }
    builder.Finish(kDates);
}

// Accepts a table only if its header is the known one, with all of the extras columns or none of
// them. That fixes the order, so cells are then read by position: 0 to 6 for the fill-up, 7 to 13
// for the extras.
void ReadFillora(FileBuilder& builder, const CsvTable& table) {
    const std::vector<std::string> kDates = {"yyyy-MM-dd"};
    builder.ExpectDates(kDates);
    builder.file().inLogOrder = true;
    std::string header;
    // Cells are trimmed and lowercased, then joined, so " Date" and "Odometer" become
    // "date,odometer". The constants compared with this must therefore be in lower case. An empty
    // table leaves the header empty.
    for (std::size_t c = 0; table.size() > 0 && c < table.FieldCount(0); ++c)
        header += (c ? "," : "") + Lowercase(table.Trimmed(0, c));
    const bool withExtras =
        header == std::string(kFilloraCsvHeader) + std::string(kFilloraCsvExtrasColumns);
    if (header != kFilloraCsvHeader && !withExtras) {
        builder.Error(ImportFault::NotFilloraTable, {kFilloraCsvHeader});
        return;
    }
    const std::size_t vehicle = builder.Vehicle(builder.options().baseName);
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        PendingRow r =
            Row(line, vehicle, table.Field(row, 0), table.Field(row, 1), table.Field(row, 3));
        r.distanceUnit = ParseStoredDistanceUnit(table.Trimmed(row, 2));
        r.volumeUnit = ParseStoredVolumeUnit(table.Trimmed(row, 4));
        const auto full = SmallInteger(table.Field(row, 5));
        const auto missed = SmallInteger(table.Field(row, 6));
        // One problem per row: if both units fail, the distance unit in column 2 is the one shown.
        if (!r.distanceUnit || !r.volumeUnit) {
            builder.Problem(line, RowFault::Unreadable, ImportField::Unit,
                            {table.Trimmed(row, r.distanceUnit ? 4 : 2)});
            continue;
        }
        // The upper limit matters because the value is narrowed to eight bits below, where 256
        // would turn into 0. Missed has to be exactly 0 or 1.
        if (!full || *full < 0 || *full > 255 || !missed || (*missed != 0 && *missed != 1)) {
            builder.Problem(line, RowFault::Unreadable, ImportField::FullAndMissed,
                            {table.Trimmed(row, 5), table.Trimmed(row, 6)});
            continue;
        }
        r.fullTank = static_cast<std::uint8_t>(*full);
        r.missed = *missed == 1;
        builder.Add(r);
        if (withExtras) {
            // As written: the table is this program's own, cell for cell.
            FillUpExtras e;
            std::string* cells[] = {&e.total, &e.unitPrice, &e.entered, &e.currency,
                                    &e.fuel,  &e.station,   &e.note};
            // Cell c belongs to column 7 + c, so the order of the array must follow the header:
            // total is column 7, note is column 13. A short row leaves the remaining texts empty.
            for (std::size_t c = 0; c < std::size(cells); ++c)
                if (7 + c < table.FieldCount(row)) *cells[c] = std::string(table.Field(row, 7 + c));
            // Rows without extras get no entry; the others are stored under their line number.
            if (!e.empty())
                builder.file().vehicles[vehicle].extrasByLine.Set(static_cast<std::uint32_t>(line),
                                                                  e);
        }
    }
    builder.Finish(kDates);
}

}  // namespace fillora::import_detail
