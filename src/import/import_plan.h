// SPDX-License-Identifier: GPL-3.0-or-later
// The plan of an import, shared by fillora-cli and the program's preview: which
// log each vehicle's fill-ups go to, what is new and what the log already holds,
// what the file held that a log cannot keep, and everything that stops the
// import. Carrying a plan out writes every log or none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/import_file.h"
#include "logdata/fill_up_record.h"
#include "logdata/log_status.h"
#include "stats/day_number.h"

namespace fillora {

namespace fileio {
class MappedFile;
}  // namespace fileio

struct ImportRequest {
    ImportFormat format = ImportFormat::Auto;
    ImportReadOptions
        read;  // --columns, --date-format, --decimal-comma, --start-odometer, base name
    std::optional<std::uint8_t> distanceUnit;  // --km / --miles: over what the file says
    std::optional<std::uint8_t> volumeUnit;    // --litres / --us-gallons / --uk-gallons
    int tank = 0;                              // --tank 1|2, 0 = not chosen
    std::string vehicle;                       // --vehicle, "" = every vehicle of the file
    std::string into;                          // --into LOG, "" = a new log per vehicle
    std::string folder = ".";                  // --folder for new logs
    bool skipBad = false;                      // --skip-bad
    bool newOnly = false;                      // --new-only: a log that exists already is an error
    bool keepDuplicates = false;  // --keep-duplicates: rows the file holds twice are kept
};

// A fill-up whose odometer is below the one before it in date order.
struct OdometerDrop {
    std::size_t line = 0;
    double from = 0, to = 0;
    // Where a new log keeps it (by odometer): after the record of this date;
    // nothing when it comes first or goes into a log that is there already.
    std::optional<CalendarDate> after;
};

// Where the unit a log's fill-ups are stored in comes from.
enum class UnitSource : std::uint8_t {
    Open,    // nothing says it: the user must choose
    File,    // the file says it (a header, a column, the app's vehicle settings)
    Format,  // the format's own rule says it (Fuelly's "gallons" are US gallons)
    Chosen,  // the user chose it (--km, --uk-gallons, the preview's choice), over the file
};

// One of a log's units, and what the file says of it.
struct PlannedUnit {
    std::optional<std::uint8_t> unit;  // what is stored; nothing when open or the rows differ
    UnitSource source = UnitSource::Open;
    // What the file (or its format's rule) says, whether or not it was chosen
    // over: its unit (nothing when it says none or its rows differ) and
    // `source` File, Format or Open.
    std::optional<std::uint8_t> fileUnit;
    UnitSource fileSource = UnitSource::Open;
};

struct PlannedLog {
    std::string vehicle;
    std::string path;
    bool isNew = true;
    bool merged = false;  // the log of the vehicle's name was there already: merged into
    // Every fill-up read for this log, in the order they are merged (date order,
    // file order within a day; a lossless CSV keeps its own order).
    std::vector<FillUpRecord> records;
    std::vector<std::size_t> lines;  // the file line of each record
    // The extras of each record, or none at all when the file holds none.
    ExtrasList extras;
    std::size_t alreadyPresent = 0;  // of `records`, held by the log already
    // Of those, the ones whose extras the file fills in (what they lacked),
    // and the file lines of those whose own extras the file contradicts: the
    // log's are kept.
    std::size_t extrasFilled = 0;
    std::vector<std::size_t> extrasKeptLines;
    std::vector<std::string> leftOut;
    std::vector<OdometerDrop> drops;  // where the odometer goes down in date order
    // Rows equal to an earlier row of the file (date, odometer, fuel, units,
    // full flag), left out unless keepDuplicates: their lines.
    std::vector<std::size_t> duplicateLines;
    PlannedUnit distance, volume;  // of the fill-ups read for this log (the chosen tank's)
};

struct ImportPlan {
    ImportFormat format = ImportFormat::Auto;
    std::vector<std::string> vehicles;  // every vehicle the file holds
    std::vector<PlannedLog> logs;
    std::vector<RowProblem> problems;       // rows that cannot be read (skipped with skipBad)
    std::vector<ImportError> errors;        // what stops the import; nothing is written then
    std::vector<std::string> datePatterns;  // how the file's dates were read, or tried
    // What the user must choose before the import can go on (also in `errors`).
    bool distanceUnitOpen = false;  // --km or --miles
    bool volumeUnitOpen = false;    // --litres, --us-gallons or --uk-gallons
    bool gallonsOpen = false;       // gallons of which kind: --us-gallons or --uk-gallons
    bool tankOpen = false;          // --tank 1 or 2
    std::vector<std::string> dateFormatChoices;  // --date-format, one of these
    bool startOdometerOpen = false;  // --start-odometer: the file gives trips, not the odometer
    std::string firstTripDate;       // the date of the fill-up whose odometer that is
    // The planning was stopped (ImportProgress::Stop): nothing else is filled in.
    bool stopped = false;
    // Whether the plan may be carried out.
    bool ok() const { return errors.empty() && !stopped; }
};

// Reads the file's bytes and plans where they go; reads the target logs but
// writes nothing. The plan keeps nothing of the bytes. With `request.read.progress`
// it reports how far it is there and stops when asked to (a plan that is `stopped`).
ImportPlan PlanImport(std::string_view bytes, const ImportRequest& request);
// The same, taking the bytes over: their memory goes as soon as they are read,
// before the planning.
ImportPlan PlanImportTakingBytes(std::string&& bytes, const ImportRequest& request);
// The same, taking over the file's mapped bytes (fileio::MapRegularFile): the
// mapping, and with it the file's lease, goes once they are read.
ImportPlan PlanImportTakingBytes(fileio::MappedFile&& bytes, const ImportRequest& request);

// Why an export cannot be read.
enum class SourceFault : std::uint8_t {
    None,
    NotFound,
    Folder,      // a folder, not a file
    NotRegular,  // a pipe, a device or a socket: nothing an app exports
    TooLarge,    // larger than any export (1 GiB)
    System,      // errno says
    Stopped,     // the read was stopped (ImportProgress::Stop)
};
struct SourceStatus {
    SourceFault fault = SourceFault::None;
    int sysError = 0;
    bool ok() const { return fault == SourceFault::None; }
};

// No export is larger (1 GiB): a larger file is refused rather than read.
inline constexpr std::size_t kLargestImportSource = std::size_t{1} << 30;

// Reads the export at `path` whole into `bytes`. A file larger than any
// export is refused rather than read. With `progress` it reports every block
// read (ImportStage::Reading) and stops when asked to (Stopped, `bytes` empty).
SourceStatus ReadImportSource(const std::string& path, std::string& bytes,
                              ImportProgress* progress = nullptr);

// The file's base name: "exports/Fuel_Log.csv" gives "Fuel_Log".
std::string ImportBaseName(std::string_view path);

struct ImportedLog {
    std::string path;
    std::size_t read = 0, added = 0, alreadyPresent = 0;
    std::size_t extrasFilled = 0;  // fill-ups already present given extras from the file
};

struct ImportOutcome {
    bool ok = false;
    std::vector<ImportedLog> logs;
    std::string failedPath;  // the log that could not be written
    LogStatus status;        // why
    // New logs whose name a deleted log's extras file still had: where that
    // file was moved (kept, never the new log's), per new log's path.
    std::vector<std::pair<std::string, std::string>> extrasSetAside;
};

// Writes the plan (which must be ok()): each new log made whole, the merge into
// an existing log in one rewrite with fill-ups already present left out (their
// extras from the file fill in what the log's lack, never change them). On a
// failure the logs this call made are removed again and the existing one is
// unchanged.
ImportOutcome CarryOutImport(const ImportPlan& plan);

}  // namespace fillora
