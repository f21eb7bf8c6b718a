// SPDX-License-Identifier: GPL-3.0-or-later
// GasBuddy's fill-up export: one table for every vehicle, read by column name.
// The date is an instant in UTC; the volume unit is in each row; the distance
// unit only shows in the economy's unit (MPG, L/100km, km/L).
#include "import/import_extras.h"
#include "import/import_rows.h"
#include "import/import_values.h"
#include "import/unit_words.h"

namespace fillora::import_detail {
namespace {

// The economy's unit stands in for the distance unit, which has no column of its own. ReadGasBuddy
// collects the answers per vehicle while it reads the rows, and hands the rows to the builder only
// after the last one. An empty or unknown unit gives nothing and so neither sets nor contradicts a
// vehicle's unit.
std::optional<std::uint8_t> DistanceOfEconomyUnit(std::string_view unit) {
    const std::string u = Lowercase(TrimSpaces(unit));
    if (u == "mpg" || u == "mpg (us)" || u == "mpg (uk)" || u == "mi/gal") return kMiles;
    if (u == "l/100km" || u == "l/100 km" || u == "km/l") return kKm;
    return std::nullopt;
}

}  // namespace

// Works in two passes, because the row that reveals a vehicle's distance unit may come after
// others of the same vehicle. The first pass checks the rows and holds them back; the second sets
// their distance unit and adds them.
void ReadGasBuddy(FileBuilder& builder, const CsvTable& table) {
    const HeaderColumns header(table, 0);
    const auto date = header.Find("Date (UTC)"), quantity = header.Find("Quantity"),
               odometer = header.Find("Odometer"), fillup = header.Find("Fillup");
    // Only the first missing column is named, in the order date, quantity, odometer, fillup. The
    // other columns are optional.
    if (!date || !quantity || !odometer || !fillup) {
        builder.Error(ImportFault::MissingColumn, {!date       ? "Date (UTC)"
                                                   : !quantity ? "Quantity"
                                                   : !odometer ? "Odometer"
                                                               : "Fillup"});
        return;
    }
    const auto unit = header.Find("Unit"), vehicleColumn = header.Find("Vehicle"),
               economy = header.Find("Fuel Economy"),
               economyUnit = header.Find("Fuel Economy Unit");
    // What goes to the extras: the total, its currency, the price per unit, the
    // fuel and the station with its address.
    const auto total = header.Find("Total Cost"), currency = header.Find("Currency"),
               unitPrice = header.Find("Unit price"), fuelType = header.Find("Fuel Type");
    const std::optional<std::size_t> stationParts[] = {header.Find("Location"),
                                                       header.Find("Address"), header.Find("City")};
    // The columns NoteLeftOut is given as used. "Station Link", "State" and "Country" are among
    // them although no value is taken from them; a column the file lacks is just an empty entry.
    const std::vector<std::optional<std::size_t>> used = {total,
                                                          unitPrice,
                                                          stationParts[0],
                                                          stationParts[1],
                                                          stationParts[2],
                                                          header.Find("Station Link"),
                                                          date,
                                                          quantity,
                                                          odometer,
                                                          fillup,
                                                          unit,
                                                          vehicleColumn,
                                                          economy,
                                                          economyUnit,
                                                          header.Find("Currency"),
                                                          header.Find("Fuel Type"),
                                                          header.Find("State"),
                                                          header.Find("Country")};
    // The distance unit of each vehicle, from its economy units when they agree.
    struct Distance {
        std::optional<std::uint8_t> unit;
        // Once set it stays set: a vehicle with "MPG" in one row and "L/100km" in another gets no
        // distance unit from this table, whatever its later rows say.
        bool conflict = false;
    };
    std::vector<Distance> distances;
    std::vector<PendingRow> rows;
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        const std::size_t vehicle =
            builder.Vehicle(vehicleColumn ? table.Trimmed(row, *vehicleColumn) : "");
        // Vehicle numbers index this list, so it grows before use: number 2 with one entry present
        // makes it three long.
        if (distances.size() <= vehicle) distances.resize(vehicle + 1);
        NoteLeftOut(builder, vehicle, table, row, header, used);
        // The date is left empty here because the local one is worked out below and stored as
        // knownDate.
        PendingRow r =
            Row(line, vehicle, {}, table.Field(row, *odometer), table.Field(row, *quantity));
        // "2024-06-21 23:30:00" in UTC: the fill-up's date is the local one.
        const std::string_view when = table.Trimmed(row, *date);
        // The pattern covers the date alone; the parser ignores what follows the space, and the
        // time is read separately. A date without a time counts as midnight UTC.
        const auto day = ParseDateWithPattern(when, "yyyy-MM-dd");
        const auto space = when.find(' ');
        const auto time =
            ParseTimeOfDay(space == std::string_view::npos ? "00:00" : when.substr(space + 1));
        // "2024-06-21 23:30:00" gives 84600 seconds, which on a computer two hours ahead of UTC is
        // 01:30 on June 22, the date that is kept. If either part cannot be read there is no local
        // date and the row is refused.
        const auto local = day && time ? LocalDateOfUtc(*day, *time) : std::nullopt;
        if (!local) {
            builder.Problem(line, when.empty() ? RowFault::NoValue : RowFault::Unreadable,
                            ImportField::Date, {when});
            continue;
        }
        r.knownDate = local;
        if (unit) {
            const VolumeWord v = VolumeFromWord(table.Trimmed(row, *unit));
            if (!v.unstorable.empty()) {
                builder.Problem(line, RowFault::UnstorableUnit, ImportField::Unit, {v.unstorable});
                continue;
            }
            // GasBuddy's gallons are those of the United States, where it is used.
            r.volumeUnit = v.gallonsUnsaid ? std::optional<std::uint8_t>(kUsGallons) : v.unit;
            // Marks the vehicle as having its volume unit from the format, not from the row's own
            // words. One such row is enough.
            if (v.gallonsUnsaid) builder.file().vehicles[vehicle].volumeByFormat = true;
        }
        if (economyUnit) {
            const auto d = DistanceOfEconomyUnit(table.Trimmed(row, *economyUnit));
            Distance& known = distances[vehicle];
            // The comparison has to come before the assignment, which replaces the earlier unit.
            // Rows refused above for their date or volume unit do not count here, but one refused
            // below for its fillup flag does.
            if (d && known.unit && *known.unit != *d) known.conflict = true;
            if (d) known.unit = d;
        }
        // Only "yes" and "no" are accepted, in any case. The message shows the cell as the file
        // has it, not the lowercased copy.
        const std::string flag = Lowercase(table.Trimmed(row, *fillup));
        if (flag != "yes" && flag != "no") {
            builder.Problem(line, flag.empty() ? RowFault::NoValue : RowFault::Unreadable,
                            ImportField::Fillup, {table.Trimmed(row, *fillup)});
            continue;
        }
        r.fullTank = flag == "yes" ? 1 : 0;
        // The economy names why it cannot be worked out: a fill-up missed before.
        r.missed = economy && Lowercase(table.Trimmed(row, *economy)) == "missingprevious";
        rows.push_back(r);
        // An optional column that is absent gives an empty text, the same as a blank cell.
        const auto cell = [&](std::optional<std::size_t> c) {
            return c ? table.Trimmed(row, *c) : std::string_view();
        };
        FillUpExtras extras;
        extras.total = ExtrasAmount(cell(total), builder.options().decimalComma);
        extras.unitPrice = ExtrasAmount(cell(unitPrice), builder.options().decimalComma);
        extras.currency = std::string(cell(currency));
        extras.fuel = std::string(cell(fuelType));
        // Blank parts are passed over so that no stray comma appears: a location and a city
        // without an address give "Location, City".
        for (const auto c : stationParts)
            if (!cell(c).empty())
                extras.station += (extras.station.empty() ? "" : ", ") + std::string(cell(c));
        // Reached only by rows that passed every check, so a refused row leaves no extras. The
        // line number is the one its pending row carries.
        KeepExtras(builder, vehicle, line, std::move(extras));
    }
    // Every row has been seen by now, so a unit found in a vehicle's last row also reaches its
    // first. With a conflict, or no known economy unit, the distance unit is not filled in from
    // here.
    for (PendingRow& r : rows) {
        const Distance& d = distances[r.vehicle];
        if (!d.conflict) r.distanceUnit = d.unit;
        builder.Add(r);
    }
    // The pattern the dates were expected in, for the messages.
    builder.Finish({"yyyy-MM-dd HH:mm:ss"});
}

}  // namespace fillora::import_detail
