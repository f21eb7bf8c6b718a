// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of exports made of sections: a title line, a header, rows.
#include <algorithm>
#include <array>

#include "import/import_extras.h"
#include "import/import_rows.h"
#include "import/import_values.h"
#include "import/unit_words.h"

namespace fillora::import_detail {
namespace {

// Reads three exports that pack several tables into one file. Each reader passes Sections a rule
// for what a title row looks like, gets back row ranges, and picks the one holding fill-ups; the
// other sections give settings, or are noted as left out. Units come from the settings, the rows
// or the header texts, depending on the export, and a row in a volume unit that cannot be stored
// is reported, not converted. Sections are referred to by pointer into the returned vector, which
// must therefore outlive them and stay unchanged.
bool IsSingleField(const CsvTable& table, std::size_t row) {
    for (std::size_t c = 1; c < table.FieldCount(row); ++c)
        if (!table.Trimmed(row, c).empty()) return false;
    return true;
}

// A section of a file: its title's row, its header's row and the rows up to
// the next title.
struct Section {
    // FindSection compares exactly, so names are looked up in lower case too.
    std::string name;  // lower case, without the marks around it
    // Row indexes in the table, with end one past the last row.
    std::size_t title = 0, header = 0, end = 0;
    // False for a title on the section's last row: in a table of 10 rows, a title in row 9 gives
    // header 10 and end 10.
    bool hasHeader() const { return header < end; }
};

// Cuts a file into sections at the rows `titleOf` names.
template <typename TitleOf>
std::vector<Section> Sections(const CsvTable& table, TitleOf&& titleOf) {
    // Each new title closes the section before it, and the last one runs to the table's end.
    // Titles in rows 0 and 3 of a 10-row table give header 1, end 3 and header 4, end 10. Rows
    // before the first title belong to no section.
    std::vector<Section> sections;
    for (std::size_t row = 0; row < table.size(); ++row) {
        const std::optional<std::string> name = titleOf(row);
        if (!name) continue;
        if (!sections.empty()) sections.back().end = row;
        sections.push_back({*name, row, row + 1, table.size()});
    }
    return sections;
}

// The first section of that name wins; null means there is none, and callers must test for it.
const Section* FindSection(const std::vector<Section>& sections, std::string_view name) {
    for (const Section& s : sections)
        if (s.name == name) return &s;
    return nullptr;
}

// A row in a unit a log cannot store: its problem.
void CannotStore(FileBuilder& builder, std::size_t line, const VolumeWord& v) {
    // Called only for a volume that is not storable. The two cases differ in what the user is
    // told: a code nobody here knows, or a known unit such as "kg". The caller skips the row
    // afterwards.
    if (!v.unknownCode.empty())
        builder.Problem(line, RowFault::UnknownFuelCode, ImportField::Unit, {v.unknownCode});
    else
        builder.Problem(line, RowFault::UnstorableUnit, ImportField::Unit, {v.unstorable});
}

// Fuelio's FuelUnit numbers: 0 L, 1 US gal, 2 UK gal; 4 is kilograms of gas.
VolumeWord FuelioVolume(std::string_view code) {
    // An empty code leaves everything unset, which means the unit is not said. That is different
    // from an unlisted code such as "7", which is kept as unknownCode for the message.
    VolumeWord out;
    code = TrimSpaces(code);
    if (code == "0")
        out.unit = kLitres;
    else if (code == "1")
        out.unit = kUsGallons;
    else if (code == "2")
        out.unit = kUkGallons;
    else if (code == "4")
        out.unstorable = "kg";
    else if (code == "3")
        out.unstorable = "m3";
    else if (!code.empty())
        out.unknownCode = std::string(code);
    return out;
}

// Carries over only what a storable volume has, so storable() is tested before this is called.
void SetVolume(PendingRow& r, const VolumeWord& v) {
    r.volumeUnit = v.unit;
    r.gallonsUnsaid = v.gallonsUnsaid;
}

}  // namespace

// Takes settings from the vehicle section when it has a values row, otherwise from the log's
// header texts. With two differing tanks it may stop and ask for a choice before any row is added.
void ReadFuelio(FileBuilder& builder, const CsvTable& table) {
    const auto sections = Sections(table, [&](std::size_t row) -> std::optional<std::string> {
        const std::string_view text = table.Trimmed(row, 0);
        // A title must stand alone in its row, so a data row whose first field happens to begin
        // with "##" is not taken for one. "## Log" becomes "log".
        if (!IsSingleField(table, row) || text.substr(0, 2) != "##") return std::nullopt;
        return Lowercase(TrimSpaces(text.substr(2)));
    });
    const Section* vehicleSection = FindSection(sections, "vehicle");
    const Section* logSection = FindSection(sections, "log");
    // The log table alone: the file is its header and rows.
    Section alone{"log", 0, 0, table.size()};
    if (sections.empty()) logSection = &alone;
    if (!logSection || !logSection->hasHeader()) {
        builder.Error(ImportFault::MissingSection, {"## Log"});
        return;
    }
    std::string name = builder.options().baseName;
    std::optional<std::uint8_t> distance;
    VolumeWord volume, volume2;
    std::vector<std::string> dates = {"yyyy-MM-dd", "dd.MM.yyyy", "MM/dd/yyyy", "dd/MM/yyyy"};
    bool tanksDiffer = false;
    // A header without a row below it holds no settings, so such a section is treated as if it
    // were absent.
    if (vehicleSection && vehicleSection->header + 1 < vehicleSection->end) {
        const HeaderColumns vh(table, vehicleSection->header);
        const std::size_t values = vehicleSection->header + 1;
        const auto field = [&](std::string_view column) -> std::string_view {
            const auto c = vh.Find(column);
            return c ? table.Trimmed(values, *c) : std::string_view();
        };
        if (!field("Name").empty()) name = std::string(field("Name"));
        // Any other value leaves the distance unit unset.
        if (field("DistUnit") == "0")
            distance = kKm;
        else if (field("DistUnit") == "1")
            distance = kMiles;
        volume = FuelioVolume(field("FuelUnit"));
        // A blank second unit means the second tank shares the first one's.
        volume2 = field("FuelUnitTank2").empty() ? volume : FuelioVolume(field("FuelUnitTank2"));
        const std::string pattern(field("ImportCSVDateFormat"));
        // A usable pattern from the file replaces the whole list of guesses, so day and month are
        // not open to doubt. An unusable one leaves the list as it is.
        if (IsUsableDatePattern(pattern)) dates = {pattern};
        const bool twoTanks = field("TankCount") == "2";
        // A tank count of 2 is not enough: fuel type or unit must differ too. Units 0 and 4, for
        // example, differ because the first sets litres and the second only "kg".
        tanksDiffer =
            twoTanks &&
            (field("Tank1Type") != field("Tank2Type") || volume.unit != volume2.unit ||
             volume.unstorable != volume2.unstorable || volume.unknownCode != volume2.unknownCode);
    } else {
        // Without the vehicle's settings the units are in the log's header texts.
        const std::string odo = UnitInParentheses(table.Field(logSection->header, 1));
        // Read by position: column 1 is the odometer and column 2 the fuel.
        distance = DistanceFromWord(odo);
        const std::string fuel = UnitInParentheses(table.Field(logSection->header, 2));
        // A bare "gal" does not say which gallon, so the unit stays empty and the flag is set.
        // "litres" is handed on as "l".
        volume = fuel.substr(0, 3) == "gal" ? VolumeWord{std::nullopt, true, "", ""}
                                            : VolumeFromWord(fuel == "litres" ? "l" : fuel);
        volume2 = volume;
    }
    const std::size_t vehicle = builder.Vehicle(name);
    // The index comes from Vehicle, so the name must be registered first.
    builder.file().vehicles[vehicle].tanksDiffer = tanksDiffer;
    // Noted only when rows follow the header: with header 5 and end 6 there is nothing to leave
    // out.
    for (const Section& s : sections)
        if ((s.name == "costs" || s.name == "favstations") && s.end > s.header + 1)
            builder.LeftOut(vehicle, s.name == "costs" ? "other costs" : "stations");

    const HeaderColumns header(table, logSection->header);
    const auto missed = header.Find("Missed"), tank = header.Find("TankNumber");
    // Columns 0 to 3 are the date, odometer, fuel and full mark, taken by position. The
    // consumption column is listed although its value is not read.
    std::vector<std::optional<std::size_t>> used = {
        0, 1, 2, 3, missed, tank, header.Find("l/100km (optional)")};
    ExtrasColumns extras;
    extras.total = header.Find("Price (optional)");
    extras.unitPrice = header.Find("VolumePrice");
    extras.station = {header.Find("City (optional)")};
    extras.note = header.Find("Notes (optional)");
    // Runs after the extras' columns are set and before the rows, so that the list is complete
    // when NoteLeftOut gets it.
    extras.AddTo(used);
    // 0 means the row names no tank, because the column is missing or holds something else. Units,
    // counts and filtering all treat 0 as the first tank, but the row keeps the 0.
    const auto tankOf = [&](std::size_t row) {
        if (!tank) return 0;
        const std::string_view t = table.Trimmed(row, *tank);
        return t == "2" ? 2 : t == "1" ? 1 : 0;
    };
    // Two tanks of their own fuel: one is imported at a time, and the tank not
    // chosen is not judged at all (a gas tank in kg does not make the petrol
    // tank's rows bad).
    const int chosen = builder.options().tank;
    if (tanksDiffer) {
        // Indexed by tank number, so slot 0 stays unused and the chosen tank must be 0, 1 or 2.
        std::size_t count[3] = {0, 0, 0};
        for (std::size_t row = logSection->header + 1; row < logSection->end; ++row)
            if (!IsBlankRow(table, row)) ++count[tankOf(row) == 2 ? 2 : 1];
        // The unit's text is picked in order: a unit that cannot be stored, an unknown code, "gal"
        // when no unit is known, then the known ones. The last test is needed before *v.unit may
        // be read.
        const auto summary = [&](int t) {
            const VolumeWord& v = t == 2 ? volume2 : volume;
            TankSummary s;
            s.tank = t;
            s.fillUps = count[t];
            s.storable = v.storable();
            s.unit = !v.unstorable.empty()    ? v.unstorable
                     : !v.unknownCode.empty() ? v.unknownCode
                     : !v.unit                ? std::string("gal")
                     : *v.unit == kLitres     ? std::string("L")
                     : *v.unit == kUsGallons  ? std::string("USgal")
                                              : std::string("UKgal");
            return s;
        };
        // Nothing chosen and both tanks in use: the error carries a summary of each, and no row is
        // imported. If only one tank has rows there is nothing to ask and the reading goes on.
        if (chosen == 0 && count[1] > 0 && count[2] > 0) {
            ImportError error;
            error.fault = ImportFault::TanksDiffer;
            error.values = {ShortValue(name)};
            error.tanks = {summary(1), summary(2)};
            builder.file().errors.push_back(std::move(error));
            return;
        }
        // One error for the whole tank takes the place of the same problem repeated on each of its
        // rows.
        if (chosen != 0 && count[chosen] > 0 && !summary(chosen).storable) {
            builder.Error(ImportFault::TankInUnstorableUnit,
                          {name, std::to_string(chosen), summary(chosen).unit});
            return;
        }
    }
    for (std::size_t row = logSection->header + 1; row < logSection->end; ++row) {
        if (IsBlankRow(table, row)) continue;
        const int rowTank = tankOf(row);
        // Comes before NoteLeftOut and the unit test, so the other tank's rows leave no trace in
        // the report.
        if (tanksDiffer && chosen != 0 && (rowTank == 2 ? 2 : 1) != chosen) continue;
        const std::size_t line = table.Line(row);
        NoteLeftOut(builder, vehicle, table, row, header, used);
        PendingRow r =
            Row(line, vehicle, table.Field(row, 0), table.Field(row, 1), table.Field(row, 2));
        r.distanceUnit = distance;
        r.tank = rowTank;
        const VolumeWord& v = r.tank == 2 ? volume2 : volume;
        if (!v.storable()) {
            CannotStore(builder, line, v);
            continue;
        }
        SetVolume(r, v);
        // Full: 1; 0 and 2 are partial fills.
        const std::string_view full = table.Trimmed(row, 3);
        // A blank mark is unreadable here, not partial.
        if (full != "0" && full != "1" && full != "2") {
            builder.Problem(line, RowFault::Unreadable, ImportField::Full, {full});
            continue;
        }
        r.fullTank = full == "1" ? 1 : 0;
        r.missed = missed && table.Trimmed(row, *missed) == "1";
        builder.Add(r);
        KeepExtras(builder, vehicle, line, table, row, extras);
    }
    builder.Finish(dates);
}

// Handles several vehicles in one file, each with its own units, so the vehicles section is read
// before the fill-ups that refer to it by name.
void ReadACar(FileBuilder& builder, const CsvTable& table) {
    static constexpr std::array<std::string_view, 5> kTitles = {
        "metadata", "vehicles", "fill-up records", "event records", "trip records"};
    const auto sections = Sections(table, [&](std::size_t row) -> std::optional<std::string> {
        if (!IsSingleField(table, row)) return std::nullopt;
        const std::string text = Lowercase(table.Trimmed(row, 0));
        // Titles carry no mark in this export, so only these five known texts count. Any other
        // single-field row stays part of the section it is in.
        if (std::find(kTitles.begin(), kTitles.end(), text) == kTitles.end()) return std::nullopt;
        return text;
    });
    std::vector<std::string> dates = {"M/d/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd.MM.yyyy"};
    if (const Section* meta = FindSection(sections, "metadata");
        meta && meta->header + 1 < meta->end) {
        const HeaderColumns mh(table, meta->header);
        if (const auto c = mh.Find("Date Format")) {
            const std::string pattern(table.Trimmed(meta->header + 1, *c));
            // As in ReadFuelio, the file's own pattern leaves no other to try.
            if (IsUsableDatePattern(pattern)) dates = {pattern};
        }
    }
    // Each vehicle's own units, which a row's "gal" and missing units follow.
    struct VehicleUnits {
        std::optional<std::uint8_t> distance;
        VolumeWord volume;
    };
    std::vector<std::pair<std::string, VehicleUnits>> units;
    if (const Section* vs = FindSection(sections, "vehicles"); vs && vs->hasHeader()) {
        const HeaderColumns vh(table, vs->header);
        const auto name = vh.Find("Name"), dist = vh.Find("Distance Unit"),
                   vol = vh.Find("Volume Unit");
        for (std::size_t row = vs->header + 1; row < vs->end; ++row) {
            // Without a name column the units cannot be tied to a vehicle, so each row is passed
            // over.
            if (!name || IsBlankRow(table, row)) continue;
            VehicleUnits u;
            if (dist) u.distance = DistanceFromWord(table.Trimmed(row, *dist));
            if (vol) u.volume = VolumeFromWord(table.Trimmed(row, *vol));
            units.emplace_back(std::string(table.Trimmed(row, *name)), u);
            // Registers vehicles in the order of their section, including those without a fill-up.
            builder.Vehicle(table.Trimmed(row, *name));
        }
    }
    // Names must match exactly, and the first of two equal ones wins. An unlisted vehicle gets
    // empty units.
    const auto unitsOf = [&](std::string_view vehicle) -> VehicleUnits {
        for (const auto& [name, u] : units)
            if (name == vehicle) return u;
        return {};
    };
    const Section* fills = FindSection(sections, "fill-up records");
    if (!fills || !fills->hasHeader()) {
        builder.Error(ImportFault::MissingSection, {"Fill-Up Records"});
        return;
    }
    const HeaderColumns header(table, fills->header);
    const auto vehicleColumn = header.Find("Vehicle"), date = header.Find("Date"),
               odometer = header.Find("Odometer Reading"), volume = header.Find("Volume");
    if (!vehicleColumn || !date || !odometer || !volume) {
        // Reports just the first missing column, in the order given here.
        for (const auto& [column, name] :
             {std::pair{vehicleColumn, "Vehicle"}, std::pair{date, "Date"},
              std::pair{odometer, "Odometer Reading"}, std::pair{volume, "Volume"}})
            if (!column) {
                builder.Error(ImportFault::MissingColumn, {name});
                break;
            }
        return;
    }
    const auto distUnit = header.Find("Distance Unit"), volUnit = header.Find("Volume Unit"),
               partial = header.Find("Partial Fill-Up?"),
               missed = header.Find("Previously Missed Fill-Ups?");
    std::vector<std::optional<std::size_t>> used = {vehicleColumn, date,     odometer,
                                                    volume,        distUnit, volUnit,
                                                    partial,       missed,   header.Find("Time")};
    ExtrasColumns extras;
    extras.total = header.Find("Total Cost");
    extras.unitPrice = header.Find("Price per Unit");
    extras.fuel = header.Find("Fuel Type");
    extras.station = {header.Find("Fuel Brand"), header.Find("Fuel Station")};
    extras.note = header.Find("Notes");
    extras.AddTo(used);
    for (std::size_t row = fills->header + 1; row < fills->end; ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        const std::string_view name = table.Trimmed(row, *vehicleColumn);
        const std::size_t vehicle = builder.Vehicle(name);
        const VehicleUnits own = unitsOf(name);
        NoteLeftOut(builder, vehicle, table, row, header, used);
        PendingRow r = Row(line, vehicle, table.Field(row, *date), table.Field(row, *odometer),
                           table.Field(row, *volume));
        const std::string_view rowDistance = distUnit ? table.Trimmed(row, *distUnit) : "";
        // The row's own unit goes first; the vehicle's is used only when the cell is blank or the
        // column absent.
        r.distanceUnit = rowDistance.empty() ? own.distance : DistanceFromWord(rowDistance);
        VolumeWord v = volUnit && !table.Trimmed(row, *volUnit).empty()
                           ? VolumeFromWord(table.Trimmed(row, *volUnit))
                           : own.volume;
        // A row's "gal" is the vehicle's kind of gallon.
        if (v.gallonsUnsaid && own.volume.unit && *own.volume.unit != kLitres) v = own.volume;
        if (!v.storable()) {
            CannotStore(builder, line, v);
            continue;
        }
        SetVolume(r, v);
        AddWithFlags(builder, r, table, row, FlagColumns::Partial(partial, missed));
        KeepExtras(builder, vehicle, line, table, row, extras);
    }
    // These sections are not searched for the vehicles they concern, so the note goes to each one
    // in the file. It has to wait until the fill-ups have registered theirs.
    for (const Section& s : sections)
        if ((s.name == "event records" || s.name == "trip records") && s.end > s.header + 1)
            for (std::size_t v = 0; v < builder.file().vehicles.size(); ++v)
                builder.LeftOut(v, s.name == "event records" ? "services" : "trips");
    builder.Finish(dates);
}

// Works by column position, since the header texts change with the app's language. Only the
// section's title and the odometer's unit are read from words.
void ReadDrivvo(FileBuilder& builder, const CsvTable& table) {
    // The refuelling section's title in the languages Drivvo writes; where none
    // is known the first section is taken, as the app writes it first.
    static constexpr std::array<std::string_view, 12> kRefuelling = {
        "refuelling",     "refueling",      "reabastecimiento", "abastecimento",
        "abastecimentos", "betankung",      "tankowanie",       "rifornimento",
        "rifornimenti",   "ravitaillement", "tanken",           "refuellings"};
    const auto sections = Sections(table, [&](std::size_t row) -> std::optional<std::string> {
        const std::string_view text = table.Trimmed(row, 0);
        if (!IsSingleField(table, row) || text.substr(0, 1) != "#") return std::nullopt;
        // Any number of leading marks is dropped. A row of marks alone still starts a section,
        // with an empty name, and so ends the one before.
        const auto name = text.find_first_not_of('#');
        return name == std::string_view::npos ? std::string()
                                              : Lowercase(TrimSpaces(text.substr(name)));
    });
    const Section* fills = nullptr;
    // If several titles match, the last one is used.
    for (const Section& s : sections)
        if (std::find(kRefuelling.begin(), kRefuelling.end(), s.name) != kRefuelling.end())
            fills = &s;
    if (!fills && !sections.empty()) fills = &sections.front();
    if (!fills || !fills->hasHeader()) {
        builder.Error(ImportFault::MissingSection, {"##Refuelling"});
        return;
    }
    const std::size_t vehicle = builder.Vehicle(builder.options().baseName);
    // Compares addresses, not names, so a second section with the same title still counts as left
    // out. Sections about vehicles are passed over without a note.
    for (const Section& s : sections)
        if (&s != fills && s.end > s.header + 1 && s.name.find("vehic") == std::string::npos)
            builder.LeftOut(vehicle, "services");
    // Only the odometer's header says a unit: "Odometer (km)".
    const std::optional<std::uint8_t> distance =
        DistanceFromWord(UnitInParentheses(table.Field(fills->header, 0)));
    for (std::size_t row = fills->header + 1; row < fills->end; ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        // Row takes date, odometer and volume in that order, while the file has the odometer in
        // column 0, the date in 1 and the volume in 5. No volume unit is set on the row.
        PendingRow r =
            Row(line, vehicle, table.Field(row, 1), table.Field(row, 0), table.Field(row, 5));
        r.distanceUnit = distance;
        AddWithFlags(builder, r, table, row, FlagColumns::Full(6, ImportField::FilledCompletely));
        // By position: the fuel's name, its price per unit, the total.
        ExtrasColumns extras;
        extras.fuel = 2;
        extras.unitPrice = 3;
        extras.total = 4;
        KeepExtras(builder, vehicle, line, table, row, extras);
    }
    builder.Finish({"yyyy-MM-dd", "dd/MM/yyyy", "MM/dd/yyyy"});
}

}  // namespace fillora::import_detail
