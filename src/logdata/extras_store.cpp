// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/extras_store.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileio/file_io.h"
#include "logdata/log_store.h"
#include "logdata/open_log.h"
#include "logdata/posix_file.h"
#include "logdata/rewrite_hook.h"
#include "logdata/temp_files.h"

namespace fillora {

using detail::Fail;
using detail::RewriteStep;
using detail::Succeed;

namespace {

// Far beyond any real log's extras, and small enough to read into memory.
constexpr std::size_t kExtrasCap = std::size_t{1} << 30;
// The parts a new log's extras are written in.
constexpr std::size_t kNewLogWriteChunk = std::size_t{1} << 20;

enum class Found { Missing, Read, Failed };

// Reads the regular file `name` in `folder` whole, never through a link and
// never blocking on a FIFO.
Found ReadAt(int folder, const std::string& name, std::string& out, struct stat& st,
             LogStatus* status) {
    fileio::FileError error;
    const fileio::UniqueFd fd =
        fileio::OpenRegularAt(folder, name, O_RDONLY | O_NOFOLLOW, &error, &st);
    if (!fd.valid()) {
        if (error.kind == fileio::FileErrorKind::NotFound) return Found::Missing;
        if (error.kind == fileio::FileErrorKind::NotAFile ||
            error.kind == fileio::FileErrorKind::LinkRefused || error.sysError == ELOOP) {
            Fail(status, LogError::ExtrasUnsafe, error.sysError);
            return Found::Failed;
        }
        Fail(status, LogError::ExtrasUnreadable, error.sysError);
        return Found::Failed;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kExtrasCap) {
        Fail(status, LogError::ExtrasUnreadable, EFBIG);
        return Found::Failed;
    }
    // Read through a small buffer and appended, so that the text's memory is
    // written once (resizing first would fill it with zeros only for the read
    // to write it again); at most the size it had when opened.
    const auto size = static_cast<std::size_t>(st.st_size);
    out.clear();
    out.reserve(size);
    constexpr std::size_t kPart = std::size_t{1} << 15;
    char part[kPart];
    while (out.size() < size) {
        const std::size_t want = std::min(kPart, size - out.size());
        const ssize_t got = fileio::ReadFull(fd.get(), part, want);
        if (got < 0) {
            Fail(status, LogError::ExtrasUnreadable, errno);
            return Found::Failed;
        }
        out.append(part, static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < want) break;  // the file ended sooner
    }
    return Found::Read;
}

std::string IdentityLine(const struct stat& st) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s %llu %llu %llu %lld %ld\n", kExtrasNextFirstWord.data(),
                  static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino),
                  static_cast<unsigned long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
    return buf;
}

// The extras as they stand for the log `logSt`: the ".next" file's when it
// names this very log, else the extras file's.
struct ExtrasState {
    bool present = false;      // an extras file is there
    bool nextPresent = false;  // a ".next" file is there
    bool fromNext = false;     // and it names the log as it is: its rows are the ones
};

// Reads the text of the extras as they stand into `use`: the ".next" file's
// rows when it names this very log, else the extras file's; empty `use` with
// neither there.
bool ResolveExtrasText(int folder, const std::string& name, const std::string& nextName,
                       const struct stat& logSt, ExtrasState& state, std::string& use,
                       LogStatus* status) {
    use.clear();
    std::string text;
    struct stat st {};
    const Found next = ReadAt(folder, nextName, text, st, status);
    if (next == Found::Failed) return false;
    if (next == Found::Read) {
        state.nextPresent = true;
        const std::string identity = IdentityLine(logSt);
        if (std::string_view(text).starts_with(identity)) {
            text.erase(0, identity.size());
            use = std::move(text);
            state.fromNext = true;
        }
    }
    std::string mainText;
    const Found main = ReadAt(folder, name, mainText, st, status);
    if (main == Found::Failed) return false;
    state.present = main == Found::Read;
    if (!state.fromNext && state.present) use = std::move(mainText);
    return true;
}

// The extras as they stand (ResolveExtrasText) as the rows of their bytes,
// matched to the log's `records`; no rows with neither file there.
// `records` is called (to read the log's records) only when there are rows.
template <typename Records>
bool ResolveExtrasRows(int folder, const std::string& name, const std::string& nextName,
                       const struct stat& logSt, const Records& records, ExtrasState& state,
                       ExtrasViewRows& rows, ExtrasMatch& match, LogStatus* status) {
    rows = ExtrasViewRows();
    match = ExtrasMatch{};
    std::string use;
    if (!ResolveExtrasText(folder, name, nextName, logSt, state, use, status)) return false;
    if (!state.fromNext && !state.present) return true;
    const std::vector<RecordBytes>* log = records();
    if (log == nullptr) return false;
    ExtrasView view;
    if (!ParseExtrasView(std::move(use), *log, view, match).ok())
        return Fail(status, LogError::ExtrasUnreadable);
    rows = ExtrasViewRows(std::move(view));
    return true;
}

// What a rewrite of the extras alone writes: each row to the record it
// matches, in the log's order, orphans after them.
LogChange SameRecords(std::size_t records) {
    LogChange change;
    change.newIndex.resize(records);
    for (std::size_t i = 0; i < records; ++i) change.newIndex[i] = static_cast<std::int64_t>(i);
    return change;
}

// Writes `rows` in parts to `fd`.
bool WriteRowsTo(int fd, const ExtrasViewRows& rows, std::size_t chunk) {
    return WriteExtrasRows(
        rows, [fd](std::string_view part) { return fileio::WriteAll(fd, part); }, chunk);
}

// What a writer requires of an existing extras (or ".next") file: a regular
// file of this user's that is not read-only.
bool Replaceable(int folder, const std::string& name, LogStatus* status) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return true;  // none
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0200) == 0)
        return Fail(status, LogError::ExtrasUnsafe);
    return true;
}

// Writes what `produce` writes to a new temporary file in `folder`, gives it
// `mode` and syncs it; `tempName` receives its name, for the caller to place
// or remove. `produce` may say the file is not wanted after all (`*keep`
// false: the file goes again, `tempName` stays empty, true is returned).
bool WriteTempAt(int folder, mode_t mode, std::string& tempName, LogStatus* status,
                 const std::function<bool(int fd, bool* keep)>& produce) {
    tempName.clear();
    detail::TempFile temp;
    if (!detail::CreateTempFile(folder, temp))
        return Fail(status, detail::ErrorFromErrno(errno, LogError::WriteFailed), errno);
    struct Cleanup {
        int folder;
        std::string name;
        ~Cleanup() {
            if (!name.empty()) ::unlinkat(folder, name.c_str(), 0);
        }
    } cleanup{folder, temp.name};
    bool keep = true;
    if (!produce(temp.fd.get(), &keep))
        return Fail(status, detail::ErrorFromErrno(errno, LogError::WriteFailed), errno);
    if (!keep) return true;
    if (::fchmod(temp.fd.get(), mode) != 0) return Fail(status, LogError::WriteFailed, errno);
    if (!fileio::SyncFile(temp.fd.get())) return Fail(status, LogError::SyncFailed, errno);
    if (!temp.fd.Close()) return Fail(status, LogError::WriteFailed, errno);
    tempName = temp.name;
    cleanup.name.clear();
    return true;
}

// Writes what `produce` writes to a new temporary file in `folder`, syncs it
// and renames it over `name`; `produce` may say the file is not wanted after
// all (`*keep` false: nothing is renamed, true is returned). The folder is
// not synced here.
bool WriteWithAt(int folder, const std::string& name, mode_t mode, LogStatus* status,
                 const std::function<bool(int fd, bool* keep)>& produce) {
    std::string tempName;
    if (!WriteTempAt(folder, mode, tempName, status, produce)) return false;
    if (tempName.empty()) return true;
    if (::renameat(folder, tempName.c_str(), folder, name.c_str()) != 0) {
        const int err = errno;
        ::unlinkat(folder, tempName.c_str(), 0);
        return Fail(status, detail::ErrorFromErrno(err, LogError::ReplaceFailed), err);
    }
    return true;
}

// The whole records of the log open at `fd`, `size` bytes long.
bool ReadRecordBytes(int fd, std::uint64_t size, std::vector<RecordBytes>& out, LogStatus* status) {
    const std::uint64_t count = size > kHeaderSize ? (size - kHeaderSize) / kRecordSize : 0;
    out.resize(static_cast<std::size_t>(count));
    if (count == 0) return true;
    const ssize_t got = fileio::PreadFull(fd, out.data(), count * kRecordSize, kHeaderSize);
    if (got < 0) return Fail(status, LogError::ReadFailed, errno);
    if (static_cast<std::uint64_t>(got) != count * kRecordSize)
        return Fail(status, LogError::ChangedMeanwhile);
    return true;
}

mode_t ExtrasMode(const struct stat& logSt) {
    return logSt.st_mode & 0666;
}

// Opens the folder that holds the real log, for reading its extras.
fileio::UniqueFd OpenFolder(const std::string& folder) {
    return fileio::UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The change from `before` to `after` for the rows, judged from what the
// rewrite did.
LogChange ChangeOf(const detail::ExtrasRewrite::Change& c, const std::vector<RecordBytes>& before,
                   const std::vector<RecordBytes>& after) {
    using Kind = detail::ExtrasRewrite::Kind;
    LogChange change;
    change.newIndex.assign(before.size(), -1);
    const auto index = static_cast<std::size_t>(c.index < 0 ? 0 : c.index);
    switch (c.kind) {
        case Kind::Remove: {
            if (!c.aligned) {
                // A cut that is no whole records leaves no record where it was:
                // the rows stay as they are and match what still matches.
                for (std::size_t i = 0; i < before.size(); ++i)
                    change.newIndex[i] = i < after.size() && after[i] == before[i]
                                             ? static_cast<std::int64_t>(i)
                                             : -1;
                break;
            }
            for (std::size_t i = 0, j = 0; i < before.size(); ++i) {
                if (i >= index && i < index + c.removedCount) continue;
                change.newIndex[i] = static_cast<std::int64_t>(j++);
            }
            break;
        }
        case Kind::Insert:
        case Kind::Replace: {
            // `after` is `before` without the replaced record and with the new
            // one at the first place where the two differ.
            const bool replaces = c.kind == Kind::Replace && index < before.size();
            std::vector<std::size_t> kept;
            kept.reserve(before.size());
            for (std::size_t i = 0; i < before.size(); ++i)
                if (!(replaces && i == index)) kept.push_back(i);
            std::size_t at = 0;
            while (at < kept.size() && at < after.size() && after[at] == before[kept[at]]) ++at;
            for (std::size_t k = 0; k < kept.size(); ++k)
                change.newIndex[kept[k]] = static_cast<std::int64_t>(k < at ? k : k + 1);
            // An edit moves the row to the new bytes.
            if (replaces) change.newIndex[index] = static_cast<std::int64_t>(at);
            if (c.extras != nullptr) change.set.emplace_back(at, *c.extras);
            break;
        }
        case Kind::Merge: {
            change.list = c.mergeExtras;
            // The old records keep their order; the others are the new ones, in turn.
            std::size_t i = 0, added = 0;
            for (std::size_t j = 0; j < after.size(); ++j) {
                if (i < before.size() && after[j] == before[i]) {
                    change.newIndex[i++] = static_cast<std::int64_t>(j);
                } else {
                    const std::size_t entry = c.mergeOrder == nullptr ? added
                                              : added < c.mergeOrder->size()
                                                  ? (*c.mergeOrder)[added]
                                                  : SIZE_MAX;
                    if (c.mergeExtras != nullptr && entry < c.mergeExtras->size() &&
                        !c.mergeExtras->None(entry))
                        change.fromList.emplace_back(j, static_cast<std::uint32_t>(entry));
                    ++added;
                }
            }
            break;
        }
    }
    return change;
}

// Adds to `change` the extras that `present` (fill-ups of `before` the file
// brings again) fill in, where they add something to the rows they have.
void FillPresent(const ExtrasViewRows& rows, const ExtrasMatch& match,
                 std::span<const RecordBytes> before,
                 const std::vector<detail::PresentExtras>& present, LogChange& change,
                 ExtrasFillCounts& counts) {
    if (present.empty()) return;
    ExtrasRow own;
    for (const detail::PresentExtras& p : present) {
        if (p.storedIndex >= before.size()) continue;
        const std::int32_t row = match.rowOf[p.storedIndex];
        if (row < 0)
            own.extras = FillUpExtras{};
        else
            rows.Read(static_cast<std::size_t>(row), own);
        ExtrasFill fill = FillExtras(own.extras, (*p.list)[p.entry]);
        counts.differed += fill.differs ? 1 : 0;
        if (!fill.added) continue;
        ++counts.added;
        const std::int64_t to = change.newIndex[p.storedIndex];
        if (to >= 0)
            change.set.emplace_back(static_cast<std::uint64_t>(to), std::move(fill.extras));
    }
}

}  // namespace

namespace {

// Opens the log at `path` for reading and reads its records' bytes, leaving
// `folder` the folder that holds the real log.
bool OpenForReading(const std::string& path, detail::OpenedLog& log,
                    std::vector<RecordBytes>& bytes, fileio::UniqueFd& own, int& folder,
                    LogStatus* status) {
    if (!detail::OpenLog(path, detail::LogUse::Read, log, status)) return false;
    if (!ReadRecordBytes(log.fd.get(), static_cast<std::uint64_t>(log.st.st_size), bytes, status))
        return false;
    folder = log.lock.fd();
    if (folder < 0) {
        own = OpenFolder(log.where.folder);
        folder = own.get();
    }
    return true;
}

void DecodeAll(const std::vector<RecordBytes>& bytes, std::vector<FillUpRecord>& records) {
    records.reserve(bytes.size());
    for (const RecordBytes& b : bytes) records.push_back(DecodeRecord(b.data()));
}

}  // namespace

namespace {

// Reads the log at `path` into `records` (and their bytes) and the text of its
// extras as they stand (ResolveExtrasText); `rowOf` starts with no row for
// every record. `read` tells whether there is extras text to parse.
// `records` may be nullptr: the bytes alone are read.
bool ReadLogAndExtrasText(const std::string& path, std::vector<FillUpRecord>* records,
                          std::vector<std::int32_t>& rowOf, std::vector<RecordBytes>& bytes,
                          ExtrasState& state, std::string& text, bool& read, LogStatus* status) {
    detail::OpenedLog log;
    fileio::UniqueFd own;
    int folder = -1;
    if (!OpenForReading(path, log, bytes, own, folder, status)) return false;
    if (records != nullptr) DecodeAll(bytes, *records);
    rowOf.assign(bytes.size(), -1);
    if (folder < 0) return Fail(status, LogError::ExtrasUnreadable, errno);
    const std::string name = log.where.name + std::string(kExtrasSuffix);
    if (!ResolveExtrasText(folder, name, name + std::string(kExtrasNextSuffix), log.st, state, text,
                           status))
        return false;
    read = state.fromNext || state.present;
    return true;
}

}  // namespace

bool ReadLogWithExtras(const std::string& path, LogWithExtras& out, LogStatus* status) {
    out = LogWithExtras{};
    std::vector<RecordBytes> bytes;
    ExtrasState state;
    std::string text;
    bool read = false;
    if (!ReadLogAndExtrasText(path, &out.records, out.match.rowOf, bytes, state, text, read,
                              status))
        return false;
    if (read && !ParseExtras(text, out.table).ok()) return Fail(status, LogError::ExtrasUnreadable);
    out.hasExtrasFile = state.present || state.nextPresent;
    out.match = MatchExtras(out.table, bytes);
    Succeed(status);
    return true;
}

bool ReadLogPrices(const std::string& path, LogPrices& out, LogStatus* status) {
    out = LogPrices{};
    ExtrasState state;
    std::string text;
    bool read = false;
    if (!ReadLogAndExtrasText(path, nullptr, out.match.rowOf, out.records, state, text, read,
                              status))
        return false;
    out.hasExtrasFile = state.present || state.nextPresent;
    if (read && !ParseExtrasView(std::move(text), out.records, out.extras, out.match).ok())
        return Fail(status, LogError::ExtrasUnreadable);
    Succeed(status);
    return true;
}

bool ReadLogWithPrices(const std::string& path, LogWithPrices& out, LogStatus* status) {
    out = LogWithPrices{};
    LogPrices read;
    const bool ok = ReadLogPrices(path, read, status);
    // Records whose extras cannot be read are given all the same.
    DecodeAll(read.records, out.records);
    out.hasExtrasFile = read.hasExtrasFile;
    out.extras = std::move(read.extras);
    out.match = std::move(read.match);
    return ok;
}

bool LogHasExtrasFile(const std::string& path) {
    detail::ResolvedPath where;
    if (!detail::ResolvePath(path, where, nullptr)) return false;
    const std::string name = where.path + std::string(kExtrasSuffix);
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 ||
           ::lstat((name + std::string(kExtrasNextSuffix)).c_str(), &st) == 0;
}

namespace {

constexpr std::size_t kWriteChunk = std::size_t{1} << 20;

// Rewrites the extras of the exclusively locked log `log` alone: `edit(rows,
// match, records)` says how the rows change (nullopt: nothing changes, and
// nothing is written). The rows are written in parts, never held as a text.
template <typename Edit>
bool RewriteExtrasAlone(detail::OpenedLog& log, Edit&& edit, LogStatus* status) {
    const int folder = log.lock.fd();
    const std::string name = log.where.name + std::string(kExtrasSuffix);
    const std::string nextName = name + std::string(kExtrasNextSuffix);
    std::vector<RecordBytes> records;
    if (!ReadRecordBytes(log.fd.get(), static_cast<std::uint64_t>(log.st.st_size), records, status))
        return false;
    ExtrasState state;
    ExtrasViewRows rows;
    ExtrasMatch match;
    if (!ResolveExtrasRows(
            folder, name, nextName, log.st, [&] { return &records; }, state, rows, match, status))
        return false;
    if (match.rowOf.size() != records.size()) match.rowOf.assign(records.size(), -1);
    if (!Replaceable(folder, name, status) || !Replaceable(folder, nextName, status)) return false;
    const std::optional<LogChange> change = edit(rows, match, records);
    if (!change) {
        // Nothing changes: nothing is written.
        Succeed(status);
        return true;
    }
    std::uint64_t written = 0;
    if (!WriteWithAt(folder, name, ExtrasMode(log.st), status, [&](int fd, bool* keep) {
            bool ok = true;
            written = WriteRekeyedExtras(
                rows, match, records, records, *change,
                [fd](std::string_view part) { return fileio::WriteAll(fd, part); }, kWriteChunk,
                &ok);
            if (written == 0) *keep = false;  // no row left: the file goes
            return ok;
        }))
        return false;
    if (written == 0 && state.present && ::unlinkat(folder, name.c_str(), 0) != 0 &&
        errno != ENOENT)
        return Fail(status, detail::ErrorFromErrno(errno, LogError::WriteFailed), errno);
    if (state.nextPresent) ::unlinkat(folder, nextName.c_str(), 0);
    if (!fileio::SyncFile(folder)) return Fail(status, LogError::SyncFailed, errno);
    Succeed(status);
    return true;
}

}  // namespace

bool SetRecordExtras(const std::string& path, std::int64_t index, const FillUpRecord& expected,
                     const FillUpExtras& extras, LogStatus* status) {
    if (index < 0) return Fail(status, LogError::InvalidArgument);
    detail::OpenedLog log;
    if (!detail::OpenLog(path, detail::LogUse::Rewrite, log, status)) return false;
    RecordBytes stored{};
    const ssize_t got =
        fileio::PreadFull(log.fd.get(), stored.data(), kRecordSize,
                          static_cast<off_t>(RecordOffset(static_cast<std::uint64_t>(index))));
    if (got < 0) return Fail(status, LogError::ReadFailed, errno);
    if (static_cast<std::size_t>(got) != kRecordSize || stored != EncodeRecord(expected))
        return Fail(status, LogError::RecordChanged);
    return RewriteExtrasAlone(
        log,
        [&](const ExtrasViewRows&, const ExtrasMatch&, const std::vector<RecordBytes>& records) {
            LogChange change = SameRecords(records.size());
            change.set.emplace_back(static_cast<std::uint64_t>(index), extras);
            return std::optional(std::move(change));
        },
        status);
}

bool DropOrphanExtras(const std::string& path, std::uint64_t* dropped, LogStatus* status) {
    detail::OpenedLog log;
    if (!detail::OpenLog(path, detail::LogUse::Rewrite, log, status)) return false;
    std::uint64_t count = 0;
    const bool ok = RewriteExtrasAlone(
        log,
        [&](const ExtrasViewRows&, const ExtrasMatch& match,
            const std::vector<RecordBytes>& records) {
            count = match.orphans.size();
            LogChange change = SameRecords(records.size());
            change.keepOrphans = false;
            return std::optional(std::move(change));
        },
        status);
    if (ok && dropped) *dropped = count;
    return ok;
}

bool FillPresentExtras(const std::string& path, const std::vector<FillUpRecord>& batch,
                       const std::vector<FillUpExtras>& extras, ExtrasFillCounts* counts,
                       LogStatus* status) {
    return FillPresentExtras(path, batch, ExtrasList(extras), counts, status);
}

bool FillPresentExtras(const std::string& path, const std::vector<FillUpRecord>& batch,
                       const ExtrasList& extras, ExtrasFillCounts* counts, LogStatus* status) {
    if (extras.size() != batch.size()) return Fail(status, LogError::InvalidArgument);
    detail::OpenedLog log;
    if (!detail::OpenLog(path, detail::LogUse::Rewrite, log, status)) return false;
    std::vector<bool> present;
    std::vector<std::int64_t> storedIndex;
    if (!detail::MarkPresent(log.fd.get(), static_cast<std::uint64_t>(log.st.st_size), batch,
                             present, &storedIndex, status))
        return false;
    std::vector<detail::PresentExtras> fills;
    for (std::size_t i = 0; i < batch.size(); ++i)
        if (present[i] && !extras.None(i))
            fills.push_back({static_cast<std::uint64_t>(storedIndex[i]), &extras, i});
    ExtrasFillCounts done;
    const bool ok = fills.empty() ||
                    RewriteExtrasAlone(
                        log,
                        [&](const ExtrasViewRows& rows, const ExtrasMatch& match,
                            const std::vector<RecordBytes>& records) -> std::optional<LogChange> {
                            LogChange change = SameRecords(records.size());
                            FillPresent(rows, match, records, fills, change, done);
                            if (change.set.empty()) return std::nullopt;
                            return change;
                        },
                        status);
    if (ok) Succeed(status);
    if (ok && counts) *counts = done;
    return ok;
}

std::string StaleExtrasName(const std::string& logName, int attempt) {
    std::string name = logName + std::string(kExtrasSuffix) + ".old";
    if (attempt > 1) name += "." + std::to_string(attempt);
    return name;
}

namespace detail {

bool SetAsideStaleExtras(int folder, const std::string& logName, std::string* movedTo) {
    if (movedTo) movedTo->clear();
    const std::string name = logName + std::string(kExtrasSuffix);
    const std::string nextName = name + std::string(kExtrasNextSuffix);
    const auto there = [&](const std::string& n) {
        struct stat st {};
        return ::fstatat(folder, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    };
    bool main = there(name), next = there(nextName);
    if (!main && !next) return true;
    // Only the names move (a link or a FIFO there is never opened), each to a
    // name that is free: nothing of the user's is ever replaced.
    constexpr int kAttempts = 100;
    std::string moved;
    for (int attempt = 1; attempt <= kAttempts && (main || next); ++attempt) {
        const std::string to = StaleExtrasName(logName, attempt);
        const std::string toNext = to + std::string(kExtrasNextSuffix);
        if ((main && there(to)) || (next && there(toNext))) continue;
        if (main) {
            if (!fileio::RenameNoReplace(folder, name, to)) {
                if (errno == EEXIST) continue;
                return false;
            }
            main = false;
            moved = to;
        }
        if (next) {
            if (!fileio::RenameNoReplace(folder, nextName, toNext)) {
                if (errno == EEXIST) continue;
                return false;
            }
            next = false;
            if (moved.empty()) moved = toNext;
        }
    }
    if (main || next) {
        errno = EEXIST;
        return false;
    }
    if (movedTo) *movedTo = moved;
    return fileio::SyncFile(folder);
}

namespace {

// Removes the ".next" file `nextName` unless it names the log `logSt` (or is
// not this user's plain file, which stays for Begin to refuse). False with
// errno set when it cannot be removed.
bool DropNextNamingAnotherLog(int folder, const std::string& nextName, const struct stat& logSt) {
    fileio::FileError error;
    struct stat st {};
    const fileio::UniqueFd fd =
        fileio::OpenRegularAt(folder, nextName, O_RDONLY | O_NOFOLLOW, &error, &st);
    if (!fd.valid() || !Replaceable(folder, nextName, nullptr)) return true;
    const std::string identity = IdentityLine(logSt);
    std::string first(identity.size(), '\0');
    const ssize_t got = fileio::PreadFull(fd.get(), first.data(), first.size(), 0);
    if (got == static_cast<ssize_t>(first.size()) && first == identity) return true;
    return ::unlinkat(folder, nextName.c_str(), 0) == 0 || errno == ENOENT;
}

}  // namespace

bool ExtrasRewrite::Begin(int folder, const std::string& logName, int logFd,
                          const struct stat& logSt, const Change& change, LogStatus* status) {
    folder_ = folder;
    name_ = logName + std::string(kExtrasSuffix);
    nextName_ = name_ + std::string(kExtrasNextSuffix);
    change_ = change;
    mode_ = ExtrasMode(logSt);
    // A log that holds no fill-up (emptied, or made by hand beside the extras
    // of a log deleted by hand) owns no prices: rows left beside it would be
    // given to the fill-ups that come now wherever they had the same bytes.
    // They are kept under another name (StaleExtrasName), as when a new log
    // takes the name; if that fails the rewrite does not go on.
    // A ".next" file that does not name the log is what a rewrite killed
    // before its log took the name left (a new log with extras leaves one
    // beside the empty log it stands in for): it goes, as below for any log,
    // and is not kept as the empty log's.
    if (static_cast<std::uint64_t>(logSt.st_size) < kHeaderSize + kRecordSize &&
        (!DropNextNamingAnotherLog(folder, nextName_, logSt) ||
         !SetAsideStaleExtras(folder, logName, nullptr)))
        return Fail(status, detail::ErrorFromErrno(errno, LogError::WriteFailed), errno);
    ExtrasState state;
    {
        // The records are read only to match rows to them.
        std::vector<RecordBytes> records;
        const auto read = [&]() -> const std::vector<RecordBytes>* {
            return ReadRecordBytes(logFd, static_cast<std::uint64_t>(logSt.st_size), records,
                                   status)
                       ? &records
                       : nullptr;
        };
        if (!ResolveExtrasRows(folder, name_, nextName_, logSt, read, state, rows_, match_, status))
            return false;
    }
    if (state.nextPresent) {
        // What a killed rewrite left: finished first when the log is its new
        // one, else taken away, so this rewrite starts from one extras file.
        if (!Replaceable(folder, name_, status) || !Replaceable(folder, nextName_, status))
            return false;
        if (state.fromNext) {
            if (rows_.empty()) {
                if (::unlinkat(folder, name_.c_str(), 0) != 0 && errno != ENOENT)
                    return Fail(status, detail::ErrorFromErrno(errno, LogError::WriteFailed),
                                errno);
            } else if (!WriteWithAt(folder, name_, mode_, status, [&](int fd, bool*) {
                           return WriteRowsTo(fd, rows_, kWriteChunk);
                       })) {
                return false;
            }
            state.present = !rows_.empty();
        }
        ::unlinkat(folder, nextName_.c_str(), 0);
        if (!fileio::SyncFile(folder)) return Fail(status, LogError::SyncFailed, errno);
        state.nextPresent = false;
    }
    present_ = state.present;
    const bool adds =
        (change.extras != nullptr && !change.extras->empty()) || change.mergeAddsExtras;
    involved_ = state.present || state.nextPresent || adds;
    if (!involved_) return true;
    return Replaceable(folder, name_, status) && Replaceable(folder, nextName_, status);
}

bool ExtrasRewrite::Prepare(int oldLogFd, std::uint64_t oldSize, const std::string& newLogName,
                            const struct stat& newSt, LogStatus* status) {
    if (!involved_) return true;
    std::vector<RecordBytes> before, after;
    if (!ReadRecordBytes(oldLogFd, oldSize, before, status)) return false;
    {
        fileio::FileError error;
        const fileio::UniqueFd fd =
            fileio::OpenRegularAt(folder_, newLogName, O_RDONLY | O_NOFOLLOW, &error);
        if (!fd.valid()) return Fail(status, LogError::ReadFailed, error.sysError);
        if (!ReadRecordBytes(fd.get(), static_cast<std::uint64_t>(newSt.st_size), after, status))
            return false;
    }
    // `before` holds the records Begin matched the rows to: a log written
    // meanwhile (by a program that ignores the lock) is never replaced.
    if (match_.rowOf.size() != before.size()) match_.rowOf.assign(before.size(), -1);  // no rows
    LogChange change = ChangeOf(change_, before, after);
    if (change_.presentExtras != nullptr) {
        ExtrasFillCounts counts;
        FillPresent(rows_, match_, before, *change_.presentExtras, change, counts);
        if (change_.filled != nullptr) *change_.filled = counts;
    }
    // Written row by row in parts, straight to the ".next" file: a merge of
    // many priced fill-ups never holds the extras' text whole, nor a string
    // per field.
    const std::string identity = IdentityLine(newSt);
    bool keep = true;
    if (!WriteWithAt(folder_, nextName_, mode_, status, [&](int fd, bool* keepIt) {
            if (!fileio::WriteAll(fd, identity)) return false;
            bool ok = true;
            newRows_ = WriteRekeyedExtras(
                rows_, match_, before, after, change,
                [&](std::string_view part) { return fileio::WriteAll(fd, part); }, kWriteChunk,
                &ok);
            if (!ok) return false;
            if (newRows_ == 0 && !present_) {
                *keepIt = keep = false;  // nothing there, nothing to put there
                return true;
            }
            newBytes_ = 0;
            identitySize_ = identity.size();
            if (newRows_ == 0)
                return fileio::WriteAll(fd, SerializeExtras(ExtrasTable{rows_.moreColumns(), {}}));
            struct stat st {};
            if (::fstat(fd, &st) != 0) return false;
            newBytes_ = static_cast<std::uint64_t>(st.st_size) - identity.size();
            return true;
        }))
        return false;
    if (!keep) {
        involved_ = false;
        return true;
    }
    nextPlaced_ = true;
    // On the disk before the log is replaced, so no crash can leave the new log
    // without the rows that belong to it.
    if (!fileio::SyncFile(folder_)) return Fail(status, LogError::SyncFailed, errno);
    ReportRewriteStep(RewriteStep::ExtrasNextPlaced);
    return true;
}

void ExtrasRewrite::Finish() {
    if (!involved_) return;
    if (newRows_ == 0) {
        if (::unlinkat(folder_, name_.c_str(), 0) != 0 && errno != ENOENT) return;
    } else {
        // The rows are the ".next" file's after its first line: copied from it
        // in parts. A failure leaves the ".next" file, which serves.
        const fileio::UniqueFd next =
            fileio::OpenRegularAt(folder_, nextName_, O_RDONLY | O_NOFOLLOW, nullptr);
        if (!next.valid()) return;
        std::string part(kWriteChunk, '\0');
        const bool copied = WriteWithAt(folder_, name_, mode_, nullptr, [&](int fd, bool*) {
            for (std::uint64_t done = 0; done < newBytes_;) {
                const auto n = static_cast<std::size_t>(
                    std::min<std::uint64_t>(part.size(), newBytes_ - done));
                const ssize_t got = fileio::PreadFull(next.get(), part.data(), n,
                                                      static_cast<off_t>(identitySize_ + done));
                if (got != static_cast<ssize_t>(n)) return false;
                if (!fileio::WriteAll(fd, part.data(), n)) return false;
                done += n;
            }
            return true;
        });
        if (!copied) return;
    }
    ReportRewriteStep(RewriteStep::ExtrasPlaced);
    ::unlinkat(folder_, nextName_.c_str(), 0);
    nextPlaced_ = false;
    ReportRewriteStep(RewriteStep::ExtrasNextRemoved);
}

void ExtrasRewrite::Abandon() {
    if (nextPlaced_) ::unlinkat(folder_, nextName_.c_str(), 0);
    nextPlaced_ = false;
}

NewLogExtras::~NewLogExtras() {
    for (const std::string* temp : {&nextTemp_, &mainTemp_})
        if (!temp->empty()) ::unlinkat(folder_, temp->c_str(), 0);
    if (nextPlaced_ && !logPlaced_) ::unlinkat(folder_, nextName_.c_str(), 0);
}

bool NewLogExtras::Write(int folder, const std::string& logName, const struct stat& logSt,
                         std::span<const FillUpRecord> log, const ExtrasList& list,
                         std::span<const std::uint32_t> entryOf, LogStatus* status) {
    folder_ = folder;
    name_ = logName + std::string(kExtrasSuffix);
    nextName_ = name_ + std::string(kExtrasNextSuffix);
    const mode_t mode = ExtrasMode(logSt);
    // Both written in one pass over the list, in parts: never the whole text,
    // nor a string per field. The ".next" file is made inside the extras
    // file's writing, so both are synced before either is kept.
    return WriteTempAt(folder, mode, mainTemp_, status, [&](int mainFd, bool* keepMain) {
        const bool written =
            WriteTempAt(folder, mode, nextTemp_, status, [&](int nextFd, bool* keepNext) {
                if (!fileio::WriteAll(nextFd, IdentityLine(logSt))) return false;
                bool ok = true;
                rows_ = WriteNewLogExtras(
                    log, list, entryOf,
                    [&](std::string_view part) {
                        return fileio::WriteAll(nextFd, part) && fileio::WriteAll(mainFd, part);
                    },
                    kNewLogWriteChunk, &ok);
                *keepNext = rows_ > 0;
                return ok;
            });
        *keepMain = rows_ > 0;
        return written;
    });
}

bool NewLogExtras::PlaceNext(LogStatus* status) {
    if (!fileio::RenameNoReplace(folder_, nextTemp_, nextName_)) {
        const int err = errno;
        return Fail(status, detail::ErrorFromErrno(err, LogError::ReplaceFailed), err);
    }
    nextTemp_.clear();
    nextPlaced_ = true;
    // On the disk before the new log takes the name, so no crash can leave it
    // without its rows.
    if (!fileio::SyncFile(folder_)) return Fail(status, LogError::SyncFailed, errno);
    ReportRewriteStep(RewriteStep::ExtrasNextPlaced);
    return true;
}

void NewLogExtras::Finish() {
    logPlaced_ = true;
    if (!fileio::RenameNoReplace(folder_, mainTemp_, name_)) return;
    mainTemp_.clear();
    ReportRewriteStep(RewriteStep::ExtrasPlaced);
    ::unlinkat(folder_, nextName_.c_str(), 0);
    nextPlaced_ = false;
    ReportRewriteStep(RewriteStep::ExtrasNextRemoved);
}

}  // namespace detail

}  // namespace fillora
