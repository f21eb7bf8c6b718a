// SPDX-License-Identifier: GPL-3.0-or-later
//
// count, records, add, edit, delete: the log's records from the command line.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "import/fillora_csv.h"
#include "logdata/log_reader.h"
#include "logdata/log_store.h"
#include "logdata/units.h"
#include "stats/day_number.h"
#include "viewmodel/fixed_text.h"
#include "viewmodel/log_view.h"
#include "viewmodel/plausibility.h"

namespace fillora::cli {
namespace {

// What add and edit take from their options.
struct FillUpOptions {
    std::string log;
    bool edit = false;  // replace record `index` rather than add
    std::int64_t index = 0;
    std::string date, odometer, fuel;
    bool miles = false, usGallons = false, ukGallons = false, partial = false, missed = false;
    bool strict = false;  // a value that looks like a typo refuses the save
};

void FailStore(CliContext& ctx, const std::string& path, const LogStatus& status) {
    std::string message = path + ": " + DescribeLogStatus(status);
    if (status.error == LogError::PartialRecord)
        message += " (`fillora-cli repair` keeps the stray bytes aside and cuts them off)";
    Fail(ctx, message);
}

// Cuts an incomplete last record off the log, its bytes kept in a tail file.
void RepairLog(CliContext& ctx, const std::string& path) {
    TailRepair repair;
    LogStatus status;
    if (!RepairIncompleteRecord(path, &repair, &status)) {
        FailStore(ctx, path, status);
        if (!repair.tailPath.empty())
            std::cerr << "fillora-cli: the stray bytes are also kept in " << repair.tailPath
                      << '\n';
        return;
    }
    if (repair.strayBytes == 0) {
        std::cout << path << ": ends on a whole record, nothing to repair (" << repair.records
                  << (repair.records == 1 ? " record" : " records") << ")\n";
        return;
    }
    std::cout << path << ": cut the " << repair.strayBytes
              << (repair.strayBytes == 1 ? " byte" : " bytes")
              << " after the last whole record, kept in " << repair.tailPath << "; the log holds "
              << repair.records << (repair.records == 1 ? " record" : " records") << '\n';
}

// A calendar date written YYYY-MM-DD, in the years the date picker offers.
bool ParseDate(const std::string& text, FillUpRecord& r) {
    unsigned year = 0, month = 0, day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    const auto number = [&](std::size_t from, std::size_t len, unsigned& out) {
        const char* begin = text.data() + from;
        const auto [ptr, ec] = std::from_chars(begin, begin + len, out);
        return ec == std::errc() && ptr == begin + len;
    };
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day)) return false;
    if (year < 1601 || year > 9999) return false;
    if (!IsValidCalendarDate(static_cast<int>(year), static_cast<int>(month),
                             static_cast<int>(day)))
        return false;
    r.year = static_cast<std::uint16_t>(year);
    r.month = static_cast<std::uint8_t>(month);
    r.day = static_cast<std::uint8_t>(day);
    return true;
}

// A finite, non-negative number, as the entry dialog would accept it.
std::optional<double> ParseAmount(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// Builds the record add and edit write, from options the parser has checked
// (DateValidator, AmountValidator).
FillUpRecord BuildRecord(const FillUpOptions& o) {
    FillUpRecord r;
    ParseDate(o.date, r);
    r.odometer = ParseAmount(o.odometer).value_or(0.0);
    r.fuelAmount = ParseAmount(o.fuel).value_or(0.0);
    r.distanceUnit =
        static_cast<std::uint8_t>(o.miles ? DistanceUnit::Miles : DistanceUnit::Kilometres);
    r.volumeUnit = static_cast<std::uint8_t>(o.usGallons   ? VolumeUnit::UsGallons
                                             : o.ukGallons ? VolumeUnit::UkGallons
                                                           : VolumeUnit::Litres);
    r.fullTank = o.partial ? 0 : 1;
    SetMissedFillUp(r, o.missed);
    return r;
}

// The log's record count, or nothing after reporting why it could not be had.
std::optional<std::uint64_t> CountOrFail(CliContext& ctx, const std::string& path) {
    LogStatus status;
    const std::uint64_t count = CountRecords(path, &status);
    if (!status.ok()) {
        FailStore(ctx, path, status);
        return std::nullopt;
    }
    return count;
}

// Reports a failed edit or deletion. The store checks the index while it holds
// the log, so a record another command removed meanwhile fails here too; the
// count shown is the log's as it is now.
void FailChange(CliContext& ctx, const std::string& path, std::int64_t index,
                const LogStatus& status) {
    if (status.error != LogError::NoSuchRecord && status.error != LogError::InvalidArgument)
        return FailStore(ctx, path, status);
    const auto count = CountOrFail(ctx, path);
    if (!count) return;
    Fail(ctx, path + ": index " + std::to_string(index) + " out of range (the log has " +
                  std::to_string(*count) + " records)");
}

enum class RecordsFormat { Table, Json, Csv };

void AppendRecords(LogReader& reader, RecordsFormat format, std::string& out);

void PrintRecords(CliContext& ctx, const std::string& path, RecordsFormat format) {
    LogReader reader;
    LogStatus status;
    if (!reader.Open(path, &status)) return FailStore(ctx, path, status);
    // The whole text is made before any of it is printed, so a log that
    // fails part-way prints nothing. Each JSON record goes into the text as
    // soon as it is made: a log too big for memory then runs out in the
    // text, where it can be told, not inside the JSON library's clean-up,
    // which would end the program.
    std::string out;
    try {
        AppendRecords(reader, format, out);
    } catch (const std::bad_alloc&) {
        return Fail(ctx, "cannot read " + path + ": " + DescribeLogStatus({LogError::OutOfMemory}));
    }
    if (!reader.status().ok()) return FailStore(ctx, path, reader.status());
    std::cout << out << std::flush;
}

// JSON numbers as the JSON library writes them (its shortest form, "null"
// for what is not finite), without a document per record.
char* WriteJsonNumber(char* out, double value) {
    if (!std::isfinite(value)) {
        for (const char ch : std::string_view("null")) *out++ = ch;
        return out;
    }
    return nlohmann::detail::to_chars(out, out + 64, value);
}

// Each record is written into a buffer of its own, then onto the text: the
// texts of a million records without a string per field.
void AppendRecords(LogReader& reader, RecordsFormat format, std::string& out) {
    if (format == RecordsFormat::Csv) out.append(kFilloraCsvHeader).append("\n");
    if (format == RecordsFormat::Json) out += '[';
    char line[kFilloraCsvRowRoom + 256];
    FillUpRecord r;
    for (std::uint64_t index = 0; reader.Next(r); ++index) {
        char* at = line;
        const auto put = [&at](std::string_view text) {
            for (const char ch : text) *at++ = ch;
        };
        switch (format) {
            case RecordsFormat::Json:
                // Keys in the order the fields stand in the record.
                put(index ? ",{\"index\":" : "{\"index\":");
                at = WritePadded(at, index, 1);
                put(",\"year\":");
                at = WritePadded(at, r.year, 1);
                put(",\"month\":");
                at = WritePadded(at, r.month, 1);
                put(",\"day\":");
                at = WritePadded(at, r.day, 1);
                put(",\"distanceUnit\":");
                at = WritePadded(at, r.distanceUnit, 1);
                put(",\"volumeUnit\":");
                at = WritePadded(at, r.volumeUnit, 1);
                put(",\"fullTank\":");
                at = WritePadded(at, r.fullTank, 1);
                put(IsMissedFillUp(r) ? ",\"missed\":true,\"odometer\":"
                                      : ",\"missed\":false,\"odometer\":");
                at = WriteJsonNumber(at, r.odometer);
                put(",\"fuelAmount\":");
                at = WriteJsonNumber(at, r.fuelAmount);
                *at++ = '}';
                break;
            case RecordsFormat::Csv:
                at = WriteFilloraCsvRow(at, r);
                *at++ = '\n';
                break;
            case RecordsFormat::Table:
                at = WritePadded(at, index, 1);
                *at++ = '\t';
                at = WriteStoredDate(at, r);
                *at++ = '\t';
                put(StoredDistanceUnitText(r.distanceUnit));
                *at++ = '\t';
                put(StoredVolumeUnitText(r.volumeUnit));
                put(r.fullTank ? "\tfull\t" : "\tpartial\t");
                at = WriteShortest(at, r.odometer);
                *at++ = '\t';
                at = WriteShortest(at, r.fuelAmount);
                // A column of its own only where it applies, so the lines of a
                // log without the flag read as they always did.
                if (IsMissedFillUp(r)) put("\tmissed");
                *at++ = '\n';
                break;
        }
        out.append(line, at);
    }
    if (format == RecordsFormat::Json) out += "]\n";
}

// A bad value is a usage error, refused by the parser before any log is touched.
CLI::Validator DateValidator() {
    return CLI::Validator(
        [](std::string& text) {
            FillUpRecord r;
            return ParseDate(text, r)
                       ? std::string()
                       : "bad date '" + text +
                             "': expected a real date YYYY-MM-DD in the years 1601-9999";
        },
        "YYYY-MM-DD");
}
// `what` names the amount in the message: "odometer", "fuel amount".
CLI::Validator AmountValidator(const std::string& what) {
    return CLI::Validator(
        [what](std::string& text) {
            return ParseAmount(text)
                       ? std::string()
                       : "bad " + what + " '" + text + "': expected a non-negative number";
        },
        "NUMBER");
}

void AddFillUpOptions(CLI::App* cmd, FillUpOptions& o) {
    cmd->add_option("--date", o.date, "date of the fill-up, YYYY-MM-DD")
        ->required()
        ->check(DateValidator());
    cmd->add_option("--odometer", o.odometer, "odometer reading (kilometres unless --miles)")
        ->required()
        ->check(AmountValidator("odometer"));
    cmd->add_option("--fuel", o.fuel, "fuel put in (litres unless a gallon option is given)")
        ->required()
        ->check(AmountValidator("fuel amount"));
    cmd->add_flag("--miles", o.miles, "the odometer reads miles");
    auto* us = cmd->add_flag("--us-gallons", o.usGallons, "the fuel is in US gallons");
    auto* uk = cmd->add_flag("--uk-gallons", o.ukGallons, "the fuel is in UK (imperial) gallons");
    us->excludes(uk);
    cmd->add_flag("--partial", o.partial, "the tank was not filled to full");
    cmd->add_flag("--missed", o.missed,
                  "fill-ups were missed before this one (its interval has no economy)");
    cmd->add_flag("--strict", o.strict,
                  "save nothing when a value looks mistyped (no fuel, an odometer out of line "
                  "with the dates, an economy far from the average); otherwise only warn");
}

std::string IsoDate(const FillUpRecord& r) {
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{r.year}, unsigned{r.month},
                  unsigned{r.day});
    return text;
}

std::string Distance(double value, std::uint8_t unit) {
    return FormatFixed(value, 1) + ' ' + std::string(DistanceUnitSymbol(unit));
}

// The odometer a candidate is compared with, in its own unit and, when the
// candidate's is another, in that one too.
std::string OtherOdometer(const FillUpRecord& candidate, const FillUpRecord& other) {
    std::string text = Distance(other.odometer, other.distanceUnit);
    if ((other.distanceUnit == 0) != (candidate.distanceUnit == 0)) {
        FillUpRecord converted = other;
        ConvertToDisplayUnits(converted, candidate.distanceUnit == 0 ? 0 : 1);
        text += " (" + Distance(converted.odometer, candidate.distanceUnit) + ")";
    }
    return text;
}

// What the entry dialog asks about, as a line for stderr.
std::string DoubtText(const FillUpRecord& candidate, const Doubt& doubt) {
    const std::string odometer = "odometer " + Distance(candidate.odometer, candidate.distanceUnit);
    switch (doubt.kind) {
        case DoubtKind::NoFuel:
            return "the fuel amount is 0";
        case DoubtKind::OdometerBelow:
            return odometer + " is below " + OtherOdometer(candidate, doubt.other) +
                   " of the fill-up of " + IsoDate(doubt.other) + ", an earlier date";
        case DoubtKind::OdometerAbove:
            return odometer + " is above " + OtherOdometer(candidate, doubt.other) +
                   " of the fill-up of " + IsoDate(doubt.other) + ", a later date";
        case DoubtKind::TripNegative:
            return odometer + " is below " + OtherOdometer(candidate, doubt.other) +
                   " of the fill-up before it (" + IsoDate(doubt.other) +
                   "): its trip would be negative";
        case DoubtKind::NextTripNegative:
            return odometer + " is above " + OtherOdometer(candidate, doubt.other) +
                   " of the fill-up after it (" + IsoDate(doubt.other) +
                   "): that fill-up's trip would be negative";
        case DoubtKind::EconomyTooLow:
            return "this fill-up's economy " + FormatFixed(doubt.economy, 2) +
                   " km/L is below a third of the log's average " + FormatFixed(doubt.average, 2) +
                   " km/L";
        case DoubtKind::EconomyTooHigh:
            return "this fill-up's economy " + FormatFixed(doubt.economy, 2) +
                   " km/L is above three times the log's average " + FormatFixed(doubt.average, 2) +
                   " km/L";
    }
    return {};
}

// Warns about values that look like a typo; true when the save may go ahead
// (always, unless --strict). A log that cannot be read is judged by the save.
bool AcceptDoubts(CliContext& ctx, const FillUpOptions& o, const FillUpRecord& record) {
    std::vector<FillUpRecord> log;
    if (!ReadAllRecords(o.log, log)) log.clear();
    const std::vector<Doubt> doubts = FindDoubts(log, o.edit ? o.index : -1, record);
    for (const Doubt& doubt : doubts)
        std::cerr << "fillora-cli: warning: " << DoubtText(record, doubt) << '\n';
    if (doubts.empty() || !o.strict) return true;
    Fail(ctx, o.log + ": not saved (--strict): the values look mistyped");
    return false;
}

void WriteFillUp(CliContext& ctx, const FillUpOptions& o) {
    const FillUpRecord record = BuildRecord(o);
    if (!AcceptDoubts(ctx, o, record)) return;
    LogStatus status;
    if (!o.edit) {
        if (!InsertRecord(o.log, -1, record, &status)) FailStore(ctx, o.log, status);
        return;
    }
    // -1 would mean "insert" to the store: an edit of it is out of range like any other.
    if (o.index < 0) status.error = LogError::InvalidArgument;
    // An edit replaces a record that is there when the log is rewritten, never
    // becoming an insertion because another command took the record away.
    else if (InsertRecord(o.log, o.index, record, &status, nullptr, MissingRecord::Fail))
        return;
    FailChange(ctx, o.log, o.index, status);
}

}  // namespace

void RegisterLogCommands(CLI::App& app, CliContext& ctx) {
    auto countPath = std::make_shared<std::string>();
    auto* count = app.add_subcommand("count", "print the number of complete records of a log");
    count->add_option("LOG", *countPath, "the .flra log")->required();
    count->callback([&ctx, countPath] {
        if (const auto n = CountOrFail(ctx, *countPath)) std::cout << *n << '\n';
    });

    struct RecordsOptions {
        std::string log;
        bool json = false;
        bool csv = false;
    };
    auto ro = std::make_shared<RecordsOptions>();
    auto* records = app.add_subcommand("records",
                                       "print the stored records in file order: index, date, "
                                       "distance unit, volume unit, full/partial, "
                                       "odometer, fuel, then \"missed\" where fill-ups were "
                                       "missed before (tab-separated)");
    records->add_option("LOG", ro->log, "the .flra log")->required();
    auto* json = records->add_flag("--json", ro->json,
                                   "print a JSON array of the raw stored fields instead");
    auto* csv = records->add_flag(
        "--csv", ro->csv,
        "print a lossless CSV table (date,odometer,distance_unit,fuel,volume_unit,full,missed) "
        "that `import --format fillora` reads back");
    json->excludes(csv);
    records->callback([&ctx, ro] {
        PrintRecords(ctx, ro->log,
                     ro->json  ? RecordsFormat::Json
                     : ro->csv ? RecordsFormat::Csv
                               : RecordsFormat::Table);
    });

    auto ao = std::make_shared<FillUpOptions>();
    auto* add = app.add_subcommand(
        "add", "add a fill-up, placed by its odometer (kilometres, litres, full by default)");
    add->add_option("LOG", ao->log, "the .flra log")->required();
    AddFillUpOptions(add, *ao);
    add->callback([&ctx, ao] { WriteFillUp(ctx, *ao); });

    auto eo = std::make_shared<FillUpOptions>();
    eo->edit = true;
    auto* edit = app.add_subcommand("edit", "replace record INDEX with the fill-up given");
    edit->add_option("LOG", eo->log, "the .flra log")->required();
    edit->add_option("INDEX", eo->index, "0-based index of the record to replace")->required();
    AddFillUpOptions(edit, *eo);
    edit->callback([&ctx, eo] { WriteFillUp(ctx, *eo); });

    auto repairPath = std::make_shared<std::string>();
    auto* repair = app.add_subcommand(
        "repair",
        "cut an incomplete record off the end of a log, keeping its bytes in LOG.tail "
        "(never over an existing file: LOG.tail.2 ...)");
    repair->add_option("LOG", *repairPath, "the .flra log")->required();
    repair->callback([&ctx, repairPath] { RepairLog(ctx, *repairPath); });

    struct DeleteOptions {
        std::string log;
        std::int64_t index = 0;
    };
    auto dopt = std::make_shared<DeleteOptions>();
    auto* del = app.add_subcommand("delete", "delete record INDEX");
    del->add_option("LOG", dopt->log, "the .flra log")->required();
    del->add_option("INDEX", dopt->index, "0-based index of the record to delete")->required();
    del->callback([&ctx, dopt] {
        LogStatus status;
        if (!DeleteRecord(dopt->log, dopt->index, &status, nullptr, MissingRecord::Fail))
            FailChange(ctx, dopt->log, dopt->index, status);
    });
}

}  // namespace fillora::cli
