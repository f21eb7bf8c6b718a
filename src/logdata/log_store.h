// SPDX-License-Identifier: GPL-3.0-or-later
//
// The operations on a log file's bytes: count, read, and rewrite it whole.
//
// Every operation opens, works and closes within the one call and keeps no state;
// each opens the log through the one routine of open_log.h, so none of them
// creates a log, follows a link it should not, or waits on a FIFO.
// A change never edits the log in place: the new content is written in full to a
// temporary file in the log's folder, flushed to the disk, checked, given the old
// log's permissions and renamed over the log, so that a failure or a crash at any
// point leaves exactly the old log or the new one. A symlinked log is replaced at
// its target when that is a .flra log of the user's own; a read-only log is
// refused. Temporary files that killed rewrites left are swept by the next
// rewrite in the folder (temp_files.h). While an operation runs it holds an
// advisory lock on the folder's private lock file kLockFileName (which, unlike
// the log file, outlives the rename): shared for reading, exclusive for
// rewriting; a writer that finds the log busy waits a bounded time and then
// fails with LogError::InUse. A folder the user may not write is read without
// a lock and never written.
//
// Each operation takes an optional LogStatus that receives the reason of a failure.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logdata/extras_file.h"
#include "logdata/extras_merge.h"
#include "logdata/fill_up_record.h"
#include "logdata/log_status.h"

namespace fillora {

// The fixed name of the copy of the earlier log a deletion keeps in the log's
// folder while it runs: the old log's own file by a second name where the file
// system has hard links (a rewrite never writes into that file), else a copy
// written beside it. While a copy of ours has the name, every deletion (and
// with it every replacement) in that folder fails: PendingDeletionCopy, or
// LeftoverDeletionCopy when the log is already what a finished rewrite made of
// the copy. Anything else under that name (a symlink, another user's file, a
// second name of some other file) is not ours: it blocks nothing, is never
// written through, and the deletion then makes no copy.
inline constexpr const char* kDeletionCopyName = "_VantroStcLibTemp.libt";
// The private file in a log's folder whose lock every operation on the
// folder's logs takes (shared to read, exclusive to rewrite). Made 0600 by the
// first operation that needs it and left there; never a log.
inline constexpr const char* kLockFileName = ".fillora.lock";
// Rewrites write their new content (and a deletion a written copy, before the
// copy takes its fixed name) to "<folder>/FLR" + six unique letters or digits.
inline constexpr const char* kInsertionTempPrefix = "FLR";

// The extension that makes a file a log, as new logs are named and the file type is registered.
inline constexpr std::string_view kLogExtension = ".flra";

// True if `path` ends in kLogExtension, compared without regard to case.
bool HasLogExtension(const std::string& path);

// What a replacement or deletion does when its index names no whole record.
enum class MissingRecord {
    Ignore,  // nothing is taken out: a deletion changes nothing, a replacement only inserts
    Fail,    // nothing is written and the call fails with LogError::NoSuchRecord
};

// The number of complete records of an existing ".flra" log. 0 on any failure
// (wrong extension, missing, not a regular file, unreadable, longer than 259
// units); nothing is ever created.
std::uint64_t CountRecords(const std::string& path, LogStatus* status = nullptr);

// Reads record `index` of an existing ".flra" log. False unless all 24 bytes
// were read; `record` is then left as it was.
bool ReadRecord(const std::string& path, std::int64_t index, FillUpRecord& record,
                LogStatus* status = nullptr);

// Puts `record` before the first record whose odometer is greater (after any
// equal ones) and writes a zero header. With replaceIndex >= 0 the record at that
// index is taken out in the same rewrite (an index past the end takes nothing out),
// under the deletion's "_VantroStcLibTemp.libt" rule. True if the log was
// rewritten; on failure the log is unchanged and no temporary file is left.
// With `expected` (only together with replaceIndex >= 0) the record at that index
// must still hold exactly the bytes of *expected while the rewrite holds the
// exclusive lock, else nothing is written and the call fails with
// LogError::RecordChanged (also when the index no longer names a whole record).
// With MissingRecord::Fail an index past the end at the time of the rewrite
// fails instead of turning the replacement into an insertion.
//
// The log's extras (extras_store.h) follow its records in the same rewrite:
// a replaced record's row moves to the new record unless `extras` is given,
// which then becomes the new record's (empty extras: none).
bool InsertRecord(const std::string& path, std::int64_t replaceIndex, const FillUpRecord& record,
                  LogStatus* status = nullptr, const FillUpRecord* expected = nullptr,
                  MissingRecord missing = MissingRecord::Ignore,
                  const FillUpExtras* extras = nullptr);

// Where a new record goes among the stored ones: before the first stored record
// whose odometer is greater than the new one's, so after every equal one. The
// odometers compare as stored, each in its own unit; a new record with a NaN
// odometer goes last, and a stored NaN never has a new record placed before it.
// InsertRecord and InsertRecords place records by this rule, and the
// plausibility check judges a record where it will stand.
inline bool GoesBefore(double storedOdometer, double newOdometer) {
    return storedOdometer > newOdometer;
}

// The index InsertRecord gives `record` among `records` (a log's records in
// file order, the one it replaces left out).
std::size_t InsertionIndex(std::span<const FillUpRecord> records, const FillUpRecord& record);

// Whether two fill-ups are the same one: date, odometer, fuel, both units and
// the full flag (full or partial, whatever non-zero byte says full) are equal.
// The missed flag does not make a fill-up another one.
bool IsSameFillUp(const FillUpRecord& a, const FillUpRecord& b);

// Marks in `present` (one entry per record of `batch`) the records that the log
// at `path` already holds, each stored record matching at most one of the
// batch: a batch holding a fill-up twice where the log holds it once has one
// present and one not. Reads under the shared lock; false on failure.
// With `storedIndex`, also which stored record each batch record is (-1 for none).
bool FindPresentRecords(const std::string& path, const std::vector<FillUpRecord>& batch,
                        std::vector<bool>& present, LogStatus* status = nullptr,
                        std::vector<std::int64_t>* storedIndex = nullptr);

// What a bulk insertion did.
struct BulkInsertResult {
    std::uint64_t added = 0;
    std::uint64_t alreadyPresent = 0;  // left out with skipPresent
    ExtrasFillCounts extras;           // what the extras of those left out did to the log's
};

// Merges `batch` (in the order its records should follow one another where
// their odometers are equal, e.g. date order) into the log in one rewrite: every
// new record goes before the first old record whose odometer is greater, as
// InsertRecord would place it, and new records of equal odometer keep their
// batch order. With `skipPresent` the records FindPresentRecords would mark,
// judged under the rewrite's exclusive lock, are left out. All or nothing: on
// failure the log is unchanged and no temporary file is left. `extras`, when
// given, holds one entry per record of `batch`: the extras each new record
// brings; those of a record left out as present fill in what the log's own
// extras of that fill-up lack, and never change what they hold (FillExtras).
bool InsertRecords(const std::string& path, const std::vector<FillUpRecord>& batch,
                   bool skipPresent, BulkInsertResult* result = nullptr,
                   LogStatus* status = nullptr, const ExtrasList* extras = nullptr);
bool InsertRecords(const std::string& path, const std::vector<FillUpRecord>& batch,
                   bool skipPresent, BulkInsertResult* result, LogStatus* status,
                   const std::vector<FillUpExtras>* extras);

// Makes a new log at `path` holding `records`, placed as InsertRecords would
// place them into an empty log. The log appears whole or not at all, and never
// over an existing file (LogError::AlreadyExists); the new file gets the
// permissions a newly created file gets (0666 less the umask). With
// `sweepFolder` false the folder's leftover temporary files are not looked for:
// a caller making many logs in one folder sweeps it with the first only.
// An extras file that a log of that name left (one deleted by hand) is not
// the new log's: it is first moved aside under StaleExtrasName, kept, and
// `setAside` receives its new path ("" when there was none).
//
// With `extras` (one entry per record of `records`) the new log comes with
// their extras file, written from the list in parts and placed as a rewrite
// places a log's extras (extras_store.h): a kill at any step leaves no log,
// an empty one, or the new log with every row, never rows without their log.
bool CreateLogWithRecords(const std::string& path, const std::vector<FillUpRecord>& records,
                          LogStatus* status = nullptr, bool sweepFolder = true,
                          std::string* setAside = nullptr, const ExtrasList* extras = nullptr);

// Removes record `index` (an index past the end removes nothing and succeeds,
// unless `missing` is MissingRecord::Fail). With `expected` the record at
// `index` must still be exactly *expected under the exclusive lock, as for
// InsertRecord; past the end is then RecordChanged.
bool DeleteRecord(const std::string& path, std::int64_t index, LogStatus* status = nullptr,
                  const FillUpRecord* expected = nullptr,
                  MissingRecord missing = MissingRecord::Ignore);

// Rewrites the file without the `length` bytes at `offset`, keeping everything
// else (the header, a trailing partial record) byte for byte. Makes the fixed-name
// copy first and refuses if it already exists; removes it again when done.
bool RemoveFileBytes(const std::string& path, std::uint64_t offset, std::uint64_t length,
                     LogStatus* status = nullptr);

// What RepairIncompleteRecord did.
struct TailRepair {
    std::uint64_t strayBytes = 0;  // the bytes cut off the log's end; 0: there were none
    std::uint64_t records = 0;     // the whole records the log holds
    std::string tailPath;          // the new file that keeps the cut bytes, when there were any
};

// The name the stray bytes of `log` are kept under: "<log>.tail" for the
// first attempt (attempt 1), "<log>.tail.N" for attempt N.
std::string TailFileName(const std::string& log, int attempt);

// Cuts a log that ends in an incomplete record down to its whole records. The
// stray bytes are first kept in a new file beside the log (TailFileName, the
// first name not taken: never over an existing file), synced, with the log's
// permissions; then the log is rewritten without them in one atomic rewrite
// under the exclusive lock, everything else byte for byte. A log that ends on a
// whole record is left alone (strayBytes 0). On failure the log is unchanged;
// a tail file already written stays, since its bytes may be the only copy.
bool RepairIncompleteRecord(const std::string& path, TailRepair* repair = nullptr,
                            LogStatus* status = nullptr);

// Removes the deletion copy beside the log at `path`, but only while it is a
// copy left over from a finished rewrite (LogError::LeftoverDeletionCopy):
// the log is already what that rewrite made of it, so the copy holds nothing
// the log lacks. Judged again under the exclusive lock; any other copy stays
// (PendingDeletionCopy, or NotFound when there is none of ours).
bool RemoveLeftoverDeletionCopy(const std::string& path, LogStatus* status = nullptr);

// Whether something that is not a deletion copy of this user's (a link, a
// folder, another user's file) has the name kDeletionCopyName beside the log
// at `path`: deletions and replacements there go on without it, and a caller
// may tell the user it is there. Looks only; never follows the name.
bool HoldsForeignDeletionCopy(const std::string& path);

namespace detail {
// FindPresentRecords over the log open at `fd`, `size` bytes long.
bool MarkPresent(int fd, std::uint64_t size, const std::vector<FillUpRecord>& batch,
                 std::vector<bool>& present, std::vector<std::int64_t>* storedIndex,
                 LogStatus* status);
}  // namespace detail

// How long an operation waits for a log that another program is using before it
// gives up with LogError::InUse (10 seconds unless changed).
void SetLogLockWait(std::chrono::milliseconds wait);
std::chrono::milliseconds LogLockWait();

}  // namespace fillora
