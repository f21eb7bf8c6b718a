// SPDX-License-Identifier: GPL-3.0-or-later
// Fuel Log's export: sections opened by "## vehicles", "## fillups" and
// "## costs". Each vehicle (make and model) says its units by number; its
// fill-ups name it by make and model again.
#include <map>

#include "import/import_rows.h"
#include "import/import_values.h"
#include "import/unit_words.h"

namespace fillora::import_detail {
namespace {

// The units a vehicle's row declares, held by vehicle name until its fill-ups look them up. For
// distance and for volume, UnitsOf sets either the storable code or the symbol of an unstorable
// unit, and neither when the number is not one it knows. A fill-up whose vehicle carries a symbol
// is refused with that symbol; otherwise both codes, set or not, go into its pending row.
struct FuelLogUnits {
    std::optional<std::uint8_t> distance;
    std::optional<std::uint8_t> volume;
    // A unit the vehicle's fill-ups are in that a log cannot store: its symbol.
    std::string unstorableDistance, unstorableVolume;
};

// distance: 1 km, 2 mi, 3 hours; volume: 1 L, 2 US gal, 3 UK gal, 4 kWh, 5 kg, 6 GGE.
FuelLogUnits UnitsOf(std::string_view distance, std::string_view volume) {
    // The numbers are compared as text once trimmed: " 2 " means miles, while "02" matches nothing
    // and leaves the unit unset.
    FuelLogUnits u;
    distance = TrimSpaces(distance);
    volume = TrimSpaces(volume);
    if (distance == "1")
        u.distance = kKm;
    else if (distance == "2")
        u.distance = kMiles;
    else if (distance == "3")
        u.unstorableDistance = "h";
    if (volume == "1")
        u.volume = kLitres;
    else if (volume == "2")
        u.volume = kUsGallons;
    else if (volume == "3")
        u.volume = kUkGallons;
    else if (volume == "4")
        u.unstorableVolume = "kWh";
    else if (volume == "5")
        u.unstorableVolume = "kg";
    else if (volume == "6")
        u.unstorableVolume = "GGE";
    return u;
}

// A title must stand alone in its row: "## FillUps,," gives "fillups", but a "##" cell with a
// filled cell after it is no title. A bare "##" gives an empty title, after which rows are skipped
// until the next one.
std::optional<std::string> SectionTitle(const CsvTable& table, std::size_t row) {
    const std::string_view text = table.Trimmed(row, 0);
    if (text.substr(0, 2) != "##") return std::nullopt;
    for (std::size_t c = 1; c < table.FieldCount(row); ++c)
        if (!table.Trimmed(row, c).empty()) return std::nullopt;
    return Lowercase(TrimSpaces(text.substr(2)));
}

// The key that ties fill-ups to their vehicle, so every section has to build it here. Case is
// kept, and the space goes in only between two non-empty parts.
std::string VehicleName(std::string_view make, std::string_view model) {
    std::string name(TrimSpaces(make));
    model = TrimSpaces(model);
    if (!name.empty() && !model.empty()) name += ' ';
    return name += model;
}

}  // namespace

void ReadFuelLog(FileBuilder& builder, const CsvTable& table) {
    std::string section;
    bool sawFillUps = false;
    std::map<std::string, FuelLogUnits> units;
    std::optional<HeaderColumns> header;
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (const auto title = SectionTitle(table, row)) {
            section = *title;
            sawFillUps = sawFillUps || section == "fillups";
            // Sections have columns of their own, so the next row that is not blank must become
            // the header.
            header.reset();
            continue;
        }
        if (IsBlankRow(table, row) || section.empty()) continue;
        // A section's header is its first row that is not blank.
        if (!header) {
            header.emplace(table, row);
            continue;
        }
        // A column the section lacks reads as an empty cell, so the code below needs no separate
        // check for it.
        const auto column = [&](std::string_view name) -> std::string_view {
            const auto c = header->Find(name);
            return c ? table.Field(row, *c) : std::string_view();
        };
        const std::string name = VehicleName(column("make"), column("model"));
        if (section == "vehicles") {
            // A vehicle listed twice takes the units of its later row. Fill-ups see only what was
            // stored above them in the file.
            units[name] = UnitsOf(column("distance"), column("volume"));
            builder.Vehicle(name);
            continue;
        }
        if (section == "costs") {
            builder.LeftOut(builder.Vehicle(name), "other costs");
            continue;
        }
        if (section != "fillups") continue;
        const std::size_t line = table.Line(row);
        const std::size_t vehicle = builder.Vehicle(name);
        const auto found = units.find(name);
        // A fill-up whose vehicle was not listed before it is still read, with both units unset.
        const FuelLogUnits own = found == units.end() ? FuelLogUnits{} : found->second;
        // The units are checked before anything else of the row, so a refused fill-up gets one
        // problem and no note about its price or note. Distance comes first: units "3" and "4"
        // report "h", not "kWh".
        if (!own.unstorableDistance.empty()) {
            builder.Problem(line, RowFault::UnstorableDistanceUnit, ImportField::Odometer,
                            {own.unstorableDistance});
            continue;
        }
        if (!own.unstorableVolume.empty()) {
            builder.Problem(line, RowFault::UnstorableUnit, ImportField::Unit,
                            {own.unstorableVolume});
            continue;
        }
        if (!TrimSpaces(column("price")).empty()) builder.LeftOut(vehicle, "prices");
        if (!TrimSpaces(column("note")).empty()) builder.LeftOut(vehicle, "notes");
        PendingRow r = Row(line, vehicle, column("date"), column("mileage"), column("fuel"));
        r.distanceUnit = own.distance;
        r.volumeUnit = own.volume;
        const FlagRead partial = ReadFlag(builder, line, ImportField::Partial, column("partial"));
        if (partial == FlagRead::Unreadable) continue;
        // The column says partial and the row stores full, hence the inversion.
        r.fullTank = partial == FlagRead::Yes ? 0 : 1;
        builder.Add(r);
    }
    // An opened but empty section is no error here, and an error already noted is not followed by
    // this one.
    if (!sawFillUps && builder.file().errors.empty())
        builder.Error(ImportFault::MissingSection, {"## fillups"});
    // Day-first dates can be read as month-first as well: the user says which.
    builder.Finish({"yyyy-MM-dd", "d/M/yyyy", "M/d/yyyy"});
}

}  // namespace fillora::import_detail
