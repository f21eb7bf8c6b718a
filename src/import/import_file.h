// SPDX-License-Identifier: GPL-3.0-or-later
// What an export of another fuel-log app holds, read into fill-ups: one small
// reader per format turns the file's rows into records of one or more vehicles,
// with one problem per row it cannot understand. Units are taken from the file
// where it says them; what it leaves open is settled by the plan (import_plan.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "import/import_progress.h"
#include "logdata/extras_file.h"
#include "logdata/fill_up_record.h"
#include "logdata/log_status.h"

namespace fillora {

enum class ImportFormat {
    Auto,
    Fuelio,
    Fuelly,
    FuellyApp,
    ACar,
    Drivvo,
    LubeLogger,
    SimplyAuto,
    CarReport,
    FillUp,
    Fillora,
    Columns,
    Spritmonitor,
    GasBuddy,
    Kraftstoff,
    FuelLog,
    MyCars,
    Motostat,
    RoadTrip,
};

// The name the command line uses ("fuelio", "fuelly-app", ...) and the one
// people know the app by ("Fuelio", "Fuelly app", ...).
std::string_view ImportFormatName(ImportFormat format);
std::string_view ImportFormatTitle(ImportFormat format);
std::optional<ImportFormat> ParseImportFormatName(std::string_view name);
// Every format but Auto, in the order the command line lists them.
const std::vector<ImportFormat>& ImportFormats();

struct ImportedFillUp {
    std::uint32_t line = 0;  // where the row starts in the file
    bool distanceKnown = false;
    bool volumeKnown = false;
    bool gallonsUnsaid = false;  // gallons, but the file does not say US or UK
    std::uint8_t tank = 0;       // 1 or 2 on a two-tank vehicle, 0 where the file has none
    // Date, odometer, fuel, full byte and the missed flag; the unit bytes only
    // where the flags above say the file gave them.
    FillUpRecord record;
};

// The extras of a vehicle's fill-ups by the file line of their row, held as
// one ExtrasList in the order the reader gives them (file order), looked up
// by halving.
class LineExtras {
public:
    // Sets the extras of the row at `line`; a later call for a line replaces them.
    void Set(std::uint32_t line, const FillUpExtras& extras);
    // The same from views of the fields (a note the file's bytes hold, say).
    void Set(std::uint32_t line, const ExtrasFields& fields);
    // Room for `entries` rows' extras of about `bytes` in all, made before the
    // first: growing would hold the old room and the new together.
    void reserve(std::size_t entries, std::size_t bytes);
    bool empty() const { return lines_.empty(); }
    std::size_t size() const;
    // The entry of `line` in list(), or npos.
    static constexpr std::size_t npos = SIZE_MAX;
    // `near`: an entry the one asked for is likely next to (the last one
    // found, for who asks in or against file order), or npos.
    std::size_t Find(std::uint32_t line, std::size_t near = npos) const;
    const ExtrasList& list() const;
    // Gives back what growing left unused, once the reader is done.
    void shrink_to_fit();
    // The list, taken out: this is left empty.
    ExtrasList TakeList();

    // A map's look-up, for who reads them one at a time.
    class const_iterator {
    public:
        bool operator==(const const_iterator& other) const { return entry_ == other.entry_; }
        const std::pair<const std::uint32_t, FillUpExtras>* operator->() const { return &value_; }
        const std::pair<const std::uint32_t, FillUpExtras>& operator*() const { return value_; }

    private:
        friend class LineExtras;
        std::size_t entry_ = npos;
        std::pair<const std::uint32_t, FillUpExtras> value_{0, {}};
    };
    const_iterator find(std::uint32_t line) const;
    const_iterator end() const { return {}; }

private:
    // Puts the entries in line order, each line's last one kept, should a
    // reader have given them out of order.
    void Settle() const;
    mutable std::vector<std::uint32_t> lines_;
    mutable ExtrasList list_;
    mutable bool settled_ = true;
};

struct ImportedVehicle {
    std::string name;  // as the file names it; the file's base name where it names none
    std::vector<ImportedFillUp> fillUps;  // in file order
    std::vector<std::string> leftOut;     // what the file held that a log cannot keep
    bool tanksDiffer = false;             // two tanks of different fuel or unit
    // What a fill-up cost, its fuel, station and note, by the file line of its
    // row, for the formats that hold them (the rows without have none here).
    LineExtras extrasByLine;
    // The reader took a unit from its format's own rule, not from the file:
    // Fuelly's "gallons" are US gallons, the Fuelly app writes miles.
    bool distanceByFormat = false, volumeByFormat = false;
};

// The field of a row a problem is about.
enum class ImportField : std::uint8_t {
    Date,
    Odometer,
    Fuel,
    Full,              // a full-tank flag
    Partial,           // a partial-fill flag
    Missed,            // a missed-fill-up flag
    FillToFull,        // LubeLogger's IsFillToFull
    FilledCompletely,  // Drivvo's "filled tank completely"
    FilledUp,          // the Fuelly app's "Filled Up": Full or Partial
    FullTank,          // FillUp's full-tank column
    Unit,
    FullAndMissed,  // the lossless table's two flag columns
    Trip,           // the distance since the previous fill-up
    FillUpType,     // Spritmonitor's Type: 1 full, 2 partial, 3 first fill-up
    Fillup,         // GasBuddy's Fillup: YES or NO
    DistanceUnit,   // a row's distance unit word
    VolumeUnit,     // a row's volume unit word
};

// Why a row cannot be read. The words are made by whoever shows them; the
// values are the file's texts, each cut to 80 characters (ShortValue).
enum class RowFault : std::uint8_t {
    NoValue,                 // the field is empty
    Unreadable,              // values: the text
    DecimalComma,            // a number that reads with a decimal comma; values: the text
    NotFinite,               // a number too large for a double; values: the text
    Negative,                // values: the text
    YearOutOfRange,          // values: the year
    NoSuchDate,              // a date in three columns; values: day, month, year
    UnstorableUnit,          // the fuel is in a unit a log has not; values: its symbol or name
    UnknownFuelCode,         // a unit number the app's documentation does not list; values: it
    UnstorableDistanceUnit,  // the distance is in a unit a log has not; values: its symbol
    NotInValueLists,  // a flag column's value in neither list; values: it, the full and partial
                      // lists
};

struct RowProblem {
    std::size_t line = 0;
    RowFault fault = RowFault::Unreadable;
    ImportField field = ImportField::Date;
    std::vector<std::string> values;
};

// What stops a whole import. Made by the readers (the file) and by the plan.
enum class ImportFault : std::uint8_t {
    UnknownFormat,      // the app that wrote the file cannot be told
    MissingColumn,      // values: the column names, any of which would do
    MissingSection,     // values: the section's title as the app writes it
    NotFilloraTable,    // the lossless table's header is not there; values: that header
    MappingNotKeyName,  // values: the item of the column mapping
    MappingUnknownKey,  // values: the key
    MappingNoColumn,    // values: the column's name
    MappingIncomplete,  // date, odometer and fuel are not all named
    MappingPartialAndFull,
    MappingTwice,        // a key named twice; values: the key
    MappingNoValues,     // a flag's "NAME:" lists no values; values: the item
    UnusableDateFormat,  // values: the pattern given
    AmbiguousDates,      // values: the two patterns the dates read in
    DatesUnreadable,     // every date fails; values: a pattern that reads the first, or none
    StartOdometerOpen,   // the file gives trips: --start-odometer; values: the first date
    XmlUnreadable,       // values: the line, the parser's reason
    XmlEntities,         // the XML declares entities, which no backup does
    NotMyCarsBackup,     // values: the root element, or none
    // UTF-16 text that ends in half a code unit, and one with half a
    // character (an unpaired surrogate; values: its line).
    Utf16OddLength,
    Utf16UnpairedSurrogate,
    // The plan's.
    NoSuchVehicle,         // values: the name asked for, then the file's vehicles
    IntoNeedsVehicle,      // values: the file's vehicles
    TanksDiffer,           // values: the vehicle; tanks: what each tank holds
    TankInUnstorableUnit,  // values: the vehicle, the tank, the unit
    NoFillUpsOfTank,       // values: the vehicle, the tank
    DistanceUnitOpen,
    VolumeUnitOpen,
    GallonsOpen,
    TargetMissing,     // values: the log's path
    TargetUnreadable,  // values: the path; status: why
    TargetNotRegular,  // values: the path
    TargetNotLog,      // values: the path
    NameUnusable,      // values: the vehicle's name
    PathTooLong,       // values: the vehicle's name
    LogExists,         // values: the path (only when merging is not wanted)
    RowsUnreadable,    // values: the count
    NoFillUps,
};

// One tank of a two-tank vehicle, for the message that asks which to import.
struct TankSummary {
    int tank = 0;
    std::size_t fillUps = 0;
    std::string unit;  // its unit's symbol ("L", "kg")
    bool storable = true;
};

struct ImportError {
    ImportFault fault = ImportFault::UnknownFormat;
    std::vector<std::string> values;
    std::vector<TankSummary> tanks;  // TanksDiffer
    LogStatus status;                // TargetUnreadable: why
    bool operator==(const ImportError& other) const {
        return fault == other.fault && values == other.values;
    }
};

// `text` as a problem keeps it: at most 80 characters, cut on a character with "…".
std::string ShortValue(std::string_view text);

struct ImportedFile {
    ImportFormat format = ImportFormat::Auto;
    std::vector<ImportedVehicle> vehicles;
    std::vector<RowProblem> problems;       // rows that cannot be understood
    std::vector<ImportError> errors;        // what stops the whole file
    bool inLogOrder = false;                // the rows are a log's own order (the lossless CSV)
    std::vector<std::string> datePatterns;  // the patterns the dates were read with, or tried
};

struct ImportReadOptions {
    // "date=NAME,odometer=NAME,fuel=NAME[,partial=NAME|full=NAME][,missed=NAME]
    // [,vehicle=NAME][,distance_unit=NAME][,volume_unit=NAME]"; a flag's NAME may
    // be NAME:VALUE|VALUE (full=Type:1|3).
    std::string columns;
    std::string dateFormat;  // a pattern for every date of the file, "" = the format's own
    bool decimalComma = false;
    std::string baseName;  // the file's name without folder and extension
    int tank = 0;          // --tank: of a two-tank vehicle whose tanks differ, the one read
    // The odometer at the first fill-up, for files that give trips (Kraftstoff).
    std::optional<double> startOdometer;
    // Where the reading reports how far it is and learns that it is to stop
    // (by ImportStopped, which PlanImport catches); none for a read that runs
    // to its end.
    ImportProgress* progress = nullptr;
};

// The format by the file's first lines, or Auto when none matches.
ImportFormat DetectImportFormat(std::string_view bytes);

// Reads `bytes` as `format` (Auto: as DetectImportFormat says).
ImportedFile ReadImportFile(std::string_view bytes, ImportFormat format,
                            const ImportReadOptions& options);

}  // namespace fillora
