// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading and changing a log's extras file (extras_file.h) with the log's own
// safety: under the log's folder lock, the file beside the real log (a
// symlinked log's extras live beside its target), a regular file only (a
// symlink, FIFO or device there is refused, never opened blocking), a
// read-only one (0444) never replaced, every write to a temporary file synced
// and renamed into place. Reading never creates it; a change that leaves no
// row removes it.
//
// A rewrite of the log (log_store.h) re-keys the extras in the same locked
// operation. So that a kill at any step leaves every fill-up with its extras,
// the new rows first go to "NAME.flra.extras.next", which names the very log
// file (device, inode, size, time) they belong to; then the log is replaced;
// then the extras file; then the ".next" file goes. Whoever reads the extras
// while a ".next" file is there takes it if it names the log as it is, and the
// extras file otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "logdata/extras_file.h"
#include "logdata/extras_merge.h"
#include "logdata/fill_up_record.h"
#include "logdata/log_status.h"

namespace fillora {

inline constexpr std::string_view kExtrasNextSuffix = ".next";  // after the extras file's name
inline constexpr std::string_view kExtrasNextFirstWord = "fillora-extras-next";

// A log read whole with its extras, under one shared lock.
struct LogWithExtras {
    std::vector<FillUpRecord> records;
    bool hasExtrasFile = false;
    ExtrasTable table;
    ExtrasMatch match;  // rowOf has one entry per record

    // The extras of record `index`, or nullptr.
    const FillUpExtras* ExtrasOf(std::size_t index) const {
        const std::int32_t row = index < match.rowOf.size() ? match.rowOf[index] : -1;
        return row < 0 ? nullptr : &table.rows[static_cast<std::size_t>(row)].extras;
    }
};

// A log's records (`Record`: decoded, or their stored bytes) with what their
// extras say: the extras file kept as its bytes (ExtrasView), each row's
// price read, the other cells read when asked for.
template <typename Record>
struct PricedRecords {
    std::vector<Record> records;
    bool hasExtrasFile = false;
    ExtrasView extras;
    ExtrasMatch match;  // rowOf has one entry per record

    // The price of record `index`'s extras, or nullopt when it has none.
    std::optional<ExtrasPrice> PriceOf(std::size_t index) const {
        const std::int32_t row = RowOf(index);
        if (row < 0) return std::nullopt;
        return extras.Price(static_cast<std::size_t>(row));
    }
    // Every field of record `index`'s extras, or nullopt.
    std::optional<FillUpExtras> ExtrasOf(std::size_t index) const {
        const std::int32_t row = RowOf(index);
        if (row < 0) return std::nullopt;
        return extras.Extras(static_cast<std::size_t>(row));
    }

private:
    std::int32_t RowOf(std::size_t index) const {
        return index < match.rowOf.size() ? match.rowOf[index] : -1;
    }
};

// A log read whole with what its extras say, for showing it. Under one
// shared lock.
struct LogWithPrices : PricedRecords<FillUpRecord> {};

// The same for a view that holds the records already: their bytes, not decoded.
struct LogPrices : PricedRecords<RecordBytes> {
    // The stored volume of record `index`.
    double FuelOf(std::size_t index) const { return detail::GetF64(records[index].data() + 16); }
};

// Reads the log at `path` (LogReader's rules) and its extras. A log without
// an extras file reads as one without extras. False if the log cannot be read,
// or with ExtrasUnreadable / ExtrasUnsafe when its extras file cannot (the
// records are read all the same).
bool ReadLogWithExtras(const std::string& path, LogWithExtras& out, LogStatus* status = nullptr);
// The same, as a LogWithPrices: what the figures and the list read.
bool ReadLogWithPrices(const std::string& path, LogWithPrices& out, LogStatus* status = nullptr);
// The same without decoding the records, for the list's totals and the count
// of rows that match no fill-up.
bool ReadLogPrices(const std::string& path, LogPrices& out, LogStatus* status = nullptr);

// Whether the log at `path` has an extras file (or a ".next" one) beside it:
// a cheap look, for commands that read extras only where there are some.
bool LogHasExtrasFile(const std::string& path);

// Sets the extras of record `index`, which must still hold exactly *expected
// (else RecordChanged), leaving the log itself untouched; empty extras take
// the record's row out. Under the exclusive lock.
bool SetRecordExtras(const std::string& path, std::int64_t index, const FillUpRecord& expected,
                     const FillUpExtras& extras, LogStatus* status = nullptr);

// Removes the rows that match no record of the log; `dropped` receives how many.
bool DropOrphanExtras(const std::string& path, std::uint64_t* dropped = nullptr,
                      LogStatus* status = nullptr);

// Lays the extras that come with `batch` (one entry per record) under those
// of the fill-ups the log holds already (FindPresentRecords' rule), as a
// re-import does (FillExtras): what they lack is filled in, what they hold
// stays. The log itself is left untouched; the extras file is written only
// when something is added. Under the exclusive lock.
bool FillPresentExtras(const std::string& path, const std::vector<FillUpRecord>& batch,
                       const std::vector<FillUpExtras>& extras, ExtrasFillCounts* counts = nullptr,
                       LogStatus* status = nullptr);
bool FillPresentExtras(const std::string& path, const std::vector<FillUpRecord>& batch,
                       const ExtrasList& extras, ExtrasFillCounts* counts = nullptr,
                       LogStatus* status = nullptr);

// The name an extras file left by a log of the same name (a log deleted by
// hand) is kept under when a new log takes that name: "<log>.extras.old" for
// the first attempt, "<log>.extras.old.N" for attempt N.
std::string StaleExtrasName(const std::string& logName, int attempt);

namespace detail {

// Moves an extras file (and a ".next" one) beside the log name `logName`,
// which does not exist, out of the way under StaleExtrasName (the first name
// free for both), so that a new log of that name starts without the rows of
// the one that was deleted, and the user keeps them. Run under the folder's
// exclusive lock, before the new log appears. `movedTo` receives the name the
// extras file now has, "" when there was none. False with errno set when
// something is there and cannot be moved: the new log must then not be made.
bool SetAsideStaleExtras(int folder, const std::string& logName, std::string* movedTo);

// The extras of a log CreateLogWithRecords makes (log_store.cpp), written
// from their list before the log takes its name and placed as a rewrite's
// are: the ".next" file naming the new log, then the log, then the extras
// file, then the ".next" file goes. Run under the folder's exclusive lock.
class NewLogExtras {
public:
    NewLogExtras() = default;
    NewLogExtras(const NewLogExtras&) = delete;
    NewLogExtras& operator=(const NewLogExtras&) = delete;
    // Removes what it wrote and has not placed, and a ".next" file placed for
    // a log that never took its name.
    ~NewLogExtras();

    // Writes to temporary files in `folder`, each synced: the ".next" file
    // naming `logSt` (the finished temporary log) and the extras file's
    // content, for the records `log` as stored, record j having entry
    // `entryOf[j]` of `list` (WriteNewLogExtras). False with the reason. No
    // file is made when no record has extras: rows() is then 0.
    bool Write(int folder, const std::string& logName, const struct stat& logSt,
               std::span<const FillUpRecord> log, const ExtrasList& list,
               std::span<const std::uint32_t> entryOf, LogStatus* status);
    std::uint64_t rows() const { return rows_; }
    // Once a log (the new one, still empty) has the log's name: the ".next"
    // file takes its own, on the disk before the new log replaces the empty one.
    bool PlaceNext(LogStatus* status);
    // After the new log took its name: the extras file takes its own and the
    // ".next" file goes (a failure here leaves the ".next" file, which serves).
    // The folder is not synced here.
    void Finish();

private:
    int folder_ = -1;
    std::string name_, nextName_;
    std::string nextTemp_, mainTemp_;  // the temporary files, until placed
    bool nextPlaced_ = false;
    bool logPlaced_ = false;
    std::uint64_t rows_ = 0;
};

// A record the log holds already, and what the file brings for it.
struct PresentExtras {
    std::uint64_t storedIndex = 0;  // in the log before the rewrite
    const ExtrasList* list = nullptr;
    std::size_t entry = 0;  // of `list`
};

// The extras side of one rewrite of an open, exclusively locked log
// (log_store.cpp). Begin sets aside the extras of a log that holds no record
// (SetAsideStaleExtras) and reads the extras as they stand, as the file's
// bytes (no string per cell); Prepare, once the new log is whole on the disk
// and before it replaces the old one, writes the ".next" file; Finish, after
// the replacement, puts the extras file in place.
class ExtrasRewrite {
public:
    // What the rewrite does to the records, so the rows can follow them.
    enum class Kind { Insert, Replace, Remove, Merge };
    struct Change {
        Kind kind = Kind::Insert;
        std::int64_t index = -1;         // Replace: the record taken out; Remove: the first one
        std::uint64_t removedCount = 0;  // Remove: how many whole records go
        bool aligned = true;             // Remove: the cut is of whole records
        const FillUpExtras* extras = nullptr;  // Insert, Replace: the new record's (or keep/none)
        // Merge: the batch's extras, one entry per record (read in the order
        // of mergeOrder), and whether any of them has extras.
        const ExtrasList* mergeExtras = nullptr;
        bool mergeAddsExtras = false;
        // Merge: the fill-ups left out as present whose file extras fill in
        // the log's (filled in by the time the new log is written), and what
        // that did.
        const std::vector<PresentExtras>* presentExtras = nullptr;
        ExtrasFillCounts* filled = nullptr;
        // Merge: which entry of `mergeExtras` each new record has, in the
        // order they go in (filled in by the time the new log is written;
        // none: the entries are in that order already).
        const std::vector<std::size_t>* mergeOrder = nullptr;
    };

    // False (with the reason) when the extras file exists but cannot be
    // rewritten: the rewrite must not go on. `involved()` then says whether
    // the rewrite has extras to care for at all.
    bool Begin(int folder, const std::string& logName, int logFd, const struct stat& logSt,
               const Change& change, LogStatus* status);
    bool involved() const { return involved_; }
    // `newLogName` is the finished temporary log in the folder, `newSt` its stat.
    bool Prepare(int oldLogFd, std::uint64_t oldSize, const std::string& newLogName,
                 const struct stat& newSt, LogStatus* status);
    // After the new log took its place (a failure here leaves the ".next" file,
    // which then holds the right rows).
    void Finish();
    // The rewrite failed before the replacement: the ".next" file goes again.
    void Abandon();

private:
    int folder_ = -1;
    std::string name_;      // the extras file's name in the folder
    std::string nextName_;  // the ".next" file's
    bool involved_ = false;
    bool present_ = false;  // an extras file is there now
    bool nextPlaced_ = false;
    mode_t mode_ = 0600;
    Change change_;
    // The rows as they stand, read from the file's bytes, and their match to
    // the log's records.
    ExtrasViewRows rows_;
    ExtrasMatch match_;
    // What Prepare wrote to the ".next" file: how many rows (none: the
    // extras file goes) and how many bytes of them, after its first line.
    static constexpr std::size_t kWriteChunk = std::size_t{1} << 20;
    std::uint64_t newRows_ = 0;
    std::uint64_t newBytes_ = 0;
    std::size_t identitySize_ = 0;
};

}  // namespace detail

}  // namespace fillora
