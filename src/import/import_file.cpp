// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_file.h"

#include <algorithm>
#include <array>

#include "import/fillora_csv.h"
#include "import/import_rows.h"
#include "import/import_values.h"
#include "import/text_encoding.h"

namespace fillora {

namespace {

// Turns the bytes of an export into an ImportedFile. The text is brought to UTF-8, its format is
// taken from the caller or guessed from the start of the file, and the matching reader passes its
// rows to a FileBuilder. The builder stores numbers and units at once, but a date can wait,
// because the way a column writes its dates may not be settled until all of it is seen. A reader
// gets a vehicle's index from Vehicle before it calls Add, calls ExpectDates before the first row
// if at all, and ends with Finish. When dates read early prove doubtful, the whole reading runs a
// second time with the dates waiting.
struct FormatNames {
    ImportFormat format;
    std::string_view name, title;
};

// Auto has no entry, so the lookups below answer for it themselves. The size is written out: a row
// too many does not compile, but a row too few compiles and leaves an entry with an empty name.
// The order here is the order ImportFormats gives.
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
    // Both sides are lowercased, so "DATE" matches "Date". Columns after the listed names are not
    // looked at, so a short list also matches a longer header that begins the same way; this makes
    // the order of the tests in DetectImportFormat matter.
    std::size_t column = 0;
    for (const auto name : names) {
        if (import_detail::Lowercase(table.Trimmed(row, column++)) !=
            import_detail::Lowercase(name))
            return false;
    }
    return true;
}

// True when nothing but blanks follows the first field, as in "## Vehicles,,,". The first field
// itself is not looked at, so a blank row passes too and the callers test that field as well.
bool IsSingleField(const CsvTable& table, std::size_t row) {
    for (std::size_t c = 1; c < table.FieldCount(row); ++c)
        if (!table.Trimmed(row, c).empty()) return false;
    return true;
}

// An XML document whose root element is <mycar>, after any declaration,
// comments and a document type.
bool IsMyCarsBackup(std::string_view text) {
    // A byte order mark would otherwise stand before the first '<' and hide it from the tests
    // below.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Each round skips white space and one declaration, comment or document type; the first thing
    // that is none of these ends the loop and should be the root element.
    for (;;) {
        const auto start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) return false;
        text.remove_prefix(start);
        std::string_view close;
        // "<!--" has to be tested before "<!", which it also starts with: a comment may hold a '>'
        // of its own, and ending there would leave the rest of the comment to be taken for the
        // root.
        if (text.substr(0, 2) == "<?")
            close = "?>";
        else if (text.substr(0, 4) == "<!--")
            close = "-->";
        else if (text.substr(0, 2) == "<!")
            close = ">";
        else
            break;
        const auto end = text.find(close);
        // Also the answer when the closing mark lies beyond the part of the file that was passed
        // in.
        if (end == std::string_view::npos) return false;
        text.remove_prefix(end + close.size());
    }
    if (text.substr(0, 6) != "<mycar") return false;
    // The character after the name must end it, so that an element such as <mycars> is not taken
    // for <mycar>. The size is checked first because text[6] does not exist when the text stops
    // right after the name.
    return text.size() > 6 && (text[6] == '>' || text[6] == '/' || text[6] == ' ' ||
                               text[6] == '\t' || text[6] == '\r' || text[6] == '\n');
}

// `name` must be given in lower case, since just the text is lowered. The whole title is compared:
// "## Vehicles" matches "vehicles" but not "vehicle", which is what tells Fuel Log from Fuelio.
bool IsFuelioSectionTitle(std::string_view text, std::string_view name) {
    text = TrimSpaces(text);
    if (text.substr(0, 2) != "##") return false;
    return import_detail::Lowercase(TrimSpaces(text.substr(2))) == name;
}

}  // namespace

// Gives "auto" for a format without a table entry, which ParseImportFormatName turns back into
// Auto.
std::string_view ImportFormatName(ImportFormat format) {
    for (const auto& f : kFormats)
        if (f.format == format) return f.name;
    return "auto";
}

// Empty for Auto, which has no title to show.
std::string_view ImportFormatTitle(ImportFormat format) {
    for (const auto& f : kFormats)
        if (f.format == format) return f.title;
    return "";
}

// The name must match exactly, in lower case. An unknown name gives nullopt, which is not the same
// as Auto, a valid choice.
std::optional<ImportFormat> ParseImportFormatName(std::string_view name) {
    if (name == "auto") return ImportFormat::Auto;
    for (const auto& f : kFormats)
        if (f.name == name) return f.format;
    return std::nullopt;
}

// Auto is not in the list. It is built on the first call and lives until the program ends, so the
// reference may be kept.
const std::vector<ImportFormat>& ImportFormats() {
    static const std::vector<ImportFormat> formats = [] {
        std::vector<ImportFormat> out;
        for (const auto& f : kFormats) out.push_back(f.format);
        return out;
    }();
    return formats;
}

// The first test that matches decides, so a loose test has to stay behind the stricter ones it
// overlaps with. Auto as the result means that nothing matched.
ImportFormat DetectImportFormat(std::string_view bytes) {
    // Only the start of the file decides; a huge file is not read twice.
    const std::string_view head = bytes.substr(0, 64 * 1024);
    // Tested before the text is split into fields, as XML is no table.
    if (IsMyCarsBackup(head)) return ImportFormat::MyCars;
    // The cut may fall in the middle of a row, but the tests below look at no more than the first
    // three rows.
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
    // Find ignores case and the column's position, so these tests still hold when an app moves its
    // columns; the HeaderStartsWith tests depend on the order.
    const auto has = [&](std::string_view name) { return header.Find(name).has_value(); };
    // Header names are already lowercased, so a prefix has to be given in lower case.
    const auto hasPrefix = [&](std::string_view prefix) {
        for (std::size_t c = 0; c < header.size(); ++c)
            if (header.Name(c).substr(0, prefix.size()) == prefix) return true;
        return false;
    };
    // A Fuelio table without its section title. The odometer's name is matched up to the
    // parenthesis, whatever stands inside it.
    if (has("data") && hasPrefix("odo (") && has("full") && has("missed") && has("tanknumber"))
        return ImportFormat::Fuelio;
    if (has("car_name") && has("fuelup_date")) return ImportFormat::Fuelly;
    if (HeaderStartsWith(table, 0,
                         {"Type", "MPG", "Date", "Time", "Vehicle", "Odometer", "Filled Up"}))
        return ImportFormat::FuellyApp;
    // The second row is read as a header of its own here, since the first holds just the word
    // "metadata". The size is checked before that row is used.
    if (IsSingleField(table, 0) && import_detail::Lowercase(table.Trimmed(0, 0)) == "metadata" &&
        table.size() > 1 && import_detail::HeaderColumns(table, 1).Find("acar version"))
        return ImportFormat::ACar;
    // A lone '#' is a weak sign that the "##" titles of Fuel Log and Fuelio carry too, so this has
    // to come after their tests.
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
    // The same four columns under their English or their German names.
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
    // With no header to go by, three signs must agree. "03/14/2021 08:15,45210,38.2,true,..."
    // passes: the first field reads as a date, it holds a ':', and the fourth field is "true".
    // Fewer than five fields rule the format out before any of them is read.
    if (plain.FieldCount(0) >= 5) {
        const std::string_view when = plain.Trimmed(0, 0);
        const std::string full = import_detail::Lowercase(plain.Trimmed(0, 3));
        if (ParseDateWithPattern(when, "MM/dd/yyyy") && when.find(':') != std::string_view::npos &&
            (full == "true" || full == "false"))
            return ImportFormat::FillUp;
    }
    return ImportFormat::Auto;
}

namespace {

// The rows of a table read as `format` by its reader.
void ReadTable(import_detail::FileBuilder& builder, const CsvTable& table, ImportFormat format) {
    // There is no default, so a compiler that warns about unhandled enumerators will point here
    // when a format is added.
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
        // These do not come this way: ReadRows handles FillUp, MyCars and Spritmonitor before it
        // calls ReadTable, and ReadImportFile returns early for Auto.
        case ImportFormat::Auto:
        case ImportFormat::FillUp:
        case ImportFormat::MyCars:
        case ImportFormat::Spritmonitor:
            break;
    }
}

// The rows of `bytes` read as `format` into `file` by `read` (a reader given
// its builder). The builder ends here, so that any row it was still keeping is
// taken out before the file is returned. A builder that asks for the rows
// again (FileBuilder::rereadNeeded) gets them with every row waiting.
template <typename Read>
void ReadWithBuilder(ImportedFile& file, const ImportReadOptions& options, const Read& read) {
    {
        // `read` may run twice, so it must not use up what it captures.
        import_detail::FileBuilder builder(file, options);
        read(builder);
        if (!builder.rereadNeeded()) return;
    }
    // Vehicles, problems and errors of the first reading are all dropped, or the second would add
    // them again. Just the format is carried over, as ReadImportFile set it before the rows were
    // read.
    ImportedFile again;
    again.format = file.format;
    file = std::move(again);
    // With streamDates false, ExpectDates returns at once and the rows wait for the whole column,
    // so this reading cannot ask for another.
    import_detail::FileBuilder builder(file, options, false);
    read(builder);
}

void ReadRows(ImportedFile& file, std::string_view bytes, ImportFormat format,
              const ImportReadOptions& options) {
    using import_detail::FileBuilder;
    // The three formats that need a different split, or none, come first; the rest share the code
    // at the end. In each branch the text and the table are locals that outlive the builder,
    // because waiting rows hold pointers to their date texts and not copies.
    if (format == ImportFormat::FillUp) {
        // Written without any quoting: a note's quote is an ordinary character.
        const CsvTable table = ReadCsv(bytes, ',', false, options.progress);
        ReadWithBuilder(file, options, [&](FileBuilder& builder) {
            builder.ExpectRows(table.size());
            import_detail::ReadFillUp(builder, table);
        });
        return;
    }
    if (format == ImportFormat::MyCars) {
        ReadWithBuilder(file, options,
                        [&](FileBuilder& builder) { import_detail::ReadMyCars(builder, bytes); });
        return;
    }
    if (format == ImportFormat::Spritmonitor) {
        // Its quoted texts escape quotes with a backslash.
        const std::string text = import_detail::BackslashEscapesToCsv(bytes);
        const CsvTable table = ReadCsv(text, ';', true, options.progress);
        ReadWithBuilder(file, options, [&](FileBuilder& builder) {
            builder.ExpectRows(table.size());
            import_detail::ReadSpritmonitor(builder, table);
        });
        return;
    }
    // Fillora's own files are split at commas without guessing; for the others the delimiter is
    // worked out from the whole text.
    const char delimiter = format == ImportFormat::Fillora ? ',' : DetectDelimiter(bytes);
    const CsvTable table = ReadCsv(bytes, delimiter, true, options.progress);
    ReadWithBuilder(file, options, [&](FileBuilder& builder) {
        builder.ExpectRows(table.size());
        ReadTable(builder, table, format);
    });
}

}  // namespace

// Failures are not thrown but returned in the file's `errors`, with no rows read when the encoding
// is broken or the format unknown. `bytes` and `format` are replaced on the way by the decoded
// text and the format found, so the later steps see just those.
ImportedFile ReadImportFile(std::string_view bytes, ImportFormat format,
                            const ImportReadOptions& options) {
    ImportedFile file;
    // Every reader reads UTF-8. UTF-16 is decoded (and refused when it is
    // broken); other text that is not UTF-8 is read as Windows-1252, the code
    // page of the Western European exports that are not. The readers' views
    // point into the decoded text.
    std::string decoded;
    const TextEncoding encoding = DetectTextEncoding(bytes);
    switch (encoding) {
        case TextEncoding::Utf8:
            break;
        case TextEncoding::Windows1252:
            decoded = Windows1252ToUtf8(bytes, options.progress);
            bytes = decoded;
            break;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            Utf16Text text =
                Utf16BytesToUtf8(bytes, encoding == TextEncoding::Utf16Be, options.progress);
            if (text.fault == Utf16Fault::OddLength) {
                file.errors.push_back({ImportFault::Utf16OddLength, {}, {}, {}});
                return file;
            }
            // The line of the broken character goes along as the error's value, so that the
            // message can name it.
            if (text.fault == Utf16Fault::UnpairedSurrogate) {
                file.errors.push_back(
                    {ImportFault::Utf16UnpairedSurrogate, {std::to_string(text.line)}, {}, {}});
                return file;
            }
            decoded = std::move(text.utf8);
            bytes = decoded;
            break;
        }
    }
    // Columns named in the options settle an Auto format without detection. A format the caller
    // names is taken as it is, and the bytes are not checked against it here.
    if (format == ImportFormat::Auto) {
        if (!options.columns.empty())
            format = ImportFormat::Columns;
        else
            format = DetectImportFormat(bytes);
    }
    file.format = format;
    if (format == ImportFormat::Auto) {
        file.errors.push_back({ImportFault::UnknownFormat, {}, {}, {}});
        return file;
    }
    ReadRows(file, bytes, format, options);
    return file;
}

// Cuts a text for use in a message, counting characters and not bytes, so that a UTF-8 character
// is not split: "é" is two bytes but counts once.
std::string ShortValue(std::string_view text) {
    constexpr std::size_t kLongest = 80;
    std::size_t characters = 0, pos = 0;
    while (pos < text.size()) {
        // Reached just while text is left, so 80 characters come back whole, while 81 give the
        // first 80 and the mark.
        if (characters == kLongest) return std::string(text.substr(0, pos)) + "\xE2\x80\xA6";
        ++characters;
        ++pos;
        // The continuation bytes of the same character.
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    }
    return std::string(text);
}

namespace import_detail {

// A row without any fields counts as blank too.
bool IsBlankRow(const CsvTable& table, std::size_t row) {
    for (std::size_t c = 0; c < table.FieldCount(row); ++c)
        if (!table.Trimmed(row, c).empty()) return false;
    return true;
}

// Changes A to Z and nothing else, whatever the locale. The bytes of other UTF-8 characters stay
// as they are, so "Ä" does not match "ä".
std::string Lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Keeps references to both arguments where the members are references, and writes into `file` as
// it goes, so the caller has to hold the file for as long as the builder lives.
FileBuilder::FileBuilder(ImportedFile& file, const ImportReadOptions& options, bool streamDates)
    : file_(file), options_(options), streamDates_(streamDates) {}

// The same name gives the same index, and a new one is added at the end. Indexes stay valid
// because vehicles are not removed or reordered here, but a reference into file_.vehicles may not
// survive the push_back.
std::size_t FileBuilder::Vehicle(std::string_view name) {
    const std::string key(name);
    const auto found = vehicles_.find(key);
    if (found != vehicles_.end()) return found->second;
    const std::size_t index = file_.vehicles.size();
    file_.vehicles.push_back(ImportedVehicle{key, {}, {}, false, {}});
    // firstPending_ runs parallel to file_.vehicles. The value -1 says that the vehicle has no row
    // since the last Finish or Discard.
    firstPending_.push_back(static_cast<std::size_t>(-1));
    vehicles_.emplace(key, index);
    return index;
}

// Called again and again for the rows of a table, so a kind already listed is not added a second
// time.
void FileBuilder::LeftOut(std::size_t vehicle, std::string_view what) {
    auto& list = file_.vehicles[vehicle].leftOut;
    if (std::find(list.begin(), list.end(), what) == list.end()) list.emplace_back(what);
}

namespace {

// The values are trimmed, shortened and copied, so a problem does not depend on the text of the
// file.
RowProblem MakeProblem(std::size_t line, RowFault fault, ImportField field,
                       std::initializer_list<std::string_view> values) {
    RowProblem problem{line, fault, field, {}};
    problem.values.reserve(values.size());
    for (const auto value : values) problem.values.push_back(ShortValue(TrimSpaces(value)));
    return problem;
}

}  // namespace

// Written to the file at once. Problems that Add finds wait for the dates instead, so they come
// after these, whatever their line numbers.
void FileBuilder::Problem(std::size_t line, RowFault fault, ImportField field,
                          std::initializer_list<std::string_view> values) {
    file_.problems.push_back(MakeProblem(line, fault, field, values));
}

// Unlike those of a row's problem, the values are shortened but not trimmed.
void FileBuilder::Error(ImportFault fault, std::initializer_list<std::string_view> values) {
    ImportError error;
    error.fault = fault;
    for (const auto value : values) error.values.push_back(ShortValue(value));
    file_.errors.push_back(std::move(error));
}

// Lets dates be read as rows arrive, once a sample has shown how they are written. Without this
// call, or with it after the first row was added, the rows simply wait for Finish. A date format
// from the options takes the place of the reader's candidates.
void FileBuilder::ExpectDates(const std::vector<std::string>& dateCandidates) {
    if (!streamDates_ || dates_ != Dates::Waiting || !pending_.empty()) return;
    std::vector<std::string> candidates = dateCandidates;
    if (!options_.dateFormat.empty()) {
        if (!IsUsableDatePattern(options_.dateFormat)) return;  // Finish says why
        candidates = {options_.dateFormat};
    }
    // The reader's own list is kept, not the one the options may have put in its place, because
    // Finish compares it with the list it is given.
    streamCandidates_ = dateCandidates;
    stream_ = std::make_unique<DateStream>(candidates);
    dates_ = Dates::Sampling;
}

// Reads a row's numbers and units now and keeps its date as a pointer into the text, which must
// therefore live until Finish. What happens next depends on dates_: while Waiting or Sampling the
// row is queued in pending_, while Streaming it goes to AddStreamed, and once Lost it is ignored.
void FileBuilder::Add(const PendingRow& row) {
    if (dates_ == Dates::Lost) return;  // the rows are read again
    ImportedVehicle& vehicle = file_.vehicles[row.vehicle];
    std::size_t& first = firstPending_[row.vehicle];
    // The vehicle's first row: its place is where SettlePending starts to work through the
    // fill-ups, and where Discard cuts the list back to.
    if (first == static_cast<std::size_t>(-1)) {
        first = vehicle.fillUps.size();
        ++pendingVehicles_;
        // The file's rows are most likely one vehicle's: room for them all,
        // which is no more than the rows as they wait take. Rows whose dates
        // are read as they come wait only while the sample is taken.
        if (!reserved_ && expectedRows_ > 0) {
            reserved_ = true;
            pending_.reserve(dates_ == Dates::Waiting
                                 ? expectedRows_
                                 : std::min(expectedRows_, 2 * DateStream::kSample));
            vehicle.fillUps.reserve(vehicle.fillUps.size() + expectedRows_);
        }
    }
    Pending p;
    // Date pointer, length and vehicle are all that is queued for a row. The vehicle's number
    // shares its word with the flags kKnownDate and kNumberProblem, so it has to be masked with
    // kVehicleBits before use.
    p.date = row.date.data();
    p.dateLength = static_cast<std::uint32_t>(row.date.size());
    p.vehicle = static_cast<std::uint32_t>(row.vehicle);
    ImportedFillUp f;
    f.line = static_cast<std::uint32_t>(row.line);
    FillUpRecord& r = f.record;
    if (row.knownDate) {
        p.vehicle |= kKnownDate;
        // A plain cast would wrap: 67557 would become 2021 and look like a real year. Clamped it
        // stays at 65535, and the later check of the year range judges that value.
        r.year = static_cast<std::uint16_t>(std::clamp(row.knownDate->year, 0, 65535));
        r.month = static_cast<std::uint8_t>(row.knownDate->month);
        r.day = static_cast<std::uint8_t>(row.knownDate->day);
    }
    r.fullTank = row.fullTank;
    SetMissedFillUp(r, row.missed);
    if (row.distanceUnit) {
        f.distanceKnown = true;
        r.distanceUnit = *row.distanceUnit;
    }
    if (row.volumeUnit) {
        f.volumeKnown = true;
        r.volumeUnit = *row.volumeUnit;
    }
    // Means something just where the row names no volume unit, so a stated unit clears it.
    f.gallonsUnsaid = !row.volumeUnit && row.gallonsUnsaid;
    f.tank = static_cast<std::uint8_t>(row.tank);

    // The numbers now; a problem with them waits for the date, which comes first.
    const bool comma = options_.decimalComma;
    // A number the reader already has is taken before the text.
    const ExportNumber odometer = row.knownOdometer ? ExportNumber{*row.knownOdometer}
                                                    : ReadExportNumber(row.odometer, comma);
    // Fuel is not read when the odometer failed, so a row reports one number problem at most.
    const ExportNumber fuel = odometer.fault != NumberFault::None ? ExportNumber{}
                              : row.knownFuel                     ? ExportNumber{*row.knownFuel}
                                              : ReadExportNumber(row.fuel, comma);
    std::optional<RowProblem> numberProblem;
    const auto unreadable = [&](ImportField field, std::string_view text, NumberFault fault) {
        const RowFault kind = fault == NumberFault::Empty       ? RowFault::NoValue
                              : fault == NumberFault::Comma     ? RowFault::DecimalComma
                              : fault == NumberFault::NotFinite ? RowFault::NotFinite
                                                                : RowFault::Unreadable;
        numberProblem = MakeProblem(row.line, kind, field,
                                    {kind == RowFault::NoValue ? std::string_view() : text});
        // MakeProblem was given one empty text and made one empty value of it; a missing value
        // should carry none.
        if (kind == RowFault::NoValue) numberProblem->values.clear();
    };
    if (odometer.fault != NumberFault::None) {
        unreadable(ImportField::Odometer, row.odometer, odometer.fault);
    } else if (fuel.fault != NumberFault::None) {
        unreadable(ImportField::Fuel, row.fuel, fuel.fault);
    } else if (odometer.value < 0 || fuel.value < 0) {
        // With both numbers negative, the odometer is the one reported.
        const bool odo = odometer.value < 0;
        numberProblem = MakeProblem(row.line, RowFault::Negative,
                                    odo ? ImportField::Odometer : ImportField::Fuel,
                                    {odo ? row.odometer : row.fuel});
    }
    // Stored even when a problem was found, as such a row is dropped once its date has been looked
    // at.
    r.odometer = odometer.value;
    r.fuelAmount = fuel.value;
    if (dates_ == Dates::Streaming) {
        AddStreamed(row.vehicle, f, row.date, row.knownDate.has_value(), std::move(numberProblem));
        return;
    }
    if (numberProblem) {
        // The key is the index the row is about to get in pending_, so it must be taken before the
        // push_back. The keys therefore rise, which SettlePending counts on.
        numberProblems_.emplace_back(pending_.size(), std::move(*numberProblem));
        p.vehicle |= kNumberProblem;
    }
    // Both lists grow together: a vehicle's n-th waiting row belongs to the n-th fill-up from its
    // first one on.
    vehicle.fillUps.push_back(f);
    pending_.push_back(p);
    // Blank dates and dates the reader already knew do not count towards the sample, since they
    // say nothing about the pattern. The row is queued before this test, so the one that completes
    // the sample is part of it.
    if (dates_ == Dates::Sampling && !row.knownDate && !TrimSpaces(row.date).empty() &&
        ++sampled_ == DateStream::kSample)
        StartStreaming();
}

// Judges a row in the same order as SettlePending: missing date, unreadable date, year out of
// range, number problem. Its problems are held in laterProblems_ and reach the file just when
// Finish finds that the dates hold.
void FileBuilder::AddStreamed(std::size_t vehicle, const ImportedFillUp& f, std::string_view date,
                              bool knownDate, std::optional<RowProblem> numberProblem) {
    ImportedFillUp kept = f;
    FillUpRecord& r = kept.record;
    CalendarDate read{r.year, r.month, r.day};
    if (!knownDate) {
        if (TrimSpaces(date).empty()) {
            laterProblems_.push_back(MakeProblem(f.line, RowFault::NoValue, ImportField::Date, {}));
            return;
        }
        const auto streamed = stream_->Read(date);
        if (!streamed) {
            // A date the sample's pattern cannot read puts that choice in doubt for the rows
            // already stored too. Add ignores the rows that follow, and Finish asks for a second
            // reading.
            dates_ = Dates::Lost;
            return;
        }
        read = *streamed;
    }
    if (read.year < kFirstYear || read.year > kLastYear) {
        laterProblems_.push_back(MakeProblem(f.line, RowFault::YearOutOfRange, ImportField::Date,
                                             {std::to_string(read.year)}));
        return;
    }
    if (numberProblem) {
        laterProblems_.push_back(std::move(*numberProblem));
        return;
    }
    // For a date the reader knew, this writes back the same values.
    r.year = static_cast<std::uint16_t>(read.year);
    r.month = static_cast<std::uint8_t>(read.month);
    r.day = static_cast<std::uint8_t>(read.day);
    file_.vehicles[vehicle].fillUps.push_back(kept);
}

void FileBuilder::StartStreaming() {
    // Shows the queue as a list of texts without copying it. A row with a known date shows an
    // empty text, so that it does not bear on the choice.
    struct Texts : DateTexts {
        const std::vector<Pending>& pending;
        explicit Texts(const std::vector<Pending>& p) : pending(p) {}
        std::size_t size() const override { return pending.size(); }
        std::string_view at(std::size_t i) const override {
            const Pending& p = pending[i];
            if (p.vehicle & kKnownDate) return {};
            return {p.date, p.dateLength};
        }
    } texts(pending_);
    // Every row waits after all: room for them at once, as for a file whose
    // rows wait from the start.
    const auto stay = [&] {
        dates_ = Dates::Waiting;
        stream_.reset();
        pending_.reserve(expectedRows_);
    };
    if (!stream_->Choose(texts)) return stay();
    // All dates of the sample are read before any row is settled. Settling moves fill-ups and
    // empties the queue, so afterwards there would be no way back to waiting.
    std::vector<std::optional<CalendarDate>> dates(pending_.size());
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const std::string_view text = texts.at(i);
        if (TrimSpaces(text).empty()) continue;
        dates[i] = stream_->Read(text);
        if (!dates[i]) return stay();
    }
    // The sample's rows are settled inside the reading, which says how far it is.
    SettlePending(
        false, [&](std::size_t i, std::string_view) { return dates[i]; }, laterProblems_, false);
    // From here on pending_ stays empty, but firstPending_ keeps its marks so that Discard can
    // still remove what was streamed.
    dates_ = Dates::Streaming;
}

// Gives each waiting row its date or its problem, empties the queue and returns how many dates
// were read. `kept` says that the records already hold their dates. Say a vehicle's rows start at
// fill-up 10 and the second of three is a problem: `read` visits 10, 11 and 12, the third row is
// copied to 11, and the list is cut to 12 entries.
template <typename ReadDate>
std::size_t FileBuilder::SettlePending(bool kept, const ReadDate& readDate,
                                       std::vector<RowProblem>& problems, bool report) {
    // Each vehicle's waiting fill-ups in file order: those whose row reads are
    // moved up over those whose row is a problem.
    std::vector<std::size_t> read = firstPending_, written = firstPending_;
    std::size_t nextNumberProblem = 0, datesRead = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (report && options_.progress && i % 65536 == 0)
            options_.progress->Report(ImportStage::Dates, i, pending_.size());
        const Pending& p = pending_[i];
        const std::size_t v = p.vehicle & kVehicleBits;
        std::vector<ImportedFillUp>& fillUps = file_.vehicles[v].fillUps;
        // `written` never passes `read`, so the copy at the end of the loop lands on this entry or
        // on one already visited.
        ImportedFillUp& f = fillUps[read[v]++];
        FillUpRecord& r = f.record;
        const std::string_view text(p.date, p.dateLength);
        // Stays empty for a blank text when the dates were kept, which leads to the missing value
        // below.
        std::optional<CalendarDate> date;
        // A date the check of the column kept is the one Read would give, when
        // it kept them all (every text but the blank ones).
        if ((p.vehicle & kKnownDate) || (kept && !TrimSpaces(text).empty()))
            date = CalendarDate{r.year, r.month, r.day};
        else if (!kept)
            date = readDate(i, text);
        // The flag promises an entry for this row, and entries are in row order, so the search
        // goes forward from the last one and needs no check for the end.
        RowProblem* numberProblem = nullptr;
        if (p.vehicle & kNumberProblem) {
            while (numberProblems_[nextNumberProblem].first < i) ++nextNumberProblem;
            numberProblem = &numberProblems_[nextNumberProblem].second;
        }
        if (!date) {
            if ((p.vehicle & kKnownDate) || TrimSpaces(text).empty())
                problems.push_back(MakeProblem(f.line, RowFault::NoValue, ImportField::Date, {}));
            else
                problems.push_back(
                    MakeProblem(f.line, RowFault::Unreadable, ImportField::Date, {text}));
            continue;
        }
        // Counted before the year is checked: a date with an impossible year was still readable,
        // and Finish must not conclude that the pattern is wrong.
        ++datesRead;
        if (date->year < kFirstYear || date->year > kLastYear) {
            problems.push_back(MakeProblem(f.line, RowFault::YearOutOfRange, ImportField::Date,
                                           {std::to_string(date->year)}));
            continue;
        }
        if (numberProblem) {
            problems.push_back(std::move(*numberProblem));
            continue;
        }
        r.year = static_cast<std::uint16_t>(date->year);
        r.month = static_cast<std::uint8_t>(date->month);
        r.day = static_cast<std::uint8_t>(date->day);
        fillUps[written[v]++] = f;
    }
    // Vehicles without waiting rows are passed over. Their mark is -1, which as a size for resize
    // would be enormous.
    for (std::size_t v = 0; v < firstPending_.size(); ++v)
        if (firstPending_[v] != static_cast<std::size_t>(-1))
            file_.vehicles[v].fillUps.resize(written[v]);
    pending_.clear();
    numberProblems_.clear();
    return datesRead;
}

// Takes out the fill-ups added since each vehicle's mark, with the queue and the problems held
// back. Vehicles themselves, and problems already written to the file, stay.
void FileBuilder::Discard() {
    for (std::size_t v = 0; v < firstPending_.size(); ++v) {
        if (firstPending_[v] == static_cast<std::size_t>(-1)) continue;
        file_.vehicles[v].fillUps.resize(firstPending_[v]);
        firstPending_[v] = static_cast<std::size_t>(-1);
    }
    pendingVehicles_ = 0;
    pending_ = {};
    numberProblems_.clear();
    laterProblems_.clear();
    stream_.reset();
    dates_ = Dates::Waiting;
}

// Ends the rows added so far, by one of two ways: dates that were streamed are confirmed or given
// up, and dates that waited are decided now from the whole column. On success the marks are
// cleared, and fill-ups before them are no longer touched.
void FileBuilder::Finish(const std::vector<std::string>& dateCandidates) {
    if (dates_ == Dates::Streaming || dates_ == Dates::Lost) {
        // The dates read as they came are the ones the whole column gives, or
        // the rows are read again to wait for them.
        if (dates_ == Dates::Lost || dateCandidates != streamCandidates_ || !stream_->Holds()) {
            // ReadWithBuilder looks at this after the reader returns and starts over; no error is
            // recorded.
            rereadNeeded_ = true;
            Discard();
            return;
        }
        if (options_.progress) options_.progress->Report(ImportStage::Dates, 0, expectedRows_);
        file_.datePatterns = options_.dateFormat.empty()
                                 ? dateCandidates
                                 : std::vector<std::string>{options_.dateFormat};
        // The streamed fill-ups are in place already, so just their problems are left to hand
        // over.
        for (auto& problem : laterProblems_) file_.problems.push_back(std::move(problem));
        for (auto& first : firstPending_) first = static_cast<std::size_t>(-1);
        pendingVehicles_ = 0;
        pending_ = {};
        laterProblems_.clear();
        stream_.reset();
        dates_ = Dates::Waiting;
        return;
    }
    std::vector<std::string> candidates = dateCandidates;
    if (!options_.dateFormat.empty()) {
        if (!IsUsableDatePattern(options_.dateFormat)) {
            // ExpectDates passed over this format in silence, so this is where it is reported. No
            // waiting row is kept.
            Error(ImportFault::UnusableDateFormat, {options_.dateFormat});
            Discard();
            return;
        }
        candidates = {options_.dateFormat};
    }
    // Set before the choice is made, so the patterns tried are there even when the dates turn out
    // ambiguous.
    file_.datePatterns = candidates;
    // With one vehicle waiting, row i is its fill-up first + i, where the date
    // the column's pattern reads is kept.
    ImportedFillUp* const single =
        pendingVehicles_ == 1 && !pending_.empty()
            ? file_.vehicles[pending_[0].vehicle & kVehicleBits].fillUps.data() +
                  firstPending_[pending_[0].vehicle & kVehicleBits]
            : nullptr;
    struct Texts : DateTexts {
        const std::vector<Pending>& pending;
        ImportedFillUp* single;
        Texts(const std::vector<Pending>& p, ImportedFillUp* s) : pending(p), single(s) {}
        std::size_t size() const override { return pending.size(); }
        std::string_view at(std::size_t i) const override {
            const Pending& p = pending[i];
            if (p.vehicle & kKnownDate) return {};
            return {p.date, p.dateLength};
        }
        // Writes a date into its record as the column is checked, which spares reading it again
        // when the rows are settled. The pointer holds because no fill-up is added in the
        // meantime. With several vehicles a row's index does not lead to its fill-up, so nothing
        // is kept.
        void Keep(std::size_t i, const CalendarDate& date) override {
            if (!single) return;
            FillUpRecord& r = single[i].record;
            r.year = static_cast<std::uint16_t>(date.year);
            r.month = static_cast<std::uint8_t>(date.month);
            r.day = static_cast<std::uint8_t>(date.day);
        }
    } texts(pending_, single);
    const DatePatternChoice choice(texts, candidates);
    // A column with nothing but dates like 03/04/2021 fits both day first and month first. No
    // guess is made: the error names two of the patterns and the waiting rows are dropped.
    if (!choice.ambiguous().empty()) {
        Error(ImportFault::AmbiguousDates, {choice.ambiguous()[0], choice.ambiguous()[1]});
        Discard();
        return;
    }
    // Has to be found before SettlePending, which empties the queue that `texts` reads from.
    std::string_view firstDate;  // the first date text, for a pattern that would read it
    for (std::size_t i = 0; i < texts.size() && firstDate.empty(); ++i)
        firstDate = TrimSpaces(texts.at(i));

    // If even one date was not kept, all of them are read again from their texts.
    const bool kept = single != nullptr && choice.keptEvery();
    const std::size_t datesRead = SettlePending(
        kept, [&](std::size_t, std::string_view text) { return choice.Read(text); }, file_.problems,
        true);
    for (auto& first : firstPending_) first = static_cast<std::size_t>(-1);
    pendingVehicles_ = 0;
    pending_ = {};
    // Not one date reads: the way they are written is the one problem.
    if (datesRead == 0 && !firstDate.empty())
        Error(ImportFault::DatesUnreadable, {GuessDatePattern(firstDate)});
}

// A row beyond the end of the table gives an empty header, in which Find finds nothing. names_ and
// kinds_ have one entry for each column, while kindColumns_ lists the columns that have a kind, so
// that NoteLeftOut need not go through the others for each row.
HeaderColumns::HeaderColumns(const CsvTable& table, std::size_t row) {
    if (row >= table.size()) return;
    for (std::size_t c = 0; c < table.FieldCount(row); ++c) {
        names_.push_back(Lowercase(table.Trimmed(row, c)));
        kinds_.push_back(LeftOutKind(names_.back()));
        if (!kinds_.back().empty()) kindColumns_.push_back(c);
    }
}

// When two columns share a name, the first is found.
std::optional<std::size_t> HeaderColumns::Find(std::string_view name) const {
    const std::string wanted = Lowercase(TrimSpaces(name));
    for (std::size_t c = 0; c < names_.size(); ++c)
        if (names_[c] == wanted) return c;
    return std::nullopt;
}

// Looks for parts of the name, and the first group that matches wins: "Price note" counts as
// prices, and "Payment location" as stations, because that test comes before the one for payments.
// An empty result means the column is not reported as left out.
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
    for (const std::size_t c : header.KindColumns()) {
        const std::string_view kind = header.Kind(c);
        // A price or a station number of 0 is how apps write "none".
        const std::string_view value = table.Trimmed(row, c);
        // "0", "0.00" and "0,0" hold nothing but these characters and are passed over like a blank
        // cell; "0.50" is reported because of its 5.
        if (value.empty() || value.find_first_not_of("0.,") == std::string_view::npos) continue;
        // `used` may hold empty entries for columns the file lacks. They equal no column number,
        // so readers can pass them without sorting them out.
        if (std::find(used.begin(), used.end(), std::optional<std::size_t>(c)) == used.end())
            builder.LeftOut(vehicle, kind);
    }
}

// A blank flag means no and is not a problem. An unreadable one is reported here, so the caller
// just has to drop the row.
FlagRead ReadFlag(FileBuilder& builder, std::size_t line, ImportField field,
                  std::string_view text) {
    if (TrimSpaces(text).empty()) return FlagRead::No;
    const auto flag = ParseYesNo(text);
    if (!flag) {
        builder.Problem(line, RowFault::Unreadable, field, {text});
        return FlagRead::Unreadable;
    }
    return *flag ? FlagRead::Yes : FlagRead::No;
}

// Adds the row with its full-tank and missed flags read from the table. A column for partial fills
// comes before one for full ones and is turned round: "yes" there gives fullTank 0, and a blank
// gives 1. In a column for full tanks a blank gives 0, and with neither column the tank counts as
// full.
void AddWithFlags(FileBuilder& builder, PendingRow r, const CsvTable& table, std::size_t row,
                  const FlagColumns& columns) {
    const std::size_t line = r.line;
    FlagRead filled = FlagRead::Yes;
    if (columns.partial) {
        const FlagRead partial =
            ReadFlag(builder, line, columns.partialField, table.Field(row, *columns.partial));
        filled = partial == FlagRead::Unreadable ? partial
                 : partial == FlagRead::Yes      ? FlagRead::No
                                                 : FlagRead::Yes;
    } else if (columns.full) {
        filled = ReadFlag(builder, line, columns.fullField, table.Field(row, *columns.full));
    }
    // Read even when the first flag failed, so that a row with two bad flags reports both.
    const FlagRead missed = columns.missed ? ReadFlag(builder, line, ImportField::Missed,
                                                      table.Field(row, *columns.missed))
                                           : FlagRead::No;
    if (filled == FlagRead::Unreadable || missed == FlagRead::Unreadable) return;
    r.fullTank = filled == FlagRead::Yes ? 1 : 0;
    r.missed = missed == FlagRead::Yes;
    builder.Add(r);
}

}  // namespace import_detail
}  // namespace fillora
