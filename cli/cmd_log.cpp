// SPDX-License-Identifier: GPL-3.0-or-later
//
// count, records, add, edit, delete: the log's records from the command line.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "import/fillora_csv.h"
#include "logdata/extras_store.h"
#include "logdata/log_reader.h"
#include "logdata/log_store.h"
#include "logdata/money.h"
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
    // The extras; unset options leave an edited record's as they were.
    std::optional<std::string> total, unitPrice, currency, fuelType, station, note;
    bool clearExtras = false;
    bool GivesExtras() const {
        return total || unitPrice || currency || fuelType || station || note || clearExtras;
    }
};

// What a CheckExtras problem means, for a usage message.
std::string ExtrasProblemText(ExtrasProblem problem, const FillUpExtras& e) {
    switch (problem) {
        case ExtrasProblem::None:
            return {};
        case ExtrasProblem::BadTotal:
            return "bad total '" + e.total + "': expected a non-negative number like 45.50";
        case ExtrasProblem::BadUnitPrice:
            return "bad unit price '" + e.unitPrice +
                   "': expected a non-negative number like 1.499";
        case ExtrasProblem::TooManyDecimals:
            return "total '" + e.total + "' has more decimals than " +
                   (e.currency.empty() ? std::string("an amount without a currency") : e.currency) +
                   " has (" + std::to_string(AmountDecimals(e.currency)) + ")";
        case ExtrasProblem::UnknownCurrency:
            return "unknown currency '" + e.currency +
                   "': expected an ISO 4217 code in capitals, like EUR, USD or KRW";
        case ExtrasProblem::LineBreak:
            return "the fuel type, station and note are one line each, without tabs or control "
                   "characters";
        case ExtrasProblem::BadEntered:
            return "no amount given";
    }
    return {};
}

// The extras an add or edit writes: `old` (the edited record's) with the
// options given laid over it. A new total replaces an old unit price and the
// other way round, so the one not typed is always derived from the one that was.
FillUpExtras BuildExtras(const FillUpOptions& o, FillUpExtras old,
                         const std::string& defaultCurrency) {
    FillUpExtras e = o.clearExtras ? FillUpExtras{} : std::move(old);
    if (o.total && o.unitPrice) {
        e.total = *o.total;
        e.unitPrice = *o.unitPrice;
        e.entered = e.total.empty() ? (e.unitPrice.empty() ? "" : "unit_price") : "total";
    } else if (o.total) {
        e.total = *o.total;
        e.unitPrice.clear();
        e.entered = e.total.empty() ? "" : "total";
    } else if (o.unitPrice) {
        e.unitPrice = *o.unitPrice;
        e.total.clear();
        e.entered = e.unitPrice.empty() ? "" : "unit_price";
    }
    if (o.currency) e.currency = *o.currency;
    if (o.fuelType) e.fuel = *o.fuelType;
    if (o.station) e.station = *o.station;
    if (o.note) e.note = *o.note;
    // An amount in no currency takes the Currency setting's, as the dialog's list does.
    if (e.currency.empty() && !o.currency && (!e.total.empty() || !e.unitPrice.empty()))
        e.currency = defaultCurrency;
    return e;
}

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
// Names, once per change, a file under the deletion copy's name that is not
// ours: it was left alone, and the change went on without a copy.
void NoteForeignDeletionCopy(const std::string& log) {
    if (HoldsForeignDeletionCopy(log))
        std::cerr << "fillora-cli: note: " << kDeletionCopyName << " beside " << log
                  << " is not a deletion copy of yours; it was left alone\n";
}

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

// The columns `records --csv` appends to the lossless table, empty where a
// record has no extras.
constexpr std::string_view kExtrasCsvColumns =
    ",total,unit_price,entered,currency,fuel_type,station,note";

// JSON numbers as the JSON library writes them (its shortest form, "null"
// for what is not finite), without a document per record; the library
// itself writes the few the fast writer leaves to it.
char* WriteJsonNumber(char* out, double value) {
    if (char* end = WriteJsonNumberText(out, value)) return end;
    if (!std::isfinite(value)) {
        std::memcpy(out, "null", 4);
        return out + 4;
    }
    return nlohmann::detail::to_chars(out, out + 64, value);
}

// One CSV cell, quoted when it must be.
void PutCsvCell(Out& out, std::string_view cell) {
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
        out << "," << cell;
        return;
    }
    std::string quoted = ",\"";
    for (const char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    out << quoted << "\"";
}

// A table cell of outside text: tabs and line breaks would split the line.
std::string TableCell(std::string_view text) {
    std::string cell(text);
    for (char& c : cell)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return TerminalText(cell);
}

char* Put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The units' names, without a string of their own for the usual ones.
char* PutDistanceUnit(char* at, std::uint8_t unit) {
    if (unit <= 1) return Put(at, unit == 0 ? std::string_view("km") : std::string_view("mi"));
    return Put(at, StoredDistanceUnitText(unit));
}
char* PutVolumeUnit(char* at, std::uint8_t unit) {
    switch (unit) {
        case 0:
            return Put(at, "L");
        case 1:
            return Put(at, "USgal");
        case 2:
            return Put(at, "UKgal");
        default:
            return Put(at, StoredVolumeUnitText(unit));
    }
}

// A record's index as text, counted up digit by digit from "0" rather than
// written anew for every record.
class IndexText {
public:
    char* Put(char* at) const {
        std::memcpy(at, digits_, sizeof digits_);
        return at + length_;
    }
    void Next() {
        for (std::size_t i = length_; i-- > 0;) {
            if (digits_[i] != '9') {
                ++digits_[i];
                return;
            }
            digits_[i] = '0';
        }
        // Every digit was a nine: one digit more, "10...0".
        digits_[0] = '1';
        digits_[length_++] = '0';
    }

private:
    char digits_[24] = {'0'};  // 2^64 has twenty digits
    std::size_t length_ = 1;
};

// The record's own fields of records --json, as the JSON library would
// write its object, without its closing brace.
char* WriteJsonRecord(char* at, const IndexText& index, const FillUpRecord& r) {
    // Keys in the order the fields stand in the record.
    at = Put(at, "{\"index\":");
    at = index.Put(at);
    at = Put(at, ",\"year\":");
    at = WriteSmallNumber(at, r.year);
    at = Put(at, ",\"month\":");
    at = WriteSmallNumber(at, r.month);
    at = Put(at, ",\"day\":");
    at = WriteSmallNumber(at, r.day);
    at = Put(at, ",\"distanceUnit\":");
    at = WriteSmallNumber(at, r.distanceUnit);
    at = Put(at, ",\"volumeUnit\":");
    at = WriteSmallNumber(at, r.volumeUnit);
    at = Put(at, ",\"fullTank\":");
    at = WriteSmallNumber(at, r.fullTank);
    at = Put(at, IsMissedFillUp(r) ? ",\"missed\":true,\"odometer\":"
                                   : ",\"missed\":false,\"odometer\":");
    at = WriteJsonNumber(at, r.odometer);
    at = Put(at, ",\"fuelAmount\":");
    return WriteJsonNumber(at, r.fuelAmount);
}

// Calls put(name, value) for each field `e` holds, in the extras file's order,
// named as `records` names them: in its table (snake case) or in JSON.
template <class Put>
void ForEachExtrasField(const FillUpExtras& e, bool json, Put&& put) {
    static constexpr std::pair<const char*, const char*> kNames[] = {
        {"total", "total"},       {"unit_price", "unitPrice"}, {"entered", "entered"},
        {"currency", "currency"}, {"fuel_type", "fuelType"},   {"station", "station"},
        {"note", "note"}};
    const std::string* values[] = {&e.total, &e.unitPrice, &e.entered, &e.currency,
                                   &e.fuel,  &e.station,   &e.note};
    for (std::size_t i = 0; i < std::size(values); ++i)
        if (!values[i]->empty()) put(json ? kNames[i].second : kNames[i].first, *values[i]);
}

// Room for one record's own fields in any of the formats.
constexpr std::size_t kRecordRoom = kFilloraCsvRowRoom + 256;

// One record as `format` prints it: its own fields written in place, the
// extras `e` (or nullptr), outside text, through the JSON library and the
// cell rules. The CSV always has the extras' columns.
void PutRecord(Out& out, RecordsFormat format, const IndexText& index, bool first,
               const FillUpRecord& r, const FillUpExtras* e) {
    char* at = out.Room(kRecordRoom);
    switch (format) {
        case RecordsFormat::Json: {
            if (!first) *at++ = ',';
            at = WriteJsonRecord(at, index, r);
            if (!e) {
                *at++ = '}';
                out.Wrote(at);
                return;
            }
            out.Wrote(at);
            // The extras as stored, only on the records that have them.
            nlohmann::ordered_json extras = nlohmann::ordered_json::object();
            ForEachExtrasField(*e, true, [&](const char* name, const std::string& value) {
                extras[name] = value;
            });
            // The object's members after the record's own: "{...}" without its brace.
            const std::string members =
                extras.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            if (members.size() > 2)
                out << "," << std::string_view(members).substr(1, members.size() - 2);
            out << "}";
            return;
        }
        case RecordsFormat::Csv:
            at = WriteFilloraCsvRow(at, r);
            if (!e) {
                out.Wrote(Put(at, ",,,,,,,\n"));
                return;
            }
            out.Wrote(at);
            for (const std::string* cell : {&e->total, &e->unitPrice, &e->entered, &e->currency,
                                            &e->fuel, &e->station, &e->note})
                PutCsvCell(out, *cell);
            out << "\n";
            return;
        case RecordsFormat::Table:
            at = index.Put(at);
            *at++ = '\t';
            at = WriteStoredDate(at, r);
            *at++ = '\t';
            at = PutDistanceUnit(at, r.distanceUnit);
            *at++ = '\t';
            at = PutVolumeUnit(at, r.volumeUnit);
            at = Put(at, r.fullTank ? "\tfull\t" : "\tpartial\t");
            at = WriteShortest(at, r.odometer);
            *at++ = '\t';
            at = WriteShortest(at, r.fuelAmount);
            // A column of its own only where it applies, so the lines of a
            // log without the flag read as they always did.
            if (IsMissedFillUp(r)) at = Put(at, "\tmissed");
            if (!e) {
                *at++ = '\n';
                out.Wrote(at);
                return;
            }
            out.Wrote(at);
            // The extras likewise, each named: "total=45.00".
            ForEachExtrasField(*e, false, [&](const char* name, const std::string& value) {
                out << "\t" << name << "=" << TableCell(value);
            });
            out << "\n";
            return;
    }
}

// The lines of `records`, one record after another, between the format's
// head and tail.
class RecordLines {
public:
    explicit RecordLines(RecordsFormat format) : format_(format) {
        if (format == RecordsFormat::Csv) out_ << kFilloraCsvHeader << kExtrasCsvColumns << "\n";
        if (format == RecordsFormat::Json) out_ << "[";
    }
    void Add(const FillUpRecord& r, const FillUpExtras* e) {
        PutRecord(out_, format_, index_, first_, r, e);
        index_.Next();
        first_ = false;
    }
    void Finish() {
        if (format_ == RecordsFormat::Json) out_ << "]\n";
    }

private:
    Out out_;
    RecordsFormat format_;
    IndexText index_;
    bool first_ = true;
};

void PrintRecords(CliContext& ctx, const std::string& path, RecordsFormat format) {
    // Nothing is printed before the whole log has been read, so a log that
    // fails part-way prints nothing; the text then goes out as it is made,
    // a million records' text never standing in memory.
    LogStatus status;
    try {
        if (LogHasExtrasFile(path)) {
            // Records and extras read together under one lock.
            LogWithExtras log;
            if (!ReadLogWithExtras(path, log, &status)) return FailStore(ctx, path, status);
            if (!log.match.orphans.empty())
                std::cerr << "fillora-cli: note: the prices of " << log.match.orphans.size()
                          << " fill-ups no longer match a fill-up: they were changed by another "
                             "program (fillora-cli extras LOG --orphans)\n";
            RecordLines lines(format);
            for (std::size_t i = 0; i < log.records.size(); ++i)
                lines.Add(log.records[i], log.ExtrasOf(i));
            lines.Finish();
            return;
        }
        // Without extras the log is read twice from the one open file, under
        // one lock, rather than held: the first time only to see that every
        // read succeeds, the second time to print.
        LogReader reader;
        if (!reader.Open(path, &status)) return FailStore(ctx, path, status);
        while (!reader.NextStored(SIZE_MAX).empty()) {
        }
        if (!reader.status().ok() || !reader.Rewind()) return FailStore(ctx, path, reader.status());
        RecordLines lines(format);
        for (std::span<const std::uint8_t> block; !(block = reader.NextStored(SIZE_MAX)).empty();)
            for (std::size_t at = 0; at < block.size(); at += kRecordSize)
                lines.Add(DecodeRecord(block.data() + at), nullptr);
        lines.Finish();
        // Only a disk that fails between two reads of the same bytes stops here.
        if (!reader.status().ok()) return FailStore(ctx, path, reader.status());
    } catch (const std::bad_alloc&) {
        return Fail(ctx, "cannot read " + path + ": " + DescribeLogStatus({LogError::OutOfMemory}));
    }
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
    cmd->add_option("--total", o.total,
                    "what was paid, in C notation (45.50); \"\" for none; the unit price is "
                    "then derived");
    cmd->add_option("--unit-price", o.unitPrice,
                    "price per litre or gallon of the fill-up's own unit (1.499); \"\" for none");
    cmd->add_option("--currency", o.currency,
                    "ISO 4217 code of the amounts (EUR, USD, KRW); default the Currency setting");
    cmd->add_option("--fuel-type", o.fuelType, "fuel type or grade (free text)");
    cmd->add_option("--station", o.station, "where it was bought (free text)");
    cmd->add_option("--note", o.note, "a note, one line");
    cmd->add_flag("--clear-extras", o.clearExtras,
                  "drop the record's price, currency, fuel type, station and note first");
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

// What the entry dialog asks about, as a line for stderr.
std::string DoubtText(const FillUpRecord& candidate, const Doubt& doubt) {
    const std::string odometer = "odometer " + DoubtOdometerText(candidate);
    switch (doubt.kind) {
        case DoubtKind::NoFuel:
            return "the fuel amount is 0";
        case DoubtKind::OdometerBelow:
            return odometer + " is below " + ComparedOdometerText(candidate, doubt.other) +
                   " of the fill-up of " + IsoDate(doubt.other) + ", an earlier date";
        case DoubtKind::OdometerAbove:
            return odometer + " is above " + ComparedOdometerText(candidate, doubt.other) +
                   " of the fill-up of " + IsoDate(doubt.other) + ", a later date";
        case DoubtKind::TripNegative:
            return odometer + " is below " + ComparedOdometerText(candidate, doubt.other) +
                   " of the fill-up before it (" + IsoDate(doubt.other) +
                   "): its trip would be negative";
        case DoubtKind::NextTripNegative:
            return odometer + " is above " + ComparedOdometerText(candidate, doubt.other) +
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
    // The log is read once for this and not held: the save reads it again.
    const std::vector<Doubt> doubts = FindDoubtsInLog(o.log, o.edit ? o.index : -1, record);
    for (const Doubt& doubt : doubts)
        std::cerr << "fillora-cli: warning: " << DoubtText(record, doubt) << '\n';
    if (doubts.empty() || !o.strict) return true;
    Fail(ctx, o.log + ": not saved (--strict): the values look mistyped");
    return false;
}

void WriteFillUp(CliContext& ctx, const FillUpOptions& o) {
    const FillUpRecord record = BuildRecord(o);
    LogStatus status;
    // The extras an edit starts from are the record's own, read with the record
    // it replaces: the store then checks that record is still there, unchanged.
    std::optional<FillUpRecord> replaced;
    FillUpExtras old;
    if (o.edit && o.index >= 0 && o.GivesExtras()) {
        // The extras kept as the file's bytes, the record's row read out of them.
        LogWithPrices current;
        if (!ReadLogWithPrices(o.log, current, &status)) return FailStore(ctx, o.log, status);
        if (static_cast<std::uint64_t>(o.index) < current.records.size()) {
            replaced = current.records[static_cast<std::size_t>(o.index)];
            if (std::optional<FillUpExtras> e = current.ExtrasOf(static_cast<std::size_t>(o.index)))
                old = std::move(*e);
        }
    }
    std::optional<FillUpExtras> extras;
    if (o.GivesExtras()) {
        extras = BuildExtras(o, old, NewAmountCurrency(LoadExistingSettings().currency));
        const ExtrasProblem problem = CheckExtras(*extras);
        if (problem != ExtrasProblem::None) return Fail(ctx, ExtrasProblemText(problem, *extras));
    }
    if (!AcceptDoubts(ctx, o, record)) return;
    const FillUpExtras* given = extras ? &*extras : nullptr;
    if (!o.edit) {
        if (!InsertRecord(o.log, -1, record, &status, nullptr, MissingRecord::Ignore, given))
            FailStore(ctx, o.log, status);
        return;
    }
    // -1 would mean "insert" to the store: an edit of it is out of range like any other.
    if (o.index < 0) status.error = LogError::InvalidArgument;
    // An edit replaces a record that is there when the log is rewritten, never
    // becoming an insertion because another command took the record away.
    else if (InsertRecord(o.log, o.index, record, &status, replaced ? &*replaced : nullptr,
                          MissingRecord::Fail, given))
        return NoteForeignDeletionCopy(o.log);
    FailChange(ctx, o.log, o.index, status);
}

}  // namespace

// extras LOG: what the extras file holds; --orphans lists the rows that match
// no fill-up any more, --drop-orphans removes them.
void RunExtras(CliContext& ctx, const std::string& path, bool orphans, bool drop) {
    LogStatus status;
    if (drop) {
        std::uint64_t dropped = 0;
        if (!DropOrphanExtras(path, &dropped, &status)) return FailStore(ctx, path, status);
        std::cout << "dropped " << dropped << " orphaned rows\n";
        return;
    }
    LogWithExtras log;
    if (!ReadLogWithExtras(path, log, &status)) return FailStore(ctx, path, status);
    if (!orphans) {
        std::uint64_t matched = 0;
        for (const std::int32_t r : log.match.rowOf) matched += r >= 0;
        std::cout << matched << " fill-ups with extras, " << log.match.orphans.size()
                  << " orphaned rows\n";
        return;
    }
    // One line per orphan: its key, then its fields as `records` names them.
    for (const std::uint32_t r : log.match.orphans) {
        const ExtrasRow& row = log.table.rows[r];
        std::string line =
            row.keyValid ? RecordHex(row.key.bytes) + '\t' + std::to_string(row.key.occurrence)
                         : TableCell(row.recordCell) + '\t' + TableCell(row.occurrenceCell);
        const FillUpExtras& e = row.extras;
        ForEachExtrasField(e, false, [&](const char* name, const std::string& value) {
            line += std::string("\t") + name + "=" + TableCell(value);
        });
        std::cout << line << '\n';
    }
}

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
                                       "missed before, then the price, currency, fuel type, "
                                       "station and note where a record has them as "
                                       "name=value (tab-separated)");
    records->add_option("LOG", ro->log, "the .flra log")->required();
    auto* json = records->add_flag("--json", ro->json,
                                   "print a JSON array of the raw stored fields instead");
    auto* csv = records->add_flag(
        "--csv", ro->csv,
        "print a lossless CSV table (date,odometer,distance_unit,fuel,volume_unit,full,missed, "
        "then total,unit_price,entered,currency,fuel_type,station,note) that `import --format "
        "fillora` reads back");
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

    struct ExtrasOptions {
        std::string log;
        bool orphans = false;
        bool drop = false;
    };
    auto xo = std::make_shared<ExtrasOptions>();
    auto* extrasCmd = app.add_subcommand(
        "extras",
        "count the fill-ups of LOG that have a price, currency, fuel type, station or note "
        "(kept in LOG.extras) and the rows that match no fill-up any more");
    extrasCmd->add_option("LOG", xo->log, "the .flra log")->required();
    auto* orphansFlag = extrasCmd->add_flag(
        "--orphans", xo->orphans,
        "list the rows that match no fill-up (their fill-up was changed by another program)");
    auto* dropFlag =
        extrasCmd->add_flag("--drop-orphans", xo->drop, "remove the rows that match no fill-up");
    orphansFlag->excludes(dropFlag);
    extrasCmd->callback([&ctx, xo] { RunExtras(ctx, xo->log, xo->orphans, xo->drop); });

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
        else
            NoteForeignDeletionCopy(dopt->log);
    });
}

}  // namespace fillora::cli
