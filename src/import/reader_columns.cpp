// SPDX-License-Identifier: GPL-3.0-or-later
// Any CSV with a header, its columns named by the user (--columns):
// "date=NAME,odometer=NAME,fuel=NAME" and, optionally, partial= or full=,
// missed=, vehicle= (a log per value), distance_unit= and volume_unit= (units
// per row). A flag may name the values that set it: "full=Type:1|3". Units
// also come from the header's words in parentheses ("Odometer (mi)").
#include <algorithm>
#include <array>

#include "import/import_rows.h"
#include "import/import_values.h"
#include "import/unit_words.h"

namespace fillora::import_detail {
namespace {

// A column the mapping names; for a flag, the values that set it (lower case),
// none where the column holds yes and no.
struct Mapped {
    std::optional<std::size_t> column;
    std::vector<std::string> values;
    std::string text;  // as the user wrote it, for messages
};

std::string ValuesText(const std::vector<std::string>& values) {
    std::string out;
    for (const auto& v : values) out += (out.empty() ? "" : "|") + v;
    return out;
}

bool IsFlagKey(std::string_view key) {
    return key == "partial" || key == "full" || key == "missed";
}

// "NAME" or, for a flag whose whole text names no column, "NAME:V1|V2".
// What makes the item unusable, as an error's fault and value.
struct Unusable {
    ImportFault fault = ImportFault::MappingNoColumn;
    std::string value;
};

bool Resolve(const HeaderColumns& header, std::string_view key, std::string_view text, Mapped& out,
             Unusable& why) {
    out.text = std::string(text);
    if ((out.column = header.Find(text))) return true;
    const auto colon = text.rfind(':');
    if (IsFlagKey(key) && colon != std::string_view::npos) {
        out.column = header.Find(text.substr(0, colon));
        std::string_view list = text.substr(colon + 1);
        while (true) {
            const auto bar = list.find('|');
            const std::string value = Lowercase(TrimSpaces(list.substr(0, bar)));
            if (!value.empty()) out.values.push_back(value);
            if (bar == std::string_view::npos) break;
            list.remove_prefix(bar + 1);
        }
        if (out.column && out.values.empty()) {
            why = {ImportFault::MappingNoValues, std::string(key) + "=" + std::string(text)};
            return false;
        }
        if (out.column) return true;
        text = TrimSpaces(text.substr(0, colon));
    }
    why = {ImportFault::MappingNoColumn, std::string(text)};
    return false;
}

bool InList(const Mapped& m, std::string_view cell) {
    const std::string value = Lowercase(TrimSpaces(cell));
    return std::find(m.values.begin(), m.values.end(), value) != m.values.end();
}

// The distance unit a header text names in parentheses: "Odometer (mi)".
std::optional<std::uint8_t> HeaderDistance(std::string_view header) {
    return DistanceFromWord(UnitInParentheses(header));
}

// The volume unit a header names: "Fill Amount (L)", "Fuel (US gal)", "Gallons (UK)".
VolumeWord HeaderVolume(std::string_view header) {
    const std::string inside = UnitInParentheses(header);
    if (inside == "us" || inside == "uk" || inside == "imp" || inside == "imperial")
        return VolumeFromWord(header);
    VolumeWord v = VolumeFromWord(inside);
    v.unstorable.clear();  // other words in parentheses say no unit
    return v;
}

}  // namespace

void ReadColumns(FileBuilder& builder, const CsvTable& table) {
    builder.ExpectDates(kLocaleDates);
    const HeaderColumns header(table, 0);
    static constexpr std::array<std::string_view, 9> kKeys = {
        "date",   "odometer", "fuel",          "partial",    "full",
        "missed", "vehicle",  "distance_unit", "volume_unit"};
    std::array<std::optional<Mapped>, kKeys.size()> mapped;
    std::string_view mapping = builder.options().columns;
    bool ok = true;
    while (!mapping.empty()) {
        const std::size_t comma = mapping.find(',');
        const std::string_view item = mapping.substr(0, comma);
        mapping = comma == std::string_view::npos ? std::string_view() : mapping.substr(comma + 1);
        if (TrimSpaces(item).empty()) continue;
        const std::size_t equals = item.find('=');
        const std::string key = Lowercase(TrimSpaces(item.substr(0, equals)));
        if (equals == std::string_view::npos || key.empty()) {
            builder.Error(ImportFault::MappingNotKeyName, {item});
            ok = false;
            continue;
        }
        const auto slot = std::find(kKeys.begin(), kKeys.end(), key);
        if (slot == kKeys.end()) {
            builder.Error(ImportFault::MappingUnknownKey, {key});
            ok = false;
            continue;
        }
        auto& target = mapped[static_cast<std::size_t>(slot - kKeys.begin())];
        if (target) {
            builder.Error(ImportFault::MappingTwice, {key});
            ok = false;
            continue;
        }
        Mapped m;
        Unusable why;
        if (!Resolve(header, key, TrimSpaces(item.substr(equals + 1)), m, why)) {
            builder.Error(why.fault, {why.value});
            ok = false;
            continue;
        }
        target = std::move(m);
    }
    if (!ok) return;
    const auto& [date, odometer, fuel, partial, full, missed, vehicleColumn, distanceUnit,
                 volumeUnit] = mapped;
    if (!date || !odometer || !fuel) {
        builder.Error(ImportFault::MappingIncomplete);
        return;
    }
    // Both only where each lists its values: a row then must be one or the other.
    const bool both = partial && full;
    if (both && (partial->values.empty() || full->values.empty())) {
        builder.Error(ImportFault::MappingPartialAndFull);
        return;
    }
    std::vector<std::optional<std::size_t>> used;
    for (const auto& m : mapped)
        if (m) used.push_back(m->column);
    const std::optional<std::uint8_t> headerDistance =
        HeaderDistance(table.Field(0, *odometer->column));
    const VolumeWord headerVolume = HeaderVolume(table.Field(0, *fuel->column));
    for (std::size_t row = 1; row < table.size(); ++row) {
        if (IsBlankRow(table, row)) continue;
        const std::size_t line = table.Line(row);
        const std::string_view name =
            vehicleColumn ? table.Trimmed(row, *vehicleColumn->column) : std::string_view();
        const std::size_t vehicle =
            builder.Vehicle(name.empty() ? builder.options().baseName : std::string(name));
        NoteLeftOut(builder, vehicle, table, row, header, used);
        PendingRow r = Row(line, vehicle, table.Field(row, *date->column),
                           table.Field(row, *odometer->column), table.Field(row, *fuel->column));

        r.distanceUnit = headerDistance;
        if (distanceUnit && !table.Trimmed(row, *distanceUnit->column).empty()) {
            const std::string_view word = table.Trimmed(row, *distanceUnit->column);
            r.distanceUnit = DistanceFromWord(word);
            if (!r.distanceUnit) {
                builder.Problem(line, RowFault::Unreadable, ImportField::DistanceUnit, {word});
                continue;
            }
        }
        VolumeWord v = headerVolume;
        if (volumeUnit && !table.Trimmed(row, *volumeUnit->column).empty()) {
            const std::string_view word = table.Trimmed(row, *volumeUnit->column);
            v = VolumeFromWord(word);
            if (!v.unstorable.empty()) {
                builder.Problem(line, RowFault::Unreadable, ImportField::VolumeUnit, {word});
                continue;
            }
        }
        r.volumeUnit = v.unit;
        r.gallonsUnsaid = v.gallonsUnsaid;

        // A partial= or full= column, else every fill-up counts as full.
        const auto cell = [&](const Mapped& m) { return table.Field(row, *m.column); };
        // 1 full, 0 partial, -1 a flag that cannot be read (a problem already).
        const auto flagOf = [](FlagRead flag) {
            return flag == FlagRead::Unreadable ? -1 : flag == FlagRead::Yes ? 1 : 0;
        };
        int isFull = 1;
        if (both) {
            if (InList(*full, cell(*full))) {
                isFull = 1;
            } else if (InList(*partial, cell(*partial))) {
                isFull = 0;
            } else {
                builder.Problem(
                    line, RowFault::NotInValueLists, ImportField::Full,
                    {cell(*full), ValuesText(full->values), ValuesText(partial->values)});
                continue;
            }
        } else if (full) {
            isFull = full->values.empty()
                         ? flagOf(ReadFlag(builder, line, ImportField::Full, cell(*full)))
                         : int(InList(*full, cell(*full)));
        } else if (partial) {
            const int isPartial =
                partial->values.empty()
                    ? flagOf(ReadFlag(builder, line, ImportField::Partial, cell(*partial)))
                    : int(InList(*partial, cell(*partial)));
            isFull = isPartial < 0 ? -1 : 1 - isPartial;
        }
        const int isMissed =
            !missed ? 0
            : missed->values.empty()
                ? flagOf(ReadFlag(builder, line, ImportField::Missed, cell(*missed)))
                : int(InList(*missed, cell(*missed)));
        if (isFull < 0 || isMissed < 0) continue;
        r.fullTank = static_cast<std::uint8_t>(isFull);
        r.missed = isMissed == 1;
        builder.Add(r);
    }
    builder.Finish(kLocaleDates);
}

}  // namespace fillora::import_detail
