// SPDX-License-Identifier: GPL-3.0-or-later
// fillora-cli import: fill-ups from another fuel-log app's export, into new
// logs or merged into one, all or nothing.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "cli_support.h"
#include "fileio/file_io.h"
#include "import/import_plan.h"
#include "import/import_values.h"
#include "logdata/units.h"

namespace fillora::cli {
namespace {

// Turns the command line into an import request, has a plan made from the file, reports what the
// plan found and, unless it is a dry run, carries it out. RegisterImportCommand binds the options
// to one ImportOptions, and its callback hands that to RunImport. Problems and warnings go to
// stderr before anything is written; the result follows on stdout, as text or JSON. The functions
// in between only turn the plan's enums and values into sentences, which both outputs share.
// Values are read by position, and what a position means depends on the fault.
struct ImportOptions {
    std::string file;
    std::string format = "auto";
    // Only folder gets the "." here. The other four start empty, which stands for "not given", and
    // go into the request that way.
    std::string columns, dateFormat, into, folder = ".", vehicle;
    bool decimalComma = false;
    // At most one distance flag and one volume flag can be true, because RegisterImportCommand
    // makes them exclude each other. With none set, the request's unit stays unset.
    bool km = false, miles = false, litres = false, usGallons = false, ukGallons = false;
    // 0 means that no tank was chosen; the option itself accepts only 1 or 2.
    int tank = 0;
    // Optional because 0 is a valid reading: "--start-odometer 0" must stay distinct from leaving
    // the option out.
    std::optional<double> startOdometer;
    bool dryRun = false, json = false, skipBad = false;
    bool newOnly = false, keepDuplicates = false, yes = false;
};

// More new logs than this are made only when asked for with --yes.
constexpr std::size_t kManyNewLogs = 50;

// The text the help shows for the value of --format. It starts with "auto", so every later name
// can simply be put behind a "|".
std::string FormatNames() {
    std::string names = "auto";
    for (const auto f : ImportFormats()) names += "|" + std::string(ImportFormatName(f));
    return names;
}

// Quotes a value from the file or the command line for a message. Control characters are escaped
// first, so a cell holding ESC shows as '\x1b' and does not act on the terminal.
std::string Quoted(const std::string& value) {
    return "'" + TerminalText(value) + "'";
}

// Starts at `from` because some faults put another value in front: for NoSuchVehicle, value 0 is
// the name asked for and the vehicles held begin at 1. A `from` past the end gives an empty text.
std::string QuotedList(const std::vector<std::string>& values, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < values.size(); ++i)
        out += (i > from ? ", " : "") + Quoted(values[i]);
    return out;
}

// A missing position gives an empty text and not an out-of-range read. ErrorText depends on this,
// as it fetches positions 0 and 1 for every fault, also for those that carry no values.
std::string Value(const std::vector<std::string>& values, std::size_t i) {
    return i < values.size() ? values[i] : std::string();
}

// The field as a message names it.
std::string FieldWords(ImportField field) {
    switch (field) {
        case ImportField::Date:
            return "date";
        case ImportField::Odometer:
            return "odometer";
        case ImportField::Fuel:
            return "fuel amount";
        case ImportField::Full:
            return "full";
        case ImportField::Partial:
            return "partial";
        case ImportField::Missed:
            return "missed";
        case ImportField::FillToFull:
            return "fill-to-full";
        case ImportField::FilledCompletely:
            return "filled completely";
        case ImportField::FilledUp:
            return "'Filled Up'";
        case ImportField::FullTank:
            return "full tank";
        case ImportField::Unit:
            return "unit";
        case ImportField::FullAndMissed:
            return "full and missed flags";
        case ImportField::Trip:
            return "trip";
        case ImportField::FillUpType:
            return "fill-up type";
        case ImportField::Fillup:
            return "'Fillup'";
        case ImportField::DistanceUnit:
            return "distance unit";
        case ImportField::VolumeUnit:
            return "volume unit";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a new field that lacks its words.
    return "field";
}

// Fields whose unreadable value is called a "flag" in ProblemText. FilledUp, Fillup and
// FullAndMissed are not listed because they get sentences of their own before this test is
// reached.
bool IsFlag(ImportField field) {
    return field == ImportField::Full || field == ImportField::Partial ||
           field == ImportField::Missed || field == ImportField::FillToFull ||
           field == ImportField::FilledCompletely || field == ImportField::FullTank;
}

// Spells out units that a log cannot store. A distance unit can come through here too, which is
// why engine hours stand among the fuels. An unknown unit is shown as the file has it, with
// control characters escaped.
std::string UnitName(const std::string& unit) {
    if (unit == "kg") return "kilograms (kg)";
    if (unit == "m3") return "cubic metres (m3)";
    if (unit == "kWh") return "kilowatt-hours (kWh)";
    if (unit == "GGE") return "gasoline gallon equivalents (GGE)";
    if (unit == "h") return "engine hours";
    return TerminalText(unit);
}

// Adds the litre and gallon names a tank may have and leaves the rest to UnitName. A bare "gal"
// stays "gallons", since it does not say which gallon is meant.
std::string TankUnitName(const std::string& unit) {
    if (unit == "L") return "litres";
    if (unit == "USgal") return "US gallons";
    if (unit == "UKgal") return "UK gallons";
    if (unit == "gal") return "gallons";
    return UnitName(unit);
}

// Two patterns come out as "yyyy-MM-dd or M/d/yyyy"; an empty list gives an empty text.
std::string Patterns(const std::vector<std::string>& patterns) {
    std::string out;
    for (const auto& p : patterns) out += (out.empty() ? "" : " or ") + p;
    return out;
}

// Why a row cannot be read, in the words of this tool.
std::string ProblemText(const RowProblem& p, const std::vector<std::string>& datePatterns) {
    const std::string what = FieldWords(p.field);
    // The offending value is expected at position 0. Faults that need more take positions 1 and 2
    // in their own case.
    const std::string value = Value(p.values, 0);
    switch (p.fault) {
        case RowFault::NoValue:
            return "no " + what;
        case RowFault::Unreadable:
            // The order matters: fields with a sentence of their own return first, then the flags,
            // and the last line serves the rest. An odometer of 12x falls through to "cannot read
            // the odometer '12x'".
            if (p.field == ImportField::Date)
                return "cannot read the date " + Quoted(value) + " (expected " +
                       Patterns(datePatterns) + ")";
            if (p.field == ImportField::FilledUp)
                return "cannot read 'Filled Up' " + Quoted(value) + " (expected Full or Partial)";
            if (p.field == ImportField::Fillup)
                return "cannot read 'Fillup' " + Quoted(value) + " (expected YES or NO)";
            if (p.field == ImportField::FillUpType)
                return "cannot read the fill-up type " + Quoted(value) +
                       " (expected 1 full, 2 partial or 3 first fill-up)";
            if (p.field == ImportField::DistanceUnit)
                return "cannot read the distance unit " + Quoted(value) + " (expected km or mi)";
            if (p.field == ImportField::VolumeUnit)
                return "cannot read the volume unit " + Quoted(value) +
                       " (a log stores L, US gal or UK gal)";
            // This field carries two values, because the two flags are read together and it is the
            // pair that makes no sense.
            if (p.field == ImportField::FullAndMissed)
                return "cannot read the full and missed flags " + Quoted(value) + ", " +
                       Quoted(Value(p.values, 1));
            if (IsFlag(p.field)) return "cannot read the " + what + " flag " + Quoted(value);
            return "cannot read the " + what + " " + Quoted(value);
        case RowFault::DecimalComma:
            return "cannot read the " + what + " " + Quoted(value) +
                   " (written with a decimal comma? give --decimal-comma)";
        case RowFault::NotFinite:
            return "cannot read the " + what + " " + Quoted(value) + " (not a finite number)";
        case RowFault::Negative:
            return "a negative " + what + " " + Quoted(value);
        case RowFault::YearOutOfRange:
            return "the year " + value + " is outside " + std::to_string(kFirstYear) + "-" +
                   std::to_string(kLastYear);
        // The values stand in the order day, month, year: 30, 2 and 2023 give "no such date: day
        // '30', month '2', year '2023'".
        case RowFault::NoSuchDate:
            return "no such date: day " + Quoted(value) + ", month " + Quoted(Value(p.values, 1)) +
                   ", year " + Quoted(Value(p.values, 2));
        case RowFault::UnstorableUnit:
            return "the fuel is in " + UnitName(value) + ", which a log cannot store";
        case RowFault::UnknownFuelCode:
            return "the fuel is in fuel unit " + Quoted(value) + ", which a log cannot store";
        case RowFault::UnstorableDistanceUnit:
            return "the distance is in " + UnitName(value) + ", which a log cannot store";
        // Position 1 holds the values that mean full and position 2 those that mean partial. With
        // 4, 1|3 and 2 the text is "'4' is neither full (1|3) nor partial (2)".
        case RowFault::NotInValueLists:
            return Quoted(value) + " is neither full (" + Value(p.values, 1) + ") nor partial (" +
                   Value(p.values, 2) + ")";
    }
    return "cannot read the row";
}

// The names for the UnknownFormat message, unlike FormatNames without "auto", which has just
// failed there. Columns is left out because the same sentence goes on to offer --columns.
std::string FormatList() {
    std::string names;
    for (const auto f : ImportFormats()) {
        if (f == ImportFormat::Columns) continue;
        // The separator is decided while names still lacks the new entry, so the first name gets
        // none.
        names += names.empty() ? "" : ", ";
        names += ImportFormatName(f);
    }
    return names;
}

// What stops the import, with the options that would help.
std::string ErrorText(const ImportError& e) {
    // Both hold the raw text, so a new case that prints something from the file has to pass it
    // through Quoted or TerminalText itself.
    const std::string a = Value(e.values, 0), b = Value(e.values, 1);
    switch (e.fault) {
        case ImportFault::UnknownFormat:
            return "cannot tell which app wrote this file: give --format (" + FormatList() +
                   ") or name its columns with --columns date=NAME,odometer=NAME,fuel=NAME";
        // Two values mean that either column would have done, so both are named; with one value
        // only that column is.
        case ImportFault::MissingColumn:
            return e.values.size() > 1
                       ? "the header has no column " + Quoted(a) + " or " + Quoted(b)
                       : "the header has no column " + Quoted(a);
        case ImportFault::MissingSection:
            return "the export has no " + Quoted(a) + " section";
        case ImportFault::NotFilloraTable:
            return "not a table of `fillora-cli records --csv`: its header must be " + a;
        case ImportFault::MappingNotKeyName:
            return "--columns: " + Quoted(a) + " is not KEY=NAME";
        case ImportFault::MappingUnknownKey:
            return "--columns: unknown key " + Quoted(a) +
                   " (date, odometer, fuel, partial or full, missed, vehicle, distance_unit, "
                   "volume_unit)";
        case ImportFault::MappingNoColumn:
            return "--columns: the header has no column " + Quoted(a);
        case ImportFault::MappingIncomplete:
            return "--columns needs date=NAME, odometer=NAME and fuel=NAME";
        case ImportFault::MappingPartialAndFull:
            return "--columns takes partial=NAME or full=NAME, not both, unless each lists its "
                   "values (full=Type:1|3,partial=Type:2)";
        case ImportFault::MappingTwice:
            return "--columns: " + TerminalText(a) + "= is given twice";
        case ImportFault::MappingNoValues:
            return "--columns: " + Quoted(a) + " lists no values after ':'";
        case ImportFault::StartOdometerOpen:
            return "the file gives the distance of each trip, not the odometer: give "
                   "--start-odometer with the odometer reading at the first fill-up (" +
                   TerminalText(a) + ")";
        case ImportFault::XmlUnreadable:
            return "cannot read the XML at line " + TerminalText(a) + ": " + TerminalText(b);
        case ImportFault::XmlEntities:
            return "the file declares XML entities, which a backup never does: not read";
        // An empty value means that there is no root element to name, so the message takes its
        // shorter form.
        case ImportFault::NotMyCarsBackup:
            return a.empty() ? "not a My Cars backup: the file holds no <mycar>"
                             : "not a My Cars backup: its root element is <" + TerminalText(a) +
                                   ">, not <mycar>";
        case ImportFault::Utf16OddLength:
            return "the file is UTF-16 text but ends in half a character (an odd number of "
                   "bytes): it may be cut short; export it again";
        case ImportFault::Utf16UnpairedSurrogate:
            return "the file is UTF-16 text with half a character at line " + TerminalText(a) +
                   ": it is damaged; export it again";
        case ImportFault::UnusableDateFormat:
            return "the date format " + Quoted(a) +
                   " is not one of the kind yyyy-MM-dd, M/d/yyyy or dd.MM.yyyy";
        case ImportFault::AmbiguousDates:
            return "the dates can be read as " + a + " or as " + b + ": give --date-format";
        // When a value is present it is the pattern to suggest after --date-format; without one
        // the message lists examples of patterns.
        case ImportFault::DatesUnreadable:
            return a.empty() ? "no date of the file can be read: give --date-format with the "
                               "pattern they are written in (yyyy-MM-dd, M/d/yyyy, dd.MM.yyyy...)"
                             : "no date of the file can be read: give --date-format " + a;
        // Value 0 is the name asked for and the rest are the vehicles in the file. The list in
        // parentheses appears only when there is at least one of them.
        case ImportFault::NoSuchVehicle:
            return "the file holds no vehicle named " + Quoted(a) +
                   (e.values.size() > 1 ? " (it holds " + QuotedList(e.values, 1) + ")" : "");
        case ImportFault::IntoNeedsVehicle:
            return "the file holds several vehicles (" + QuotedList(e.values, 0) +
                   "): --into needs --vehicle to say which one";
        // Lists the tanks so that the user can choose, for example "tank 1: 12 fill-ups in litres;
        // tank 2: 1 fill-up in kilograms (kg), which a log cannot store". The braces are required:
        // without them the later case labels would jump past the initialisation of `tanks`.
        case ImportFault::TanksDiffer: {
            std::string tanks;
            for (const auto& t : e.tanks)
                tanks += (tanks.empty() ? "" : "; ") + std::string("tank ") +
                         std::to_string(t.tank) + ": " + std::to_string(t.fillUps) +
                         (t.fillUps == 1 ? " fill-up in " : " fill-ups in ") +
                         TankUnitName(t.unit) + (t.storable ? "" : ", which a log cannot store");
            return Quoted(a) +
                   " has two tanks with their own fuel and economy: give --tank 1 or --tank 2 to "
                   "import one of them" +
                   (tanks.empty() ? std::string() : " (" + tanks + ")");
        }
        // The one fault here that reads three values: the vehicle, the tank number and the tank's
        // unit.
        case ImportFault::TankInUnstorableUnit:
            return Quoted(a) + ": tank " + b + " is in " + UnitName(Value(e.values, 2)) +
                   ", which a log cannot store";
        case ImportFault::NoFillUpsOfTank:
            return Quoted(a) + " has no fill-ups of tank " + b;
        case ImportFault::DistanceUnitOpen:
            return "the file does not say whether its distances are kilometres or miles: "
                   "give --km or --miles";
        case ImportFault::VolumeUnitOpen:
            return "the file does not say in which unit its fuel is: give --litres, "
                   "--us-gallons or --uk-gallons";
        case ImportFault::GallonsOpen:
            return "the file gives gallons without saying US or UK gallons: give "
                   "--us-gallons or --uk-gallons";
        case ImportFault::TargetMissing:
            return TerminalText(a) + ": no such file";
        // The reason is in e.status and not in the values; this is the only case that uses it.
        case ImportFault::TargetUnreadable:
            return TerminalText(a) + ": " + DescribeLogStatus(e.status);
        case ImportFault::TargetNotRegular:
            return TerminalText(a) + ": not a regular file";
        case ImportFault::TargetNotLog:
            return TerminalText(a) + ": not a .flra log";
        case ImportFault::NameUnusable:
            return "the vehicle name " + Quoted(a) +
                   " cannot name a log (it holds a '/' or a NUL): import it with --vehicle and "
                   "--into LOG";
        case ImportFault::PathTooLong:
            return "the log for " + Quoted(a) +
                   " would have a path longer than 259 characters: give a shorter --folder";
        case ImportFault::LogExists:
            return TerminalText(a) + " already exists (--new-only): leave --new-only out to " +
                   "merge the fill-ups into it";
        // The count arrives as text, so singular or plural is chosen by comparing it with "1".
        case ImportFault::RowsUnreadable:
            return a + (a == "1" ? " row" : " rows") +
                   " cannot be read: nothing is imported (give --skip-bad to import the rest)";
        case ImportFault::NoFillUps:
            return "the file holds no fill-ups";
    }
    return "cannot import the file";
}

std::string DropText(const OdometerDrop& drop) {
    std::string text = "line " + std::to_string(drop.line) + ": the odometer goes down from " +
                       FormatShortest(drop.from) + " to " + FormatShortest(drop.to);
    // `after` may be unset. When it is set, the text also says that the lower reading was kept and
    // which date it follows.
    if (drop.after)
        text += " (kept at odometer " + FormatShortest(drop.to) + ", after " +
                FormatIsoCalendarDate(drop.after->year, drop.after->month, drop.after->day) +
                ": check it)";
    return text;
}

// Problems of one kind, told once: the first of them, how many, where.
struct ProblemGroup {
    // Points into the vector given to GroupProblems, so the groups must not outlive that vector,
    // and it must not grow while they are in use.
    const RowProblem* first = nullptr;
    std::vector<std::size_t> lines;
};

// Groups by fault and field and keeps the order in which each kind first appears. The values in a
// group may differ; GroupText quotes only those of the first row. The linear search stays short
// because there can be no more groups than pairs of fault and field.
std::vector<ProblemGroup> GroupProblems(const std::vector<RowProblem>& problems) {
    std::vector<ProblemGroup> groups;
    for (const auto& p : problems) {
        auto found = std::find_if(groups.begin(), groups.end(), [&](const ProblemGroup& g) {
            return g.first->fault == p.fault && g.first->field == p.field;
        });
        if (found == groups.end()) {
            groups.push_back({&p, {}});
            // push_back may have moved the elements and left `found` invalid, so it is set again
            // to the new last group.
            found = groups.end() - 1;
        }
        found->lines.push_back(p.line);
    }
    return groups;
}

std::string LineList(const std::vector<std::size_t>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size() && i < 5; ++i)
        out += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > 5) out += ", \xE2\x80\xA6";
    return out;
}

// "line 3: cannot read ..." for one row, "422 rows: cannot read ... (lines 2, 3, 4, 5, 6, …)"
// for many.
std::string GroupText(const ProblemGroup& group, const std::vector<std::string>& datePatterns) {
    const std::string reason = ProblemText(*group.first, datePatterns);
    // A single row is named by its line in front, without a count or a list.
    if (group.lines.size() == 1) return "line " + std::to_string(group.lines[0]) + ": " + reason;
    return std::to_string(group.lines.size()) + " rows: " + reason + " (lines " +
           LineList(group.lines) + ")";
}

std::string DuplicatesText(const PlannedLog& log) {
    const std::size_t n = log.duplicateLines.size();
    return (n == 1 ? "1 row repeats" : std::to_string(n) + " rows repeat") +
           " an earlier row of the file (same date, odometer, fuel, units and full flag) and " +
           (n == 1 ? "is" : "are") + " left out (" + (n == 1 ? "line " : "lines ") +
           LineList(log.duplicateLines) + "): give --keep-duplicates to keep " +
           (n == 1 ? "it" : "them");
}

// Written for a non-empty list as well. It tells the user that the log's own details won over
// differing ones in the file, so a second import does not silently seem to have updated them.
std::string ExtrasKeptText(const PlannedLog& log) {
    const std::size_t n = log.extrasKeptLines.size();
    return (n == 1 ? "1 fill-up already in the log keeps its own"
                   : std::to_string(n) + " fill-ups already in the log keep their own") +
           " price, fuel, station or note where the file says otherwise (" +
           (n == 1 ? "line " : "lines ") + LineList(log.extrasKeptLines) + ")";
}

std::string SourceText(const SourceStatus& status) {
    switch (status.fault) {
        case SourceFault::None:
            return "";
        case SourceFault::NotFound:
            return "no such file";
        case SourceFault::Folder:
            return "a folder, not a file";
        case SourceFault::NotRegular:
            return "not a regular file (a pipe, device or socket cannot be imported)";
        case SourceFault::TooLarge:
            return "too large for an export of fill-ups";
        case SourceFault::System:
            // sysError has to be an errno number. The text from strerror is copied into the
            // returned string at once, so a later strerror call cannot change it.
            return std::strerror(status.sysError);
        case SourceFault::Stopped:  // only a caller that can stop the read gets it
            return "the read was stopped";
    }
    return "";
}

// A log's unit as the dry run names it.
std::string UnitWords(const std::optional<std::uint8_t>& unit, bool distance) {
    // Without a unit for the whole log, each row brings its own, and the text says that in place
    // of a name.
    if (!unit) return distance ? "each row's distance unit" : "each row's volume unit";
    if (distance) return *unit == 0 ? "kilometres" : "miles";
    // 0 is litres and 1 US gallons; any other number is named UK gallons, just as any distance
    // other than 0 is named miles above.
    return *unit == 0 ? "litres" : *unit == 1 ? "US gallons" : "UK gallons";
}

// Where it comes from, in a few words.
std::string UnitReason(const PlannedUnit& u, bool distance, ImportFormat format) {
    switch (u.source) {
        case UnitSource::File:
            return "from the file";
        case UnitSource::Format:
            // The rule's unit is a guess the user may know better: say how.
            return std::string(ImportFormatTitle(format)) + " means " +
                   UnitWords(u.unit, distance) +
                   (!distance && u.unit == 1 ? ": give --uk-gallons for UK gallons" : "");
        case UnitSource::Chosen:
            // A chosen unit overrides the file, but fileUnit and fileSource keep what would have
            // applied without the choice. Showing both lets the user notice a mistaken flag: "as
            // given; the file says kilometres".
            if (u.fileSource == UnitSource::Format)
                return "as given; " + std::string(ImportFormatTitle(format)) + " means " +
                       UnitWords(u.fileUnit, distance);
            // With Open the file said nothing, so there is nothing to set against the choice.
            return u.fileSource == UnitSource::Open
                       ? "as given"
                       : "as given; the file says " + UnitWords(u.fileUnit, distance);
        case UnitSource::Open:
            return "not said";
    }
    return "";
}

// The units a log's fill-ups are stored in and why, for the dry run.
std::string UnitsLine(const PlannedLog& log, ImportFormat format) {
    // A log in miles by its file with gallons chosen by flag gives "  units: miles (from the
    // file), US gallons (as given)" when the file left the volume open.
    return "  units: " + UnitWords(log.distance.unit, true) + " (" +
           UnitReason(log.distance, true, format) + "), " + UnitWords(log.volume.unit, false) +
           " (" + UnitReason(log.volume, false, format) + ")";
}

// The source of a unit in the JSON summary.
const char* UnitSourceName(UnitSource source) {
    // These words are part of the JSON output, so changing one changes what programs reading it
    // see. Open shares the final return with any value outside the enumerators.
    switch (source) {
        case UnitSource::File:
            return "file";
        case UnitSource::Format:
            return "format";
        case UnitSource::Chosen:
            return "chosen";
        case UnitSource::Open:
            break;
    }
    return "open";
}

// The summary of one log, in one line.
std::string SummaryLine(const PlannedLog& log, const ImportedLog* done, bool dryRun) {
    // `done` is null for a dry run, and then the plan's counts are shown. After an import the
    // counts come from what was actually carried out.
    const std::size_t present = done ? done->alreadyPresent : log.alreadyPresent;
    // The records include those already in the log, so they are subtracted: 120 read with 100
    // present means 20 to add.
    const std::size_t added = done ? done->added : log.records.size() - log.alreadyPresent;
    std::string line = TerminalText(log.path) + ": " +
                       (log.isNew    ? "new log, "
                        : log.merged ? "merged into the existing log, "
                                     : "") +
                       std::to_string(log.records.size()) +
                       (log.records.size() == 1 ? " fill-up read, " : " fill-ups read, ") +
                       std::to_string(added) + (dryRun ? " would be added, " : " added, ") +
                       std::to_string(present) + " already present";
    // Counted apart from the added ones: these fill-ups were in the log already and only gained
    // details from the file.
    const std::size_t filled = done ? done->extrasFilled : log.extrasFilled;
    if (filled > 0)
        line += " (" + std::to_string(filled) + (dryRun ? " would be" : "") +
                " given the file's price, fuel, station or note)";
    if (!log.leftOut.empty()) {
        line += "; left out (a log cannot keep them): ";
        for (std::size_t i = 0; i < log.leftOut.size(); ++i)
            line += (i ? ", " : "") + log.leftOut[i];
    }
    return line;
}

// Failures are reported through Fail, which sets the exit code, so nothing is returned. With
// --json a failed plan or a failed write still prints an object with "ok" false, but an unreadable
// file and the refusal to make many logs return before that and leave stdout empty.
void RunImport(CliContext& ctx, const ImportOptions& o) {
#ifdef __GLIBC__
    // An import holds the file, its rows and the plan in turn, each as large
    // as the file: memory given back is kept for the next step instead of
    // handed to the system and faulted in again page by page.
    mallopt(M_MMAP_MAX, 0);
    // Setting M_MMAP_MAX to 0 puts large blocks on the heap, where freeing them need not unmap
    // them, and this threshold keeps the top of the heap from being trimmed. Both settings last
    // for the rest of the process.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
    // Escaped for messages only; the file is opened through o.file, whose bytes must stay as
    // given.
    const std::string file = TerminalText(o.file);
    // The file's bytes as the system holds them, where it can give them
    // unchanging; else (or to say why it cannot be read) read into memory.
    fileio::MappedFile mapped;
    std::string bytes;
    // The read into memory runs only when mapping fails, and `bytes` stays empty otherwise.
    // mapped.valid() later decides which of the two the plan is made from.
    if (!fileio::MapRegularFile(o.file, kLargestImportSource, mapped))
        if (const SourceStatus read = ReadImportSource(o.file, bytes); !read.ok()) {
            Fail(ctx, file + ": cannot read the file: " + SourceText(read));
            return;
        }

    ImportRequest request;
    // The check on --format has already refused unknown names, so the fallback does not hide a
    // misspelt one.
    request.format = ParseImportFormatName(o.format).value_or(ImportFormat::Auto);
    request.read.columns = o.columns;
    request.read.dateFormat = o.dateFormat;
    request.read.decimalComma = o.decimalComma;
    request.read.baseName = ImportBaseName(o.file);
    request.read.startOdometer = o.startOdometer;
    // Without a flag the request's unit keeps its unset state, which is not the same as
    // kilometres. The order of these tests does not matter, as the flags exclude each other.
    if (o.km) request.distanceUnit = static_cast<std::uint8_t>(DistanceUnit::Kilometres);
    if (o.miles) request.distanceUnit = static_cast<std::uint8_t>(DistanceUnit::Miles);
    if (o.litres) request.volumeUnit = static_cast<std::uint8_t>(VolumeUnit::Litres);
    if (o.usGallons) request.volumeUnit = static_cast<std::uint8_t>(VolumeUnit::UsGallons);
    if (o.ukGallons) request.volumeUnit = static_cast<std::uint8_t>(VolumeUnit::UkGallons);
    request.tank = o.tank;
    request.vehicle = o.vehicle;
    request.into = o.into;
    request.folder = o.folder;
    request.skipBad = o.skipBad;
    request.newOnly = o.newOnly;
    request.keepDuplicates = o.keepDuplicates;

    // The plan keeps nothing of the file: its memory goes once it is read.
    const ImportPlan plan = mapped.valid() ? PlanImportTakingBytes(std::move(mapped), request)
                                           : PlanImportTakingBytes(std::move(bytes), request);
    // Printed whether or not the plan is usable, so the user sees which rows stand in the way.
    // With --skip-bad the same lines are marked as skipped.
    for (const auto& group : GroupProblems(plan.problems))
        std::cerr << "fillora-cli: " << file << ": " << GroupText(group, plan.datePatterns)
                  << (o.skipBad ? " (skipped)" : "") << '\n';
    // These are warnings and do not touch the exit code. They go to stderr, which keeps stdout
    // clear for the summary or the JSON.
    for (const auto& log : plan.logs) {
        if (!log.duplicateLines.empty())
            std::cerr << "fillora-cli: warning: " << file << ": " << DuplicatesText(log) << '\n';
        if (!log.extrasKeptLines.empty())
            std::cerr << "fillora-cli: warning: " << file << ": " << ExtrasKeptText(log) << '\n';
        for (const auto& drop : log.drops)
            std::cerr << "fillora-cli: warning: " << file << ": " << DropText(drop) << '\n';
    }

    std::size_t newLogs = 0;
    for (const auto& log : plan.logs) newLogs += log.isNew ? 1 : 0;
    // Only new logs count, not merges: 50 pass and 51 are refused without --yes. The test stands
    // before CarryOutImport, so a refusal leaves the disk untouched, and a dry run goes on to show
    // the whole list.
    if (plan.ok() && !o.dryRun && !o.yes && newLogs > kManyNewLogs) {
        Fail(ctx, file + ": the file would make " + std::to_string(newLogs) + " new logs in " +
                      TerminalText(o.folder) +
                      ": give --yes to make them (or --vehicle for one, --dry-run to see them)");
        return;
    }
    ImportOutcome outcome;
    // For a failed plan or a dry run the outcome keeps its initial state, so outcome.ok means
    // something only after checking that the import was meant to run.
    if (plan.ok() && !o.dryRun) outcome = CarryOutImport(plan);
    for (const auto& [log, moved] : outcome.extrasSetAside)
        std::cerr << "fillora-cli: note: " << TerminalText(log)
                  << ": the prices, fuel, stations and notes an earlier log of this name left "
                     "behind are not the new log's: moved to "
                  << TerminalText(moved) << '\n';
    // A dry run succeeds on the plan alone; a real run also needs the write to have succeeded.
    const bool ok = plan.ok() && (o.dryRun || outcome.ok);
    for (const auto& error : plan.errors) Fail(ctx, file + ": " + ErrorText(error));
    // Guarded by the same conditions as the write, so a dry run or a failed plan does not report a
    // failed write as well.
    if (plan.ok() && !o.dryRun && !outcome.ok)
        Fail(ctx, TerminalText(outcome.failedPath) + ": " + DescribeLogStatus(outcome.status) +
                      "; nothing was imported");

    // Gives null when nothing was carried out, which makes the callers fall back on the plan's
    // counts. The pointer refers into outcome.logs, so that list must stay unchanged while it is
    // used.
    const auto doneFor = [&](std::size_t i) -> const ImportedLog* {
        if (o.dryRun || !outcome.ok) return nullptr;
        // CarryOutImport writes new logs first; find this log's result by path.
        for (const auto& done : outcome.logs)
            if (done.path == plan.logs[i].path) return &done;
        return nullptr;
    };
    if (o.json) {
        nlohmann::ordered_json logs = nlohmann::ordered_json::array();
        // With `ok` false the loop does not run: "logs" is then an empty array, while "badRows"
        // below still lists what was wrong.
        for (std::size_t i = 0; ok && i < plan.logs.size(); ++i) {
            const PlannedLog& log = plan.logs[i];
            const ImportedLog* done = doneFor(i);
            // The same choice of counts as in SummaryLine; the two must stay in step, or the text
            // and the JSON would disagree about one import.
            const std::size_t present = done ? done->alreadyPresent : log.alreadyPresent;
            nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
            if (!log.duplicateLines.empty()) warnings.push_back(DuplicatesText(log));
            if (!log.extrasKeptLines.empty()) warnings.push_back(ExtrasKeptText(log));
            for (const auto& drop : log.drops) warnings.push_back(DropText(drop));
            // The list of pairs becomes one object, with its keys in the order written. The path
            // is not passed through TerminalText, because JSON does its own escaping and a program
            // needs the real name. A unit that varies by row is written as null.
            logs.push_back(
                {{"path", log.path},
                 {"vehicle", log.vehicle},
                 {"new", log.isNew},
                 {"merged", log.merged},
                 {"read", log.records.size()},
                 {"added", done ? done->added : log.records.size() - present},
                 {"alreadyPresent", present},
                 {"extrasFilled", done ? done->extrasFilled : log.extrasFilled},
                 {"leftOut", log.leftOut},
                 {"warnings", warnings},
                 {"distanceUnit",
                  log.distance.unit ? nlohmann::ordered_json(DistanceUnitSymbol(*log.distance.unit))
                                    : nlohmann::ordered_json()},
                 {"distanceUnitFrom", UnitSourceName(log.distance.source)},
                 {"volumeUnit", log.volume.unit
                                    ? nlohmann::ordered_json(VolumeUnitSymbol(*log.volume.unit))
                                    : nlohmann::ordered_json()},
                 {"volumeUnitFrom", UnitSourceName(log.volume.source)}});
        }
        nlohmann::ordered_json problems = nlohmann::ordered_json::array();
        // One entry for each row, not grouped as on stderr, so a program can find every bad line
        // with its own value.
        for (const auto& p : plan.problems)
            problems.push_back({{"line", p.line}, {"reason", ProblemText(p, plan.datePatterns)}});
        nlohmann::ordered_json summary = {{"ok", ok},
                                          {"dryRun", o.dryRun},
                                          {"format", ImportFormatName(plan.format)},
                                          {"logs", logs},
                                          {"badRows", problems}};
        // The -1 keeps the object on one line and `false` leaves UTF-8 unescaped. File names and
        // cells need not be valid UTF-8: with `replace` a bad byte becomes U+FFFD, where the
        // default handler would throw.
        std::cout << summary.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << '\n';
        return;
    }
    // The reasons are already on stderr, so the text form prints no summary that could be taken
    // for a success.
    if (!ok) return;
    if (o.dryRun) std::cout << "dry run: nothing was written\n";
    for (std::size_t i = 0; i < plan.logs.size(); ++i) {
        std::cout << SummaryLine(plan.logs[i], doneFor(i), o.dryRun) << '\n';
        // What a dry run is for: seeing what would be stored, the units too.
        if (o.dryRun) std::cout << UnitsLine(plan.logs[i], plan.format) << '\n';
    }
}

}  // namespace

void RegisterImportCommand(CLI::App& app, CliContext& ctx) {
    // CLI11 keeps references to these fields and fills them while parsing, after this function has
    // returned. The callback's copy of the pointer keeps them alive until then. ctx is captured by
    // reference and so must outlive the app.
    auto o = std::make_shared<ImportOptions>();
    auto* cmd = app.add_subcommand(
        "import",
        "bring fill-ups in from another fuel-log app's export (Fuelio, Fuelly, aCar, Drivvo, "
        "LubeLogger, Simply Auto, Car Report, FillUp, Spritmonitor, GasBuddy, Kraftstoff, Fuel "
        "Log, My Cars, Motostat, Road Trip), from any CSV with --columns or from `records "
        "--csv`; every log is written whole or not at all, and fill-ups already in a log are "
        "skipped");
    cmd->add_option("FILE", o->file, "the exported file")->required();
    cmd->add_option("--format", o->format, "the app that wrote the file (default: auto, detected)")
        ->check(CLI::IsMember([] {
            // Built from the same list as FormatNames, so a format added there is accepted and
            // shown in the help without a change here. The comparison is exact, including upper
            // and lower case.
            std::vector<std::string> names{"auto"};
            for (const auto f : ImportFormats()) names.emplace_back(ImportFormatName(f));
            return names;
        }()))
        ->type_name(FormatNames());
    cmd->add_option("--columns", o->columns,
                    "map any CSV with a header: date=NAME,odometer=NAME,fuel=NAME"
                    "[,partial=NAME|full=NAME][,missed=NAME][,vehicle=NAME]"
                    "[,distance_unit=NAME][,volume_unit=NAME]; a flag may list its values "
                    "(full=Type:1|3); units also come from header words in parentheses "
                    "(\"Odometer (mi)\")");
    cmd->add_option("--date-format", o->dateFormat,
                    "how the dates are written: yyyy-MM-dd, M/d/yyyy, dd.MM.yyyy and the like");
    cmd->add_flag("--decimal-comma", o->decimalComma, "numbers are written with a decimal comma");
    cmd->add_option("--into", o->into, "merge into this existing .flra log");
    cmd->add_option("--folder", o->folder,
                    "where the new logs go, one per vehicle named after it (default: .)");
    cmd->add_option("--vehicle", o->vehicle, "import only this vehicle of the file");
    auto* km = cmd->add_flag("--km", o->km, "the distances are kilometres");
    auto* miles = cmd->add_flag("--miles", o->miles, "the distances are miles");
    // An exclusion works in both directions, so one call is enough for the pair.
    km->excludes(miles);
    auto* litres = cmd->add_flag("--litres", o->litres, "the fuel is in litres");
    auto* us = cmd->add_flag("--us-gallons", o->usGallons, "the fuel is in US gallons");
    auto* uk = cmd->add_flag("--uk-gallons", o->ukGallons, "the fuel is in UK gallons");
    // Together with the next line this covers all three pairs of volume units.
    litres->excludes(us, uk);
    us->excludes(uk);
    cmd->add_option("--start-odometer", o->startOdometer,
                    "the odometer at the first fill-up, for files that give trips "
                    "(Kraftstoff, Road Trip's trip meter)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--tank", o->tank, "import tank 1 or 2 of a two-tank vehicle")
        ->check(CLI::Range(1, 2));
    cmd->add_flag("--dry-run", o->dryRun,
                  "read and check everything, print the summary, write "
                  "nothing");
    cmd->add_flag("--json", o->json, "print the summary as JSON");
    cmd->add_flag("--skip-bad", o->skipBad,
                  "import the rows that can be read and report the others");
    cmd->add_flag("--new-only", o->newOnly,
                  "refuse to merge into a log of the vehicle's name that is there already "
                  "(by default a second import brings such a log up to date)");
    // The 50 in this text is written by hand and has to change together with kManyNewLogs.
    cmd->add_flag("--yes", o->yes,
                  "make the new logs even when the file would make more than 50 of them");
    cmd->add_flag("--keep-duplicates", o->keepDuplicates,
                  "keep rows that repeat an earlier row of the file (by default they are left "
                  "out with a warning)");
    cmd->callback([&ctx, o] { RunImport(ctx, *o); });
}

}  // namespace fillora::cli
