// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_file.h"

#include <algorithm>
#include <array>

#include "import/fillora_csv.h"
#include "import/import_rows.h"
#include "import/import_values.h"
#include "import/text_encoding.h"
#include "platform/utf16.h"

namespace fillora {

namespace {

struct FormatNames {
    ImportFormat format;
    std::string_view name, title;
};

constexpr std::array<FormatNames, 18> kFormats = {{
    {ImportFormat::Fuelio, "fuelio", "Fuelio"},
    {ImportFormat::Fuelly, "fuelly", "Fuelly (web)"},
    {ImportFormat::FuellyApp, "fuelly-app", "Fuelly app"},
    {ImportFormat::ACar, "acar", "aCar"},
    {ImportFormat::Drivvo, "drivvo", "Drivvo"},
    {ImportFormat::LubeLogger, "lubelogger", "LubeLogger"},
    {ImportFormat::SimplyAuto, "simplyauto", "Simply Auto"},
    {ImportFormat::CarReport, "carreport", "Car Report"},
    {ImportFormat::FillUp, "fillup", "FillUp"},
    {ImportFormat::Spritmonitor, "spritmonitor", "Spritmonitor"},
    {ImportFormat::GasBuddy, "gasbuddy", "GasBuddy"},
    {ImportFormat::Kraftstoff, "kraftstoff", "Kraftstoff"},
    {ImportFormat::FuelLog, "fuellog", "Fuel Log"},
    {ImportFormat::MyCars, "mycars", "My Cars (XML backup)"},
    {ImportFormat::Motostat, "motostat", "Motostat"},
    {ImportFormat::RoadTrip, "roadtrip", "Road Trip"},
    {ImportFormat::Fillora, "fillora", "Fillora CSV"},
    {ImportFormat::Columns, "columns", "CSV (columns named by --columns)"},
}};

// The first `count` fields of a header row, trimmed.
bool HeaderStartsWith(const CsvTable& table, std::size_t row,
                      std::initializer_list<std::string_view> names) {
    std::size_t column = 0;
    for (const auto name : names) {
        if (import_detail::Lowercase(table.Trimmed(row, column++)) !=
            import_detail::Lowercase(name))
            return false;
    }
    return true;
}

bool IsSingleField(const CsvTable& table, std::size_t row) {
    for (std::size_t c = 1; c < table.FieldCount(row); ++c)
        if (!table.Trimmed(row, c).empty()) return false;
    return true;
}

// An XML document whose root element is <mycar>, after any declaration,
// comments and a document type.
bool IsMyCarsBackup(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    for (;;) {
        const auto start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) return false;
        text.remove_prefix(start);
        std::string_view close;
        if (text.substr(0, 2) == "<?")
            close = "?>";
        else if (text.substr(0, 4) == "<!--")
            close = "-->";
        else if (text.substr(0, 2) == "<!")
            close = ">";
        else
            break;
        const auto end = text.find(close);
        if (end == std::string_view::npos) return false;
        text.remove_prefix(end + close.size());
    }
    if (text.substr(0, 6) != "<mycar") return false;
    return text.size() > 6 && (text[6] == '>' || text[6] == '/' || text[6] == ' ' ||
                               text[6] == '\t' || text[6] == '\r' || text[6] == '\n');
}

bool IsFuelioSectionTitle(std::string_view text, std::string_view name) {
    text = TrimSpaces(text);
    if (text.substr(0, 2) != "##") return false;
    return import_detail::Lowercase(TrimSpaces(text.substr(2))) == name;
}

}  // namespace

std::string_view ImportFormatName(ImportFormat format) {
    for (const auto& f : kFormats)
        if (f.format == format) return f.name;
    return "auto";
}

std::string_view ImportFormatTitle(ImportFormat format) {
    for (const auto& f : kFormats)
        if (f.format == format) return f.title;
    return "";
}

std::optional<ImportFormat> ParseImportFormatName(std::string_view name) {
    if (name == "auto") return ImportFormat::Auto;
    for (const auto& f : kFormats)
        if (f.name == name) return f.format;
    return std::nullopt;
}

const std::vector<ImportFormat>& ImportFormats() {
    static const std::vector<ImportFormat> formats = [] {
        std::vector<ImportFormat> out;
        for (const auto& f : kFormats) out.push_back(f.format);
        return out;
    }();
    return formats;
}

ImportFormat DetectImportFormat(std::string_view bytes) {
    // Only the start of the file decides; a huge file is not read twice.
    const std::string_view head = bytes.substr(0, 64 * 1024);
    if (IsMyCarsBackup(head)) return ImportFormat::MyCars;
    const CsvTable table = ReadCsv(head, DetectDelimiter(head));
    if (table.size() == 0) return ImportFormat::Auto;
    for (std::size_t row = 0; row < std::min<std::size_t>(table.size(), 3); ++row)
        if (IsSingleField(table, row) && (IsFuelioSectionTitle(table.Field(row, 0), "vehicles") ||
                                          IsFuelioSectionTitle(table.Field(row, 0), "fillups")))
            return ImportFormat::FuelLog;
    for (std::size_t row = 0; row < std::min<std::size_t>(table.size(), 3); ++row)
        if (IsSingleField(table, row) && IsFuelioSectionTitle(table.Field(row, 0), "vehicle"))
            return ImportFormat::Fuelio;
    const import_detail::HeaderColumns header(table, 0);
    const auto has = [&](std::string_view name) { return header.Find(name).has_value(); };
    const auto hasPrefix = [&](std::string_view prefix) {
        for (std::size_t c = 0; c < header.size(); ++c)
            if (header.Name(c).substr(0, prefix.size()) == prefix) return true;
        return false;
    };
    if (has("data") && hasPrefix("odo (") && has("full") && has("missed") && has("tanknumber"))
        return ImportFormat::Fuelio;
    if (has("car_name") && has("fuelup_date")) return ImportFormat::Fuelly;
    if (HeaderStartsWith(table, 0,
                         {"Type", "MPG", "Date", "Time", "Vehicle", "Odometer", "Filled Up"}))
        return ImportFormat::FuellyApp;
    if (IsSingleField(table, 0) && import_detail::Lowercase(table.Trimmed(0, 0)) == "metadata" &&
        table.size() > 1 && import_detail::HeaderColumns(table, 1).Find("acar version"))
        return ImportFormat::ACar;
    if (IsSingleField(table, 0) && table.Trimmed(0, 0).substr(0, 1) == "#")
        return ImportFormat::Drivvo;
    if (HeaderStartsWith(table, 0,
                         {"Date", "Odometer", "FuelConsumed", "Cost", "FuelEconomy", "IsFillToFull",
                          "MissedFuelUp"}))
        return ImportFormat::LubeLogger;
    // LubeLogger's own sample file, without the economy and the notes.
    if (HeaderStartsWith(
            table, 0, {"Date", "Odometer", "FuelConsumed", "Cost", "IsFillToFull", "MissedFuelUp"}))
        return ImportFormat::LubeLogger;
    if (HeaderStartsWith(table, 0, {"Date", "Odometer", "Trip", "Quantity"}) ||
        HeaderStartsWith(table, 0, {"Datum", "Kilometerstand", "Strecke", "Menge"}))
        return ImportFormat::Spritmonitor;
    if (has("date (utc)") && has("quantity") && has("odometer") && has("fillup"))
        return ImportFormat::GasBuddy;
    if (HeaderStartsWith(table, 0, {"yyyy-MM-dd", "HH:mm"}) ||
        HeaderStartsWith(table, 0, {"DATUM", "ZEIT", "STRECKE", "TANKMENGE"}))
        return ImportFormat::Kraftstoff;
    if (HeaderStartsWith(table, 0, {"cost_id", "fueling_id", "cost_type"}))
        return ImportFormat::Motostat;
    if (has("date") && has("fill amount") && (hasPrefix("odometer") || hasPrefix("trip meter")))
        return ImportFormat::RoadTrip;
    if (HeaderStartsWith(
            table, 0,
            {"Row ID", "Vehicle ID", "Odometer", "Qty", "Partial Tank", "Missed Fill Up"}))
        return ImportFormat::SimplyAuto;
    if (HeaderStartsWith(table, 0, {"_id", "date", "mileage", "volume", "price", "partial"}))
        return ImportFormat::CarReport;
    if (HeaderStartsWith(
            table, 0,
            {"date", "odometer", "distance_unit", "fuel", "volume_unit", "full", "missed"}))
        return ImportFormat::Fillora;
    // FillUp writes no header: a first line "MM/dd/yyyy HH:mm,odometer,amount,true|false,...".
    const CsvTable plain = ReadCsv(head, ',', false);
    if (plain.FieldCount(0) >= 5) {
        const std::string_view when = plain.Trimmed(0, 0);
        const std::string full = import_detail::Lowercase(plain.Trimmed(0, 3));
        if (ParseDateWithPattern(when, "MM/dd/yyyy") && when.find(':') != std::string_view::npos &&
            (full == "true" || full == "false"))
            return ImportFormat::FillUp;
    }
    return ImportFormat::Auto;
}

ImportedFile ReadImportFile(std::string_view bytes, ImportFormat format,
                            const ImportReadOptions& options) {
    ImportedFile file;
    // Text that is not UTF-8 is read as Windows-1252, the code page of the
    // Western European exports that are not.
    std::string decoded;
    if (!IsValidUtf8(bytes)) {
        decoded = Windows1252ToUtf8(bytes);
        bytes = decoded;
    }
    if (format == ImportFormat::Auto) {
        if (!options.columns.empty())
            format = ImportFormat::Columns;
        else
            format = DetectImportFormat(bytes);
    }
    file.format = format;
    if (format == ImportFormat::Auto) {
        std::string names;
        for (const auto f : ImportFormats()) {
            if (f == ImportFormat::Columns) continue;
            names += names.empty() ? "" : ", ";
            names += ImportFormatName(f);
        }
        file.errors.push_back(
            "cannot tell which app wrote this file: give --format (" + names +
            ") or name its columns with --columns date=NAME,odometer=NAME,fuel=NAME");
        return file;
    }
    import_detail::FileBuilder builder(file, options);
    if (format == ImportFormat::FillUp) {
        // Written without any quoting: a note's quote is an ordinary character.
        const CsvTable table = ReadCsv(bytes, ',', false);
        import_detail::ReadFillUp(builder, table);
        return file;
    }
    if (format == ImportFormat::MyCars) {
        import_detail::ReadMyCars(builder, bytes);
        return file;
    }
    if (format == ImportFormat::Spritmonitor) {
        // Its quoted texts escape quotes with a backslash.
        const CsvTable table = ReadCsv(import_detail::BackslashEscapesToCsv(bytes), ';');
        import_detail::ReadSpritmonitor(builder, table);
        return file;
    }
    const char delimiter = format == ImportFormat::Fillora ? ',' : DetectDelimiter(bytes);
    const CsvTable table = ReadCsv(bytes, delimiter);
    switch (format) {
        case ImportFormat::Fuelio:
            import_detail::ReadFuelio(builder, table);
            break;
        case ImportFormat::Fuelly:
            import_detail::ReadFuelly(builder, table);
            break;
        case ImportFormat::FuellyApp:
            import_detail::ReadFuellyApp(builder, table);
            break;
        case ImportFormat::ACar:
            import_detail::ReadACar(builder, table);
            break;
        case ImportFormat::Drivvo:
            import_detail::ReadDrivvo(builder, table);
            break;
        case ImportFormat::LubeLogger:
            import_detail::ReadLubeLogger(builder, table);
            break;
        case ImportFormat::SimplyAuto:
            import_detail::ReadSimplyAuto(builder, table);
            break;
        case ImportFormat::CarReport:
            import_detail::ReadCarReport(builder, table);
            break;
        case ImportFormat::Fillora:
            import_detail::ReadFillora(builder, table);
            break;
        case ImportFormat::Columns:
            import_detail::ReadColumns(builder, table);
            break;
        case ImportFormat::GasBuddy:
            import_detail::ReadGasBuddy(builder, table);
            break;
        case ImportFormat::Kraftstoff:
            import_detail::ReadKraftstoff(builder, table);
            break;
        case ImportFormat::FuelLog:
            import_detail::ReadFuelLog(builder, table);
            break;
        case ImportFormat::Motostat:
            import_detail::ReadMotostat(builder, table);
            break;
        case ImportFormat::RoadTrip:
            import_detail::ReadRoadTrip(builder, table);
            break;
        case ImportFormat::Auto:
        case ImportFormat::FillUp:
        case ImportFormat::MyCars:
        case ImportFormat::Spritmonitor:
            break;
    }
    return file;
}

namespace import_detail {

bool IsBlankRow(const CsvTable& table, std::size_t row) {
    for (std::size_t c = 0; c < table.FieldCount(row); ++c)
        if (!table.Trimmed(row, c).empty()) return false;
    return true;
}

std::string Lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

FileBuilder::FileBuilder(ImportedFile& file, const ImportReadOptions& options)
    : file_(file), options_(options) {}

std::size_t FileBuilder::Vehicle(std::string_view name) {
    const std::string key(name);
    const auto found = vehicles_.find(key);
    if (found != vehicles_.end()) return found->second;
    const std::size_t index = file_.vehicles.size();
    file_.vehicles.push_back(ImportedVehicle{key, {}, {}, false});
    vehicles_.emplace(key, index);
    return index;
}

void FileBuilder::LeftOut(std::size_t vehicle, std::string_view what) {
    auto& list = file_.vehicles[vehicle].leftOut;
    if (std::find(list.begin(), list.end(), what) == list.end()) list.emplace_back(what);
}

void FileBuilder::Problem(std::size_t line, std::string reason) {
    file_.problems.push_back({line, std::move(reason)});
}

void FileBuilder::Error(std::string message) {
    file_.errors.push_back(std::move(message));
}

void FileBuilder::Finish(const std::vector<std::string>& dateCandidates) {
    std::vector<std::string> candidates = dateCandidates;
    if (!options_.dateFormat.empty()) {
        if (!IsUsableDatePattern(options_.dateFormat)) {
            Error("the date format '" + options_.dateFormat +
                  "' is not one of the kind yyyy-MM-dd, M/d/yyyy or dd.MM.yyyy");
            return;
        }
        candidates = {options_.dateFormat};
    }
    std::vector<std::string_view> texts;
    texts.reserve(rows_.size());
    for (const PendingRow& row : rows_)
        texts.push_back(row.knownDate ? std::string_view() : row.date);
    const DateChoice choice = ChooseDatePatterns(texts, candidates);
    if (!choice.ambiguous.empty()) {
        file_.ambiguousDates = choice.ambiguous;
        Error("the dates can be read as " + choice.ambiguous[0] + " or as " + choice.ambiguous[1] +
              ": give --date-format");
        return;
    }
    std::string expected;
    for (const auto& c : candidates) expected += (expected.empty() ? "" : " or ") + c;

    const bool comma = options_.decimalComma;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const PendingRow& row = rows_[i];
        std::optional<CalendarDate> date = row.knownDate;
        if (!date && !choice.patterns[i].empty())
            date = ParseDateWithPattern(row.date, choice.patterns[i]);
        if (!date) {
            if (row.knownDate || TrimSpaces(row.date).empty())
                Problem(row.line, "no date");
            else
                Problem(row.line, "cannot read the date '" + std::string(TrimSpaces(row.date)) +
                                      "' (expected " + expected + ")");
            continue;
        }
        if (date->year < kFirstYear || date->year > kLastYear) {
            Problem(row.line, "the year " + std::to_string(date->year) + " is outside " +
                                  std::to_string(kFirstYear) + "-" + std::to_string(kLastYear));
            continue;
        }
        const auto odometer =
            row.knownOdometer ? row.knownOdometer : ParseExportNumber(row.odometer, comma);
        if (!odometer) {
            Problem(row.line, NumberProblem("odometer", TrimSpaces(row.odometer), comma));
            continue;
        }
        const auto fuel = row.knownFuel ? row.knownFuel : ParseExportNumber(row.fuel, comma);
        if (!fuel) {
            Problem(row.line, NumberProblem("fuel amount", TrimSpaces(row.fuel), comma));
            continue;
        }
        if (*odometer < 0 || *fuel < 0) {
            Problem(row.line, std::string("a negative ") +
                                  (*odometer < 0 ? "odometer" : "fuel amount") + " '" +
                                  std::string(TrimSpaces(*odometer < 0 ? row.odometer : row.fuel)) +
                                  "'");
            continue;
        }
        ImportedFillUp fillUp;
        fillUp.line = row.line;
        FillUpRecord& r = fillUp.record;
        r.year = static_cast<std::uint16_t>(date->year);
        r.month = static_cast<std::uint8_t>(date->month);
        r.day = static_cast<std::uint8_t>(date->day);
        r.odometer = *odometer;
        r.fuelAmount = *fuel;
        r.fullTank = row.fullTank;
        SetMissedFillUp(r, row.missed);
        fillUp.distanceKnown = row.distanceUnit.has_value();
        r.distanceUnit = row.distanceUnit.value_or(0);
        fillUp.volumeKnown = row.volumeUnit.has_value();
        r.volumeUnit = row.volumeUnit.value_or(0);
        fillUp.gallonsUnsaid = !fillUp.volumeKnown && row.gallonsUnsaid;
        fillUp.tank = row.tank;
        file_.vehicles[row.vehicle].fillUps.push_back(fillUp);
    }
    rows_.clear();
}

HeaderColumns::HeaderColumns(const CsvTable& table, std::size_t row) {
    if (row >= table.size()) return;
    for (std::size_t c = 0; c < table.FieldCount(row); ++c)
        names_.push_back(Lowercase(table.Trimmed(row, c)));
}

std::optional<std::size_t> HeaderColumns::Find(std::string_view name) const {
    const std::string wanted = Lowercase(TrimSpaces(name));
    for (std::size_t c = 0; c < names_.size(); ++c)
        if (names_[c] == wanted) return c;
    return std::nullopt;
}

std::string_view LeftOutKind(std::string_view headerName) {
    const std::string name = Lowercase(headerName);
    const auto has = [&](std::string_view part) { return name.find(part) != std::string::npos; };
    if (has("price") || has("cost") || has("total")) return "prices";
    if (has("note") || has("comment") || has("remark") || has("desc")) return "notes";
    if (has("tag")) return "tags";
    if (has("station") || has("brand") || has("location") || has("city") || has("place"))
        return "stations";
    if (has("latitude") || has("longitude") || has("gps")) return "locations";
    if (has("payment")) return "payments";
    return "";
}

void NoteLeftOut(FileBuilder& builder, std::size_t vehicle, const CsvTable& table, std::size_t row,
                 const HeaderColumns& header, const std::vector<std::optional<std::size_t>>& used) {
    for (std::size_t c = 0; c < header.size(); ++c) {
        if (std::find(used.begin(), used.end(), std::optional<std::size_t>(c)) != used.end())
            continue;
        const std::string_view kind = LeftOutKind(header.Name(c));
        if (kind.empty()) continue;
        // A price or a station number of 0 is how apps write "none".
        const std::string_view value = table.Trimmed(row, c);
        if (!value.empty() && value.find_first_not_of("0.,") != std::string_view::npos)
            builder.LeftOut(vehicle, kind);
    }
}

std::optional<bool> ReadFlag(FileBuilder& builder, std::size_t line, std::string_view what,
                             std::string_view text) {
    if (TrimSpaces(text).empty()) return false;
    const auto flag = ParseYesNo(text);
    if (!flag)
        builder.Problem(line, "cannot read the " + std::string(what) + " flag '" +
                                  std::string(TrimSpaces(text)) + "'");
    return flag;
}

}  // namespace import_detail
}  // namespace fillora
