// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the format readers: the rows they found, still as text, turned into
// fill-ups of their vehicles once the whole file is known (its dates are read
// with one pattern, chosen over all of them). Internal to src/import.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "import/csv_reader.h"
#include "import/import_file.h"
#include "import/import_values.h"
#include "stats/day_number.h"

namespace fillora::import_detail {

struct PendingRow {
    std::size_t line = 0;
    std::size_t vehicle = 0;
    std::string_view date;                  // the date's text, unless knownDate
    std::optional<CalendarDate> knownDate;  // a date the file gives as numbers
    std::string_view odometer, fuel;
    // Numbers the reader read itself (in its own notation, or added up from trips).
    std::optional<double> knownOdometer, knownFuel;
    std::uint8_t fullTank = 1;
    bool missed = false;
    std::optional<std::uint8_t> distanceUnit, volumeUnit;
    bool gallonsUnsaid = false;
    int tank = 0;
};

// A row of `vehicle` starting on `line`, its date, odometer and fuel as texts.
inline PendingRow Row(std::size_t line, std::size_t vehicle, std::string_view date,
                      std::string_view odometer, std::string_view fuel) {
    PendingRow r;
    r.line = line;
    r.vehicle = vehicle;
    r.date = date;
    r.odometer = odometer;
    r.fuel = fuel;
    return r;
}

class FileBuilder {
public:
    // With `streamDates` false every row waits for Finish to read its date
    // (ExpectDates does nothing).
    FileBuilder(ImportedFile& file, const ImportReadOptions& options, bool streamDates = true);
    // The index of the vehicle of that name, made on first use.
    std::size_t Vehicle(std::string_view name);
    void LeftOut(std::size_t vehicle, std::string_view what);
    // A row that cannot be read, with the file's texts it is about.
    void Problem(std::size_t line, RowFault fault, ImportField field,
                 std::initializer_list<std::string_view> values = {});
    // What stops the whole file.
    void Error(ImportFault fault, std::initializer_list<std::string_view> values = {});
    // Keeps the row: its numbers are read now and its fill-up waits in its
    // vehicle for its date, read when the file is known. The texts must stay
    // valid until Finish.
    void Add(const PendingRow& row);
    // Reads every row's date (with the user's --date-format, else the one of
    // `dateCandidates` that reads them best: DatePatternChoice) into the vehicles.
    void Finish(const std::vector<std::string>& dateCandidates);
    // The candidates Finish will be given, told before the rows: once a sample
    // of them has named the pattern, each row's date is read as it comes and
    // its fill-up kept at once, instead of waiting. Should that not give what
    // Finish would (a date the pattern does not read, two patterns that could
    // disagree), Finish keeps nothing and asks for the rows again
    // (rereadNeeded), to read them the way every row waits.
    void ExpectDates(const std::vector<std::string>& dateCandidates);
    bool rereadNeeded() const { return rereadNeeded_; }

    const ImportReadOptions& options() const { return options_; }
    ImportedFile& file() { return file_; }

    // Rows the file holds, expected: room for that many is made at once.
    void ExpectRows(std::size_t rows) { expectedRows_ = rows; }
    std::size_t expectedRows() const { return expectedRows_; }

    FileBuilder(const FileBuilder&) = delete;
    FileBuilder& operator=(const FileBuilder&) = delete;
    // Takes out of the vehicles the rows that no Finish has dated.
    ~FileBuilder() { Discard(); }

private:
    // A row whose fill-up waits at the end of its vehicle's fill-ups for its
    // date: where the date's text is, and its vehicle with two flags. 16 bytes.
    struct Pending {
        const char* date = nullptr;  // unless the row gave its date as numbers
        std::uint32_t dateLength = 0;
        std::uint32_t vehicle = 0;
    };
    static constexpr std::uint32_t kKnownDate = 1u << 31, kNumberProblem = 1u << 30,
                                   kVehicleBits = kNumberProblem - 1;
    void Discard();
    // The waiting rows' fill-ups given their dates (the kept ones when `kept`,
    // else `read`'s) or taken out with their problems, into `problems`;
    // returns how many of their dates read. `report`: say how far it is.
    template <typename ReadDate>
    std::size_t SettlePending(bool kept, const ReadDate& read, std::vector<RowProblem>& problems,
                              bool report);
    // The rows waiting so far are the sample: when its pattern reads each of
    // their dates, they are settled and the rows to come are read as they come.
    void StartStreaming();
    // A row read as it comes: its fill-up kept, or its problem noted for Finish.
    void AddStreamed(std::size_t vehicle, const ImportedFillUp& f, std::string_view date,
                     bool knownDate, std::optional<RowProblem> numberProblem);

    ImportedFile& file_;
    const ImportReadOptions& options_;
    std::unordered_map<std::string, std::size_t> vehicles_;
    std::vector<Pending> pending_;
    // Of each vehicle, where its waiting fill-ups start (npos: none wait).
    std::vector<std::size_t> firstPending_;
    std::size_t pendingVehicles_ = 0;  // vehicles with rows waiting
    std::size_t expectedRows_ = 0;
    // A number's problem, said only when the row's date reads (a row has one
    // problem, its first): the index of the row and the problem.
    std::vector<std::pair<std::size_t, RowProblem>> numberProblems_;
    enum class Dates : std::uint8_t {
        Waiting,    // every row waits for Finish
        Sampling,   // the rows wait until the sample is complete
        Streaming,  // each row's date is read as it comes
        Lost,       // a date the pattern does not read: the rows are read again
    };
    bool streamDates_ = true;
    Dates dates_ = Dates::Waiting;
    std::vector<std::string> streamCandidates_;
    std::unique_ptr<DateStream> stream_;
    std::size_t sampled_ = 0;                // dates of the sample not blank
    std::vector<RowProblem> laterProblems_;  // of the settled rows, said by Finish
    bool rereadNeeded_ = false;
    bool reserved_ = false;  // room for the expected rows made
};

// A row whose distance is the trip since the previous fill-up, not the
// odometer: `order` sorts the rows by when they were made (the file's order
// within one value).
struct TripRow {
    PendingRow row;
    double trip = 0;
    long long order = 0;
};
// Adds the rows with odometers counted from the user's --start-odometer, the
// reading at the first fill-up (whose own trip happened before it); without
// that option, an error that asks for it.
void AddTripRows(FileBuilder& builder, std::vector<TripRow> rows);

// A header row's columns by name, matched trimmed and without regard to case.
class HeaderColumns {
public:
    HeaderColumns(const CsvTable& table, std::size_t row);
    std::optional<std::size_t> Find(std::string_view name) const;
    std::size_t size() const { return names_.size(); }
    const std::string& Name(std::size_t column) const { return names_[column]; }
    // LeftOutKind of the column's name.
    std::string_view Kind(std::size_t column) const { return kinds_[column]; }
    // The columns whose kind is not "", in order.
    const std::vector<std::size_t>& KindColumns() const { return kindColumns_; }

private:
    std::vector<std::string> names_;  // lower case
    std::vector<std::string_view> kinds_;
    std::vector<std::size_t> kindColumns_;
};

// What a column of that header name holds that a log cannot keep ("prices",
// "notes", "tags", "stations", "locations", "payments"), or "" for nothing known.
std::string_view LeftOutKind(std::string_view headerName);
// Adds the kinds of the row's non-empty fields outside `used` to the vehicle.
void NoteLeftOut(FileBuilder& builder, std::size_t vehicle, const CsvTable& table, std::size_t row,
                 const HeaderColumns& header, const std::vector<std::optional<std::size_t>>& used);

// The date patterns of exports written in the user's locale.
inline const std::vector<std::string> kLocaleDates = {"M/d/yyyy", "d/M/yyyy", "dd.MM.yyyy",
                                                      "yyyy-MM-dd", "yyyy/MM/dd"};

std::string Lowercase(std::string_view text);
// A row with nothing but blanks, as spreadsheets leave at the end.
bool IsBlankRow(const CsvTable& table, std::size_t row);
// A CSV whose quoted text escapes with a backslash (\" and \\) rewritten
// with doubled quotes, as ReadCsv reads them.
std::string BackslashEscapesToCsv(std::string_view bytes);

// A yes/no flag as a file writes it: empty is no.
enum class FlagRead : std::uint8_t { No, Yes, Unreadable };
// The flag in `text` (ParseYesNo); a problem of the row where it cannot be read.
FlagRead ReadFlag(FileBuilder& builder, std::size_t line, ImportField field, std::string_view text);

// The flag columns of a table: whether the tank was filled, said by a column
// of full tanks or one of partial fills (neither: every row is full), and
// whether fill-ups were missed before the row.
struct FlagColumns {
    std::optional<std::size_t> full, partial, missed;
    ImportField fullField = ImportField::Full;
    ImportField partialField = ImportField::Partial;

    static FlagColumns Partial(std::optional<std::size_t> partial,
                               std::optional<std::size_t> missed = std::nullopt) {
        FlagColumns c;
        c.partial = partial;
        c.missed = missed;
        return c;
    }
    static FlagColumns Full(std::optional<std::size_t> full, ImportField field,
                            std::optional<std::size_t> missed = std::nullopt) {
        FlagColumns c;
        c.full = full;
        c.fullField = field;
        c.missed = missed;
        return c;
    }
};
// Reads the row's flags into `r` and keeps it; a row whose flag cannot be read
// is a problem and is not kept.
void AddWithFlags(FileBuilder& builder, PendingRow r, const CsvTable& table, std::size_t row,
                  const FlagColumns& columns);

// The readers, one per format.
void ReadFuelio(FileBuilder& builder, const CsvTable& table);
void ReadFuelly(FileBuilder& builder, const CsvTable& table);
void ReadFuellyApp(FileBuilder& builder, const CsvTable& table);
void ReadACar(FileBuilder& builder, const CsvTable& table);
void ReadDrivvo(FileBuilder& builder, const CsvTable& table);
void ReadLubeLogger(FileBuilder& builder, const CsvTable& table);
void ReadSimplyAuto(FileBuilder& builder, const CsvTable& table);
void ReadCarReport(FileBuilder& builder, const CsvTable& table);
void ReadFillUp(FileBuilder& builder, const CsvTable& table);
void ReadFillora(FileBuilder& builder, const CsvTable& table);
void ReadColumns(FileBuilder& builder, const CsvTable& table);
void ReadSpritmonitor(FileBuilder& builder, const CsvTable& table);
void ReadGasBuddy(FileBuilder& builder, const CsvTable& table);
void ReadKraftstoff(FileBuilder& builder, const CsvTable& table);
void ReadFuelLog(FileBuilder& builder, const CsvTable& table);
void ReadMotostat(FileBuilder& builder, const CsvTable& table);
void ReadRoadTrip(FileBuilder& builder, const CsvTable& table);
// My Cars writes XML, not CSV: this one reads the file's bytes.
void ReadMyCars(FileBuilder& builder, std::string_view bytes);

}  // namespace fillora::import_detail
