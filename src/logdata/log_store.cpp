// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/log_store.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logdata/extras_store.h"
#include "logdata/log_reader.h"
#include "logdata/open_log.h"
#include "logdata/posix_file.h"
#include "logdata/rewrite_hook.h"
#include "logdata/split_path.h"
#include "logdata/temp_files.h"

namespace fillora {

using detail::Fail;
using detail::RewriteStep;
using detail::Succeed;

namespace detail {
namespace {
std::atomic<RewriteHook> g_rewriteHook{nullptr};
}  // namespace

RewriteHook SetRewriteHook(RewriteHook hook) {
    return g_rewriteHook.exchange(hook);
}

void ReportRewriteStep(RewriteStep step) {
    if (auto hook = g_rewriteHook.load(std::memory_order_relaxed)) hook(step);
}

}  // namespace detail

namespace {

std::atomic<long> g_lockWaitMs{10'000};

using Bytes = std::vector<std::uint8_t>;

// The last index whose record still lies wholly within a file offset.
constexpr auto kMaxIndex = (std::numeric_limits<off_t>::max() - kHeaderSize) / kRecordSize - 1;

// Blocks of whole records (and a multiple of the header size), so a block read
// from offset 0 always ends on a record boundary.
constexpr std::size_t kBlockBytes = kRecordSize * 8192;

void Step(RewriteStep step) {
    if (auto hook = detail::g_rewriteHook.load(std::memory_order_relaxed)) hook(step);
}

double StoredOdometer(const std::uint8_t* recordBytes) {
    return DecodeRecord(recordBytes).odometer;
}

// Where the new content goes: the temporary file that will replace the log.
class RewriteOutput {
public:
    explicit RewriteOutput(int temp) : temp_(temp) {}

    bool Write(const void* data, std::size_t len, LogStatus* status) {
        if (len == 0) return true;
        if (!detail::WriteAll(temp_, data, len)) {
            return Fail(status, detail::ErrorFromErrno(errno, LogError::WriteFailed), errno);
        }
        written_ += len;
        return true;
    }
    std::uint64_t written() const { return written_; }

private:
    int temp_;
    std::uint64_t written_ = 0;
};

// Reads the whole old log from its start in record-aligned blocks and hands each
// block with its file offset to `onBlock`. Fails if the file turns out shorter than
// its size said (someone truncated it under us).
template <typename OnBlock>
bool StreamOldLog(int in, std::uint64_t size, OnBlock&& onBlock, LogStatus* status) {
    std::vector<std::uint8_t> buf(kBlockBytes);
    std::uint64_t offset = 0;
    while (offset < size) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, size - offset));
        const ssize_t got = detail::PreadFull(in, buf.data(), want, static_cast<off_t>(offset));
        if (got < 0) return Fail(status, LogError::ReadFailed, errno);
        if (static_cast<std::size_t>(got) != want) return Fail(status, LogError::ChangedMeanwhile);
        if (!onBlock(buf.data(), want, offset)) return false;
        Step(RewriteStep::BlockWritten);
        offset += want;
    }
    return true;
}

// What a replacement or deletion requires of the record at its index, checked
// under the exclusive lock so that no other writer can change the log between
// the check and the rename that ends the rewrite.
struct IndexCheck {
    std::int64_t index = -1;
    const FillUpRecord* expected = nullptr;  // the record must still hold exactly these bytes
    bool mustExist = false;                  // the index must name a whole record
};

bool HoldsCheckedRecord(int in, const IndexCheck& check, LogStatus* status) {
    if (check.expected == nullptr && !check.mustExist) return true;
    const LogError missing = check.expected ? LogError::RecordChanged : LogError::NoSuchRecord;
    if (check.index < 0 || static_cast<std::uint64_t>(check.index) > kMaxIndex)
        return Fail(status, missing);
    RecordBytes stored{};
    const ssize_t got = detail::PreadFull(
        in, stored.data(), kRecordSize,
        static_cast<off_t>(RecordOffset(static_cast<std::uint64_t>(check.index))));
    if (got < 0) return Fail(status, LogError::ReadFailed, errno);
    if (static_cast<std::size_t>(got) != kRecordSize) return Fail(status, missing);
    if (check.expected && stored != EncodeRecord(*check.expected))
        return Fail(status, LogError::RecordChanged);
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in `folder` is (not a link to) the file `file`.
bool NamesFile(int folder, const char* name, const struct stat& file) {
    struct stat now {};
    return ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, file);
}

// Gives the finished deletion copy its fixed name, never over an existing file.
bool PlaceDeletionCopy(int folder, const std::string& tempName) {
    return fileio::RenameNoReplace(folder, tempName, kDeletionCopyName);
}

// Gives the old log itself the deletion copy's fixed name as a second name.
// A rewrite never writes into the old log's file (the new content is a new
// file exchanged in), so that file holds the earlier log whole for as long as
// the name exists, exactly as a written copy would, without a byte written.
// Only for a log of this user's with no other name: the copy is then ours, as
// a written one is, and nothing can change it by a name of its own. Its
// content is made durable first, as a written copy's is (for a log this
// program wrote, it already is, and that costs nothing). False with errno set
// where no link can be made (EEXIST: the name is taken).
bool LinkDeletionCopy(int folder, const std::string& logName, int logFd, const struct stat& old) {
    if (old.st_nlink != 1 || old.st_uid != ::geteuid()) {
        errno = EMLINK;
        return false;
    }
    if (::fdatasync(logFd) != 0) return false;
    return ::linkat(folder, logName.c_str(), folder, kDeletionCopyName, 0) == 0;
}

// Puts the finished temporary file `ours` in the place of the log `old` (open
// at `oldFd`), but only while that name still holds the very file the rewrite
// read, unwritten since (fileio::ExchangeIfUnchanged): a log that another
// program removed, replaced or wrote to meanwhile is neither brought back nor
// overwritten.
bool ReplaceLog(int folder, const std::string& tempName, const struct stat& ours,
                const std::string& name, int oldFd, const struct stat& old, LogStatus* status) {
    fileio::FileError error;
    if (fileio::ExchangeIfUnchanged(folder, tempName, ours, name, oldFd, old, &error,
                                    [] { Step(RewriteStep::Checked); }))
        return true;
    if (error.kind == fileio::FileErrorKind::ChangedMeanwhile)
        return Fail(status, LogError::ChangedMeanwhile, error.sysError);
    return Fail(status, detail::ErrorFromErrno(error.sysError, LogError::ReplaceFailed),
                error.sysError);
}

// Makes the finished temporary file durable, checks that it holds exactly
// `expectedSize` bytes (`written` then describes it) and closes it.
bool SyncAndClose(detail::UniqueFd& fd, std::uint64_t expectedSize, struct stat& written,
                  LogStatus* status) {
    if (!fileio::SyncFile(fd.get())) return Fail(status, LogError::SyncFailed, errno);
    if (::fstat(fd.get(), &written) != 0 ||
        static_cast<std::uint64_t>(written.st_size) != expectedSize) {
        return Fail(status, LogError::WriteFailed, errno);
    }
    if (!fd.Close()) return Fail(status, LogError::SyncFailed, errno);
    return true;
}

// What holds the deletion copy's fixed name in a log's folder.
enum class CopyState {
    None,      // nothing
    Pending,   // our copy of a deletion that may not have finished
    Leftover,  // our copy, but the log is already what a finished rewrite made of it
    Foreign,   // a link, folder, FIFO, another user's file or one with more names: not ours
};

// The largest deletion copy that is compared with its log; a larger one is
// taken as pending.
constexpr std::uint64_t kMaxComparedCopyBytes = 256u << 20;

// Whether `log` is what one finished rewrite of ours, and at most one plain
// insertion after it, make of `copy` (the log before that rewrite): one
// record cut out (a deletion), or one record taken out and one put in
// anywhere, behind a header that may have been zeroed (a replacement, or a
// deletion and an insertion). The very same bytes are the copy of a deletion
// that did not get as far as its rename; anything else (a log cut short, an
// emptied one) leaves the copy to the user's judgement.
bool FollowsFromCopy(const Bytes& copy, const Bytes& log) {
    if (copy == log) return false;
    const auto common = [](auto a, auto aEnd, auto b, auto bEnd) {
        std::size_t n = 0;
        while (a != aEnd && b != bEnd && *a == *b) ++a, ++b, ++n;
        return n;
    };
    // One record cut out, the rest byte for byte.
    if (copy.size() == log.size() + kRecordSize && copy.size() >= kHeaderSize + kRecordSize) {
        const std::size_t prefix = common(copy.begin(), copy.end(), log.begin(), log.end());
        const std::size_t suffix = common(copy.rbegin(), copy.rend(), log.rbegin(), log.rend());
        if (prefix >= kHeaderSize && prefix + suffix >= log.size()) return true;
    }
    // One record out, one in, by whole records after the header.
    if (copy.size() != log.size() || copy.size() < kHeaderSize ||
        (copy.size() - kHeaderSize) % kRecordSize != 0)
        return false;
    const std::size_t n = (copy.size() - kHeaderSize) / kRecordSize;
    const auto record = [](const Bytes& bytes, std::size_t i) {
        return bytes.begin() + static_cast<std::ptrdiff_t>(RecordOffset(i));
    };
    const auto same = [&](std::size_t i, std::size_t j) {
        return std::equal(record(copy, i), record(copy, i) + kRecordSize, record(log, j));
    };
    std::size_t p = 0;
    while (p < n && same(p, p)) ++p;
    if (p == n) return true;  // the records are the same; only the header was zeroed
    std::size_t q = 0;        // records equal at the end
    while (q < n - p && same(n - 1 - q, n - 1 - q)) ++q;
    const std::size_t end = n - q;  // [p, end) differs, at least one record
    bool leftShift = true, rightShift = true;
    for (std::size_t i = p; i + 1 < end; ++i) {
        leftShift = leftShift && same(i + 1, i);    // taken out at p, put in at end - 1
        rightShift = rightShift && same(i, i + 1);  // taken out at end - 1, put in at p
    }
    return leftShift || rightShift;
}

Bytes ReadWhole(int fd, std::uint64_t size, bool& ok) {
    Bytes bytes(static_cast<std::size_t>(size));
    ok = detail::PreadFull(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(size);
    return bytes;
}

// The other name of `named` (a regular file of this user's with two names)
// when it is a temporary name of ours in `folder`, else "". A deletion copy
// that is the old log's own file has it when the rewrite stopped between the
// exchange that gave the old log that temporary name and the removal of it.
std::string TemporarySecondName(int folder, const struct stat& named) {
    if (named.st_nlink != 2) return {};
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return {};
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return {};
    }
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        if (!detail::IsTempFileName(entry->d_name)) continue;
        if (NamesFile(folder, entry->d_name, named)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Whether `named`, what has the fixed name beside the log `log`, is a
// deletion copy of ours: a regular file of this user's, and either its only
// name (a written copy, or the old log's file once the log was replaced), or
// the log's own file (a copy by a second name whose rewrite never got to its
// rename: Pending, the same bytes), or the old log's file with a temporary
// name of ours besides (`secondName` receives that name).
enum class CopyKind { Ours, TheLog, NotOurs };
CopyKind KindOfCopy(int folder, const struct stat& named, const struct stat& log,
                    std::string* secondName) {
    if (!S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) return CopyKind::NotOurs;
    if (SameFile(named, log)) return CopyKind::TheLog;
    if (named.st_nlink == 1) return CopyKind::Ours;
    std::string other = TemporarySecondName(folder, named);
    if (other.empty()) return CopyKind::NotOurs;
    if (secondName) *secondName = std::move(other);
    return CopyKind::Ours;
}

// Looks at what holds kDeletionCopyName in `folder`, next to the log open at
// `logFd` (`log` describes it). The name is never followed or written through.
CopyState InspectDeletionCopy(int folder, int logFd, const struct stat& log,
                              std::string* secondName = nullptr) {
    struct stat named {};
    if (::fstatat(folder, kDeletionCopyName, &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? CopyState::None : CopyState::Pending;
    switch (KindOfCopy(folder, named, log, secondName)) {
        case CopyKind::NotOurs:
            return CopyState::Foreign;
        case CopyKind::TheLog:
            return CopyState::Pending;
        case CopyKind::Ours:
            break;
    }
    struct stat st {};
    const detail::UniqueFd copy =
        fileio::OpenRegularAt(folder, kDeletionCopyName, O_RDONLY | O_NOFOLLOW, nullptr, &st);
    if (!copy.valid() || !SameFile(st, named)) return CopyState::Pending;
    const auto copySize = static_cast<std::uint64_t>(st.st_size);
    const auto logSize = static_cast<std::uint64_t>(log.st_size);
    if (copySize > kMaxComparedCopyBytes || logSize > kMaxComparedCopyBytes + kRecordSize)
        return CopyState::Pending;
    bool readCopy = false, readLog = false;
    const Bytes old = ReadWhole(copy.get(), copySize, readCopy);
    const Bytes now = ReadWhole(logFd, logSize, readLog);
    if (!readCopy || !readLog) return CopyState::Pending;
    return FollowsFromCopy(old, now) ? CopyState::Leftover : CopyState::Pending;
}

// Opens the log for rewriting, checks the record at the index, writes the new
// content produced by `produce` to a fresh FLR file, makes it durable and puts
// it in the log's place. With `keepCopy` the earlier log takes the fixed name
// "_VantroStcLibTemp.libt" (refusing an existing one) once the new content is
// written, whole on the disk (LinkDeletionCopy, or a written copy), and the
// name goes again once the log has been replaced. Whatever fails, the log
// keeps its old content and the files and names this call made are gone
// again. Leftovers of killed rewrites in the folder are swept first.
template <typename Produce>
bool RewriteLog(const std::string& path, bool keepCopy, const IndexCheck& check, Produce&& produce,
                LogStatus* status, const detail::ExtrasRewrite::Change& extrasChange = {}) {
    detail::OpenedLog log;
    if (!detail::OpenLog(path, detail::LogUse::Rewrite, log, status)) return false;
    const int folder = log.lock.fd();
    const struct stat& old = log.st;
    // Before any file is made, so a refused rewrite leaves no trace at all.
    if (!HoldsCheckedRecord(log.fd.get(), check, status)) return false;
    if (keepCopy) {
        switch (InspectDeletionCopy(folder, log.fd.get(), old)) {
            case CopyState::None:
                break;
            case CopyState::Pending:
                return Fail(status, LogError::PendingDeletionCopy, EEXIST);
            case CopyState::Leftover:
                return Fail(status, LogError::LeftoverDeletionCopy, EEXIST);
            case CopyState::Foreign:
                // Not ours (planted by someone who may write the folder): it
                // blocks nothing, and no copy is made under its name. The
                // rewrite still replaces the log whole or not at all.
                keepCopy = false;
                break;
        }
    }
    // The extras follow the records in the same rewrite (extras_store.h).
    detail::ExtrasRewrite extras;
    if (!extras.Begin(folder, log.where.name, log.fd.get(), old, extrasChange, status))
        return false;
    struct AbandonExtras {
        detail::ExtrasRewrite& extras;
        bool placed = false;
        ~AbandonExtras() {
            if (!placed) extras.Abandon();
        }
    } abandonExtras{extras};
    detail::SweepStaleTempFiles(folder);

    // Names this call made, removed again unless the rewrite gets through.
    struct Cleanup {
        int folder;
        std::string names[3];
        ~Cleanup() {
            for (const auto& name : names)
                if (!name.empty()) ::unlinkat(folder, name.c_str(), 0);
        }
    } cleanup{folder, {}};
    std::string& copyName = cleanup.names[0];
    std::string& placedCopy = cleanup.names[1];
    std::string& tempName = cleanup.names[2];

    const auto folderError = [&](int err) {
        const LogError e = detail::ErrorFromErrno(err, LogError::WriteFailed);
        return Fail(status, e == LogError::AccessDenied ? LogError::FolderNotWritable : e, err);
    };

    detail::TempFile temp;
    if (!detail::CreateTempFile(folder, temp)) return folderError(errno);
    tempName = temp.name;
    Step(RewriteStep::TempCreated);

    RewriteOutput out(temp.fd.get());
    std::uint64_t expectedSize = 0;
    if (!produce(log.fd.get(), static_cast<std::uint64_t>(old.st_size), out, expectedSize, status))
        return false;
    if (out.written() != expectedSize) return Fail(status, LogError::WriteFailed);
    Step(RewriteStep::TempWritten);

    if (keepCopy) {
        // The copy has its fixed name only while it holds the complete earlier
        // log on the disk: the old log's file itself where it can have a second
        // name, else a copy written beside it and named once it is whole.
        if (LinkDeletionCopy(folder, log.where.name, log.fd.get(), old)) {
            placedCopy = kDeletionCopyName;
            // The log's name led to another file meanwhile: that is no copy of
            // what was read (and the log will not be replaced either).
            if (!NamesFile(folder, kDeletionCopyName, old))
                return Fail(status, LogError::ChangedMeanwhile);
        } else {
            if (errno == EEXIST) return Fail(status, LogError::PendingDeletionCopy, EEXIST);
            // No second name here (a file system without links): a copy.
            detail::TempFile copy;
            if (!detail::CreateTempFile(folder, copy)) return folderError(errno);
            copyName = copy.name;
            Step(RewriteStep::CopyCreated);
            RewriteOutput copyOut(copy.fd.get());
            const auto size = static_cast<std::uint64_t>(old.st_size);
            const bool copied = StreamOldLog(
                log.fd.get(), size,
                [&](const std::uint8_t* data, std::size_t len, std::uint64_t) {
                    return copyOut.Write(data, len, status);
                },
                status);
            if (!copied) return false;
            if (copyOut.written() != size) return Fail(status, LogError::WriteFailed);
            if (::fchmod(copy.fd.get(), old.st_mode & 0777) != 0)
                return Fail(status, LogError::WriteFailed, errno);
            if (!fileio::SyncFile(copy.fd.get())) return Fail(status, LogError::SyncFailed, errno);
            if (!copy.fd.Close()) return Fail(status, LogError::WriteFailed, errno);
            if (!PlaceDeletionCopy(folder, copyName)) {
                if (errno == EEXIST) return Fail(status, LogError::PendingDeletionCopy, EEXIST);
                return folderError(errno);
            }
            copyName.clear();
            placedCopy = kDeletionCopyName;
        }
        Step(RewriteStep::CopyPlaced);
    }

    // The new log gets the old one's owner and permissions before anyone can see it.
    // Changing the owner is only possible for root and is not needed otherwise.
    if (::fchown(temp.fd.get(), old.st_uid, old.st_gid) != 0 && errno != EPERM) {
        return Fail(status, LogError::WriteFailed, errno);
    }
    if (::fchmod(temp.fd.get(), old.st_mode & 07777) != 0)
        return Fail(status, LogError::WriteFailed, errno);
    struct stat written {};
    if (!SyncAndClose(temp.fd, expectedSize, written, status)) return false;
    Step(RewriteStep::TempSynced);
    if (!extras.Prepare(log.fd.get(), static_cast<std::uint64_t>(old.st_size), tempName, written,
                        status))
        return false;

    if (!ReplaceLog(folder, tempName, written, log.where.name, log.fd.get(), old, status))
        return false;
    tempName.clear();
    abandonExtras.placed = true;
    Step(RewriteStep::Renamed);
    extras.Finish();
    if (!placedCopy.empty()) {
        ::unlinkat(folder, placedCopy.c_str(), 0);
        placedCopy.clear();
        Step(RewriteStep::CopyRemoved);
    }
    // One folder sync makes the rename and the removals durable.
    if (!fileio::SyncFile(folder)) return Fail(status, LogError::SyncFailed, errno);
    Step(RewriteStep::FolderSynced);
    Succeed(status);
    return true;
}

// The new content of an insertion: a zero header, then the old records with
// `record` placed before the first greater odometer, leaving out `skipIndex`.
bool ProduceInsertion(int in, std::uint64_t size, RewriteOutput& out, std::uint64_t& expectedSize,
                      const FillUpRecord& record, std::int64_t skipIndex, LogStatus* status) {
    const std::uint64_t body = size > kHeaderSize ? size - kHeaderSize : 0;
    if (body % kRecordSize != 0) return Fail(status, LogError::PartialRecord);
    const std::uint64_t count = body / kRecordSize;
    const bool skips = skipIndex >= 0 && static_cast<std::uint64_t>(skipIndex) < count;
    expectedSize = kHeaderSize + kRecordSize * (count + 1 - (skips ? 1 : 0));

    const LogFileHeader header{};
    if (!out.Write(header.reserved.data(), kHeaderSize, status)) return false;
    const RecordBytes newBytes = EncodeRecord(record);
    bool placed = false;
    const bool ok = StreamOldLog(
        in, size,
        [&](const std::uint8_t* data, std::size_t len, std::uint64_t offset) {
            // Block 0 starts with the header, which is replaced, not copied.
            const std::size_t first = offset == 0 ? std::min<std::size_t>(len, kHeaderSize) : 0;
            std::size_t skipPos = len, placePos = len;
            if (skips) {
                const std::uint64_t at = RecordOffset(static_cast<std::uint64_t>(skipIndex));
                if (at >= offset + first && at < offset + len)
                    skipPos = static_cast<std::size_t>(at - offset);
            }
            for (std::size_t pos = first; !placed && pos + kRecordSize <= len; pos += kRecordSize) {
                // The record taken out does not decide the new one's place.
                if (pos != skipPos && GoesBefore(StoredOdometer(data + pos), record.odometer)) {
                    placePos = pos;
                    break;
                }
            }
            // The block goes out as at most three runs around the new and the removed record.
            std::size_t from = first;
            const auto emitUpTo = [&](std::size_t pos) {
                return out.Write(data + from, pos - from, status);
            };
            const auto placeNew = [&] {
                if (placePos == len) return true;
                if (!emitUpTo(placePos) || !out.Write(newBytes.data(), kRecordSize, status))
                    return false;
                from = placePos;
                placed = true;
                return true;
            };
            const auto leaveOut = [&] {
                if (skipPos == len) return true;
                if (!emitUpTo(skipPos)) return false;
                from = skipPos + kRecordSize;
                return true;
            };
            const bool inOrder =
                placePos < skipPos ? placeNew() && leaveOut() : leaveOut() && placeNew();
            if (!inOrder) return false;
            return emitUpTo(len);
        },
        status);
    if (!ok) return false;
    if (!placed) return out.Write(newBytes.data(), kRecordSize, status);
    return true;
}

// Doubles compared by their bits, with -0 taken for 0: an order that holds for
// every value a damaged log may store, NaN included.
std::uint64_t NumberKey(double value) {
    return value == 0.0 ? 0 : std::bit_cast<std::uint64_t>(value);
}

// The fields that make a fill-up the same one (IsSameFillUp), as one ordered key.
auto FillUpKey(const FillUpRecord& r) {
    return std::make_tuple(r.year, r.month, r.day, r.distanceUnit, r.volumeUnit, r.fullTank != 0,
                           NumberKey(r.odometer), NumberKey(r.fuelAmount));
}

// Finds, for each stored record seen, one not yet matched record of a batch
// that is the same fill-up. Memory: two indices per batch record.
class PresenceIndex {
public:
    PresenceIndex(const std::vector<FillUpRecord>& batch, std::vector<bool>& present,
                  std::vector<std::int64_t>* storedIndex)
        : batch_(batch),
          present_(present),
          storedIndex_(storedIndex),
          order_(batch.size()),
          taken_(batch.size(), 0) {
        present_.assign(batch.size(), false);
        if (storedIndex_) storedIndex_->assign(batch.size(), -1);
        for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
        // Stable: of equal records the earlier ones in the batch match first.
        std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
            return FillUpKey(batch_[a]) < FillUpKey(batch_[b]);
        });
    }
    void See(const FillUpRecord& stored, std::int64_t storedAt) {
        const auto key = FillUpKey(stored);
        const auto first = std::lower_bound(
            order_.begin(), order_.end(), key,
            [&](std::uint32_t index, const auto& k) { return FillUpKey(batch_[index]) < k; });
        if (first == order_.end()) return;
        const std::size_t at = static_cast<std::size_t>(first - order_.begin());
        const std::size_t next = at + taken_[at];
        if (next >= order_.size() || FillUpKey(batch_[order_[next]]) != key) return;
        present_[order_[next]] = true;
        if (storedIndex_) (*storedIndex_)[order_[next]] = storedAt;
        ++taken_[at];
    }

private:
    const std::vector<FillUpRecord>& batch_;
    std::vector<bool>& present_;
    std::vector<std::int64_t>* storedIndex_;  // per batch record: the stored one it is, or -1
    std::vector<std::uint32_t> order_;        // batch indices in key order
    std::vector<std::uint32_t> taken_;        // at the first of equal keys: how many are matched
};

}  // namespace

// Marks the batch records the open log already holds.
bool detail::MarkPresent(int in, std::uint64_t size, const std::vector<FillUpRecord>& batch,
                         std::vector<bool>& present, std::vector<std::int64_t>* storedIndex,
                         LogStatus* status) {
    PresenceIndex index(batch, present, storedIndex);
    return StreamOldLog(
        in, size,
        [&](const std::uint8_t* data, std::size_t len, std::uint64_t offset) {
            const std::size_t first = offset == 0 ? std::min<std::size_t>(len, kHeaderSize) : 0;
            for (std::size_t pos = first; pos + kRecordSize <= len; pos += kRecordSize)
                index.See(DecodeRecord(data + pos),
                          static_cast<std::int64_t>((offset + pos - kHeaderSize) / kRecordSize));
            return true;
        },
        status);
}

namespace {

// The order new records take among themselves: by odometer, a NaN (which no
// stored odometer is greater than) last, equal ones in batch order.
bool OdometerBefore(const FillUpRecord& a, const FillUpRecord& b) {
    if (std::isnan(a.odometer)) return false;
    return std::isnan(b.odometer) || a.odometer < b.odometer;
}

// `records` in that order: `records` itself when it is in order already (as
// an import's are), else `copy` made sorted.
const std::vector<FillUpRecord>& InOdometerOrder(const std::vector<FillUpRecord>& records,
                                                 std::vector<FillUpRecord>& copy) {
    if (std::is_sorted(records.begin(), records.end(), OdometerBefore)) return records;
    copy = records;
    std::stable_sort(copy.begin(), copy.end(), OdometerBefore);
    return copy;
}

// The indices `which` of `records` in that order.
std::vector<std::size_t> InOdometerOrder(const std::vector<FillUpRecord>& records,
                                         std::vector<std::size_t> which) {
    const auto before = [&](std::size_t a, std::size_t b) {
        return OdometerBefore(records[a], records[b]);
    };
    if (!std::is_sorted(which.begin(), which.end(), before))
        std::stable_sort(which.begin(), which.end(), before);
    return which;
}

// Output gathered into large writes: a batch interleaved with the old records
// would otherwise cost two small writes per record.
class StagedOutput {
public:
    explicit StagedOutput(RewriteOutput& out) : out_(out) { buffer_.reserve(kBlockBytes); }
    bool Put(const std::uint8_t* data, std::size_t len, LogStatus* status) {
        if (buffer_.size() + len > kBlockBytes && !Flush(status)) return false;
        if (len >= kBlockBytes) return out_.Write(data, len, status);
        buffer_.insert(buffer_.end(), data, data + len);
        return true;
    }
    bool Flush(LogStatus* status) {
        const bool ok = out_.Write(buffer_.data(), buffer_.size(), status);
        buffer_.clear();
        return ok;
    }

private:
    RewriteOutput& out_;
    std::vector<std::uint8_t> buffer_;
};

// The new content of a bulk insertion: a zero header, then the old records with
// the (odometer-ordered) new ones merged in before the first greater odometer.
bool ProduceMerge(int in, std::uint64_t size, RewriteOutput& out, std::uint64_t& expectedSize,
                  const std::vector<FillUpRecord>& sortedNew, LogStatus* status) {
    const std::uint64_t body = size > kHeaderSize ? size - kHeaderSize : 0;
    if (body % kRecordSize != 0) return Fail(status, LogError::PartialRecord);
    expectedSize = kHeaderSize + body + kRecordSize * sortedNew.size();

    StagedOutput staged(out);
    const LogFileHeader header{};
    if (!staged.Put(header.reserved.data(), kHeaderSize, status)) return false;
    std::size_t next = 0;
    const auto putNew = [&](std::size_t i) {
        const RecordBytes bytes = EncodeRecord(sortedNew[i]);
        return staged.Put(bytes.data(), kRecordSize, status);
    };
    const bool ok = StreamOldLog(
        in, size,
        [&](const std::uint8_t* data, std::size_t len, std::uint64_t offset) {
            const std::size_t first = offset == 0 ? std::min<std::size_t>(len, kHeaderSize) : 0;
            std::size_t from = first;
            for (std::size_t pos = first; pos + kRecordSize <= len; pos += kRecordSize) {
                const double stored = StoredOdometer(data + pos);
                if (next == sortedNew.size() || !GoesBefore(stored, sortedNew[next].odometer))
                    continue;
                if (!staged.Put(data + from, pos - from, status)) return false;
                from = pos;
                while (next < sortedNew.size() && GoesBefore(stored, sortedNew[next].odometer))
                    if (!putNew(next++)) return false;
            }
            return staged.Put(data + from, len - from, status);
        },
        status);
    if (!ok) return false;
    while (next < sortedNew.size())
        if (!putNew(next++)) return false;
    return staged.Flush(status);
}

// The new content of a removal: the old bytes without [offset, offset + length),
// or with `wholeOnly` without nothing at all unless that run lies wholly inside.
bool ProduceRemoval(int in, std::uint64_t size, RewriteOutput& out, std::uint64_t& expectedSize,
                    std::uint64_t cutFrom, std::uint64_t length, bool wholeOnly,
                    LogStatus* status) {
    std::uint64_t cutTo =
        cutFrom + std::min(length, std::numeric_limits<std::uint64_t>::max() - cutFrom);
    if (wholeOnly && cutTo > size) cutFrom = cutTo = size;
    const std::uint64_t removed = cutFrom >= size ? 0 : std::min(cutTo, size) - cutFrom;
    expectedSize = size - removed;
    return StreamOldLog(
        in, size,
        [&](const std::uint8_t* data, std::size_t len, std::uint64_t offset) {
            const std::uint64_t end = offset + len;
            // The block before the cut, then the block after it.
            const std::uint64_t keepHead = std::clamp(cutFrom, offset, end) - offset;
            const std::uint64_t tailFrom = std::clamp(cutTo, offset, end) - offset;
            if (!out.Write(data, keepHead, status)) return false;
            return out.Write(data + tailFrom, len - tailFrom, status);
        },
        status);
}

// A removal under the deletion's fixed-name copy rule.
bool RemoveBytes(const std::string& path, std::uint64_t offset, std::uint64_t length,
                 bool wholeOnly, const IndexCheck& check, LogStatus* status) {
    detail::ExtrasRewrite::Change change;
    change.kind = detail::ExtrasRewrite::Kind::Remove;
    change.aligned = offset >= kHeaderSize && (offset - kHeaderSize) % kRecordSize == 0 &&
                     length % kRecordSize == 0;
    if (change.aligned) {
        const std::uint64_t first = (offset - kHeaderSize) / kRecordSize;
        change.index = first > kMaxIndex ? static_cast<std::int64_t>(kMaxIndex)
                                         : static_cast<std::int64_t>(first);
        change.removedCount = length / kRecordSize;
    }
    return RewriteLog(
        path, true, check,
        [&](int in, std::uint64_t size, RewriteOutput& out, std::uint64_t& expectedSize,
            LogStatus* st) {
            return ProduceRemoval(in, size, out, expectedSize, offset, length, wholeOnly, st);
        },
        status, change);
}

// The new content of a repair: the log's bytes up to its last whole record,
// the header as it is. The stray bytes after it are first kept in a new tail
// file beside the log, read here under the rewrite's exclusive lock, so the
// bytes kept are exactly the bytes cut.
bool ProduceCut(int in, std::uint64_t size, RewriteOutput& out, std::uint64_t& expectedSize,
                const std::string& path, TailRepair& repair, LogStatus* status) {
    const std::uint64_t stray = size > kHeaderSize ? (size - kHeaderSize) % kRecordSize : 0;
    expectedSize = size - stray;
    repair.strayBytes = stray;
    repair.records = size > kHeaderSize ? (size - kHeaderSize) / kRecordSize : 0;
    if (stray != 0) {
        std::string bytes(static_cast<std::size_t>(stray), '\0');
        const ssize_t got =
            detail::PreadFull(in, bytes.data(), bytes.size(), static_cast<off_t>(expectedSize));
        if (got < 0) return Fail(status, LogError::ReadFailed, errno);
        if (static_cast<std::uint64_t>(got) != stray)
            return Fail(status, LogError::ChangedMeanwhile);
        struct stat st {};
        if (::fstat(in, &st) != 0) return Fail(status, LogError::ReadFailed, errno);
        constexpr int kTailAttempts = 100;
        fileio::FileError error;
        for (int attempt = 1; attempt <= kTailAttempts; ++attempt) {
            const std::string name = TailFileName(path, attempt);
            if (fileio::CreateFileWith(name, bytes, st.st_mode & 0666, &error)) {
                repair.tailPath = name;
                break;
            }
            if (error.kind != fileio::FileErrorKind::AlreadyExists) break;
        }
        if (repair.tailPath.empty()) {
            switch (error.kind) {
                case fileio::FileErrorKind::DiskFull:
                    return Fail(status, LogError::DiskFull, error.sysError);
                case fileio::FileErrorKind::AccessDenied:
                    return Fail(status, LogError::FolderNotWritable, error.sysError);
                case fileio::FileErrorKind::AlreadyExists:
                    return Fail(status, LogError::AlreadyExists, error.sysError);
                default:
                    return Fail(status, LogError::WriteFailed, error.sysError);
            }
        }
    }
    return StreamOldLog(
        in, expectedSize,
        [&](const std::uint8_t* data, std::size_t len, std::uint64_t) {
            return out.Write(data, len, status);
        },
        status);
}

}  // namespace

bool HasLogExtension(const std::string& path) {
    // A path longer than a log path may be is no log's.
    return SplitPath(path, nullptr, nullptr, nullptr) && fileio::HasExtension(path, kLogExtension);
}

std::uint64_t CountRecords(const std::string& path, LogStatus* status) {
    LogReader reader;
    if (!reader.Open(path, status)) return 0;
    return reader.RecordCount();
}

bool ReadRecord(const std::string& path, std::int64_t index, FillUpRecord& record,
                LogStatus* status) {
    detail::OpenedLog log;
    if (!detail::OpenLog(path, detail::LogUse::Read, log, status)) return false;
    if (index < 0 || static_cast<std::uint64_t>(index) > kMaxIndex)
        return Fail(status, LogError::NoSuchRecord);
    RecordBytes bytes{};
    const ssize_t got =
        detail::PreadFull(log.fd.get(), bytes.data(), kRecordSize,
                          static_cast<off_t>(RecordOffset(static_cast<std::uint64_t>(index))));
    if (got < 0) return Fail(status, LogError::ReadFailed, errno);
    if (static_cast<std::size_t>(got) != kRecordSize) return Fail(status, LogError::NoSuchRecord);
    record = DecodeRecord(bytes.data());
    Succeed(status);
    return true;
}

bool InsertRecord(const std::string& path, std::int64_t replaceIndex, const FillUpRecord& record,
                  LogStatus* status, const FillUpRecord* expected, MissingRecord missing,
                  const FillUpExtras* extras) {
    // A replacement takes the old record out in the same rewrite, so a failure can
    // never leave the log with the old record gone and the new one missing.
    const bool replaces = replaceIndex != -1;
    if (replaces && replaceIndex < 0) return Fail(status, LogError::InvalidArgument);
    // A plain insertion replaces nothing that could have changed.
    if (!replaces && expected != nullptr) return Fail(status, LogError::InvalidArgument);
    const IndexCheck check{replaceIndex, expected, replaces && missing == MissingRecord::Fail};
    return RewriteLog(
        path, replaces, check,
        [&](int in, std::uint64_t size, RewriteOutput& out, std::uint64_t& expectedSize,
            LogStatus* st) {
            return ProduceInsertion(in, size, out, expectedSize, record,
                                    replaces ? replaceIndex : -1, st);
        },
        status,
        {replaces ? detail::ExtrasRewrite::Kind::Replace : detail::ExtrasRewrite::Kind::Insert,
         replaceIndex, 0, true, extras, nullptr, false});
}

std::size_t InsertionIndex(std::span<const FillUpRecord> records, const FillUpRecord& record) {
    std::size_t index = 0;
    while (index < records.size() && !GoesBefore(records[index].odometer, record.odometer)) ++index;
    return index;
}

bool IsSameFillUp(const FillUpRecord& a, const FillUpRecord& b) {
    return FillUpKey(a) == FillUpKey(b);
}

bool FindPresentRecords(const std::string& path, const std::vector<FillUpRecord>& batch,
                        std::vector<bool>& present, LogStatus* status,
                        std::vector<std::int64_t>* storedIndex) {
    detail::OpenedLog log;
    if (!detail::OpenLog(path, detail::LogUse::Read, log, status)) return false;
    if (!detail::MarkPresent(log.fd.get(), static_cast<std::uint64_t>(log.st.st_size), batch,
                             present, storedIndex, status))
        return false;
    Succeed(status);
    return true;
}

bool InsertRecords(const std::string& path, const std::vector<FillUpRecord>& batch,
                   bool skipPresent, BulkInsertResult* result, LogStatus* status,
                   const std::vector<FillUpExtras>* extras) {
    if (extras == nullptr) return InsertRecords(path, batch, skipPresent, result, status);
    const ExtrasList list(*extras);
    return InsertRecords(path, batch, skipPresent, result, status, &list);
}

bool InsertRecords(const std::string& path, const std::vector<FillUpRecord>& batch,
                   bool skipPresent, BulkInsertResult* result, LogStatus* status,
                   const ExtrasList* extras) {
    if (extras != nullptr && extras->size() != batch.size())
        return Fail(status, LogError::InvalidArgument);
    BulkInsertResult done;
    std::vector<std::size_t> order;  // the batch's new records in the order they go in
    std::vector<detail::PresentExtras> presentExtras;
    detail::ExtrasRewrite::Change change;
    change.kind = detail::ExtrasRewrite::Kind::Merge;
    change.mergeExtras = extras;
    change.mergeOrder = &order;
    change.presentExtras = &presentExtras;
    change.filled = &done.extras;
    if (extras != nullptr) change.mergeAddsExtras = extras->AnyExtras();
    const bool ok = RewriteLog(
        path, false, IndexCheck{},
        [&](int in, std::uint64_t size, RewriteOutput& out, std::uint64_t& expectedSize,
            LogStatus* st) {
            // Judged under the exclusive lock, so what is present cannot change
            // before the rename.
            std::vector<bool> present;
            std::vector<std::int64_t> storedIndex;
            if (skipPresent &&
                !detail::MarkPresent(in, size, batch, present,
                                     change.mergeAddsExtras ? &storedIndex : nullptr, st))
                return false;
            std::vector<std::size_t> fresh;
            fresh.reserve(batch.size());
            for (std::size_t i = 0; i < batch.size(); ++i) {
                if (!skipPresent || !present[i])
                    fresh.push_back(i);
                else if (change.mergeAddsExtras && !extras->None(i))
                    // A fill-up the log holds: the file's extras may fill in its own.
                    presentExtras.push_back(
                        {static_cast<std::uint64_t>(storedIndex[i]), extras, i});
            }
            done.added = fresh.size();
            done.alreadyPresent = batch.size() - fresh.size();
            order = InOdometerOrder(batch, std::move(fresh));
            std::vector<FillUpRecord> sorted;
            sorted.reserve(order.size());
            for (const std::size_t i : order) {
                sorted.push_back(batch[i]);
            }
            return ProduceMerge(in, size, out, expectedSize, sorted, st);
        },
        status, change);
    if (ok && result) *result = done;
    return ok;
}

bool CreateLogWithRecords(const std::string& path, const std::vector<FillUpRecord>& records,
                          LogStatus* status, bool sweepFolder, std::string* setAside,
                          const ExtrasList* extras) {
    if (extras != nullptr && extras->size() != records.size())
        return Fail(status, LogError::InvalidArgument);
    if (setAside) setAside->clear();
    if (path.empty()) return Fail(status, LogError::EmptyPath);
    if (!SplitPath(path, nullptr, nullptr, nullptr)) return Fail(status, LogError::PathTooLong);
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) return Fail(status, LogError::AlreadyExists, EEXIST);
    // The new name is made inside its folder, opened and locked like a log's.
    const auto [folderPath, name] = fileio::SplitFolderAndName(path);
    if (name.empty() || name == "." || name == "..") return Fail(status, LogError::NotAFile);
    detail::ResolvedPath where;
    if (!detail::ResolvePath(folderPath, where, status)) return false;
    detail::FolderLock lock;
    if (!lock.Acquire(where.path, true, LogLockWait().count(), status)) return false;
    const int folder = lock.fd();
    if (sweepFolder) detail::SweepStaleTempFiles(folder);
    // The extras a deleted log of this name left are not the new log's: they
    // move aside (kept) before the new log appears, and only while the name
    // is free, so an existing log's extras never move.
    if (::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return Fail(status, LogError::AlreadyExists, EEXIST);
    std::string movedExtras;
    if (!detail::SetAsideStaleExtras(folder, name, &movedExtras)) {
        const int err = errno;
        return Fail(status, detail::ErrorFromErrno(err, LogError::WriteFailed), err);
    }
    if (setAside && !movedExtras.empty())
        *setAside = path.substr(0, path.size() - name.size()) + movedExtras;

    struct Cleanup {
        int folder;
        std::string name;
        ~Cleanup() {
            if (!name.empty()) ::unlinkat(folder, name.c_str(), 0);
        }
    } cleanup{folder, {}};
    detail::TempFile temp;
    if (!detail::CreateTempFile(folder, temp)) {
        const int err = errno;
        const LogError e = detail::ErrorFromErrno(err, LogError::WriteFailed);
        return Fail(status, e == LogError::AccessDenied ? LogError::FolderNotWritable : e, err);
    }
    cleanup.name = temp.name;
    Step(RewriteStep::TempCreated);

    // An empty log written as a zero-length file, as a new vehicle's log is.
    RewriteOutput out(temp.fd.get());
    std::uint64_t expectedSize = 0;
    // The records in the order they are stored, and with extras which entry
    // each has (none: the records are in that order already).
    std::vector<FillUpRecord> copy;
    std::vector<std::uint32_t> entryOf;
    const std::vector<FillUpRecord>* sorted = &InOdometerOrder(records, copy);
    if (extras != nullptr && sorted != &records) {
        std::vector<std::size_t> all(records.size());
        std::iota(all.begin(), all.end(), std::size_t{0});
        const std::vector<std::size_t> order = InOdometerOrder(records, std::move(all));
        entryOf.assign(order.begin(), order.end());
    }
    if (!sorted->empty()) {
        // The zero header, then the records encoded straight into one block at
        // a time.
        std::vector<std::uint8_t> block(kBlockBytes, 0);
        std::size_t used = kHeaderSize;
        for (const FillUpRecord& r : *sorted) {
            if (used + kRecordSize > block.size()) {
                if (!out.Write(block.data(), used, status)) return false;
                used = 0;
            }
            EncodeRecord(r, block.data() + used);
            used += kRecordSize;
        }
        if (!out.Write(block.data(), used, status)) return false;
        expectedSize = kHeaderSize + kRecordSize * sorted->size();
    }
    if (out.written() != expectedSize) return Fail(status, LogError::WriteFailed);
    Step(RewriteStep::TempWritten);

    // The temporary file is private; a new log gets what any new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(temp.fd.get(), 0666 & ~mask) != 0)
        return Fail(status, LogError::WriteFailed, errno);
    struct stat written {};
    if (!SyncAndClose(temp.fd, expectedSize, written, status)) return false;
    Step(RewriteStep::TempSynced);

    detail::NewLogExtras newExtras;
    if (extras != nullptr && extras->AnyExtras() &&
        !newExtras.Write(folder, name, written, *sorted, *extras, entryOf, status))
        return false;
    // Removes the empty log placed below unless the new one replaced it.
    struct EmptyLog {
        int folder;
        const std::string& name;
        struct stat st {};
        bool placed = false;
        ~EmptyLog() {
            struct stat now {};
            if (placed && ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                now.st_dev == st.st_dev && now.st_ino == st.st_ino)
                ::unlinkat(folder, name.c_str(), 0);
        }
    } empty{folder, name};
    if (newExtras.rows() == 0) {
        // Never over a file that appeared meanwhile: the name is taken only if free.
        if (!fileio::RenameNoReplace(folder, temp.name, name)) {
            const int err = errno;
            if (err == EEXIST) return Fail(status, LogError::AlreadyExists, err);
            return Fail(status, detail::ErrorFromErrno(err, LogError::ReplaceFailed), err);
        }
    } else {
        // The extras must never stand beside no log: an empty log takes the
        // name first, then the ".next" rows naming the new log, and the new
        // log replaces the empty one. A kill at any step leaves no log, an
        // empty one, or the new one with every row.
        detail::TempFile placeholder;
        if (!detail::CreateTempFile(folder, placeholder)) {
            const int err = errno;
            return Fail(status, detail::ErrorFromErrno(err, LogError::WriteFailed), err);
        }
        Cleanup unplaced{folder, placeholder.name};
        if (::fchmod(placeholder.fd.get(), 0666 & ~mask) != 0)
            return Fail(status, LogError::WriteFailed, errno);
        if (!SyncAndClose(placeholder.fd, 0, empty.st, status)) return false;
        if (!fileio::RenameNoReplace(folder, placeholder.name, name)) {
            const int err = errno;
            if (err == EEXIST) return Fail(status, LogError::AlreadyExists, err);
            return Fail(status, detail::ErrorFromErrno(err, LogError::ReplaceFailed), err);
        }
        unplaced.name.clear();
        empty.placed = true;
        if (!fileio::SyncFile(folder)) return Fail(status, LogError::SyncFailed, errno);
        Step(RewriteStep::EmptyLogPlaced);
        if (!newExtras.PlaceNext(status)) return false;
        // Still the empty log placed above, which only this call could have
        // written under the folder's lock.
        struct stat now {};
        if (::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            now.st_dev != empty.st.st_dev || now.st_ino != empty.st.st_ino)
            return Fail(status, LogError::ChangedMeanwhile);
        if (::renameat(folder, temp.name.c_str(), folder, name.c_str()) != 0) {
            const int err = errno;
            return Fail(status, detail::ErrorFromErrno(err, LogError::ReplaceFailed), err);
        }
        empty.placed = false;
    }
    cleanup.name.clear();
    Step(RewriteStep::Renamed);
    if (newExtras.rows() > 0) newExtras.Finish();
    if (!fileio::SyncFile(folder)) return Fail(status, LogError::SyncFailed, errno);
    Step(RewriteStep::FolderSynced);
    Succeed(status);
    return true;
}

bool DeleteRecord(const std::string& path, std::int64_t index, LogStatus* status,
                  const FillUpRecord* expected, MissingRecord missing) {
    if (index < 0) return Fail(status, LogError::InvalidArgument);
    // An index too large for an offset lies past the end of any file: nothing to remove.
    constexpr auto kLastOffsetIndex =
        (std::numeric_limits<std::uint64_t>::max() - kHeaderSize) / kRecordSize;
    const auto offset = static_cast<std::uint64_t>(index) > kLastOffsetIndex
                            ? std::numeric_limits<std::uint64_t>::max()
                            : RecordOffset(static_cast<std::uint64_t>(index));
    const IndexCheck check{index, expected, missing == MissingRecord::Fail};
    // Only a whole record goes: the index just past the last one names the
    // trailing partial record's bytes, which a deletion carries over unchanged.
    return RemoveBytes(path, offset, kRecordSize, true, check, status);
}

bool RemoveFileBytes(const std::string& path, std::uint64_t offset, std::uint64_t length,
                     LogStatus* status) {
    return RemoveBytes(path, offset, length, false, IndexCheck{}, status);
}

std::string TailFileName(const std::string& log, int attempt) {
    return log + ".tail" + (attempt <= 1 ? std::string() : "." + std::to_string(attempt));
}

bool RepairIncompleteRecord(const std::string& path, TailRepair* repair, LogStatus* status) {
    TailRepair done;
    if (repair) *repair = done;
    // A look under the shared lock first: a whole log is not rewritten at all.
    {
        LogReader reader;
        if (!reader.Open(path, status)) return false;
        done.records = reader.RecordCount();
        if (reader.StrayBytes() == 0) {
            if (repair) *repair = done;
            return true;
        }
    }
    // Every whole record stays where it is, and with it every row of extras.
    detail::ExtrasRewrite::Change change;
    change.kind = detail::ExtrasRewrite::Kind::Remove;
    change.aligned = false;
    const bool ok = RewriteLog(
        path, false, IndexCheck{},
        [&](int in, std::uint64_t size, RewriteOutput& out, std::uint64_t& expectedSize,
            LogStatus* st) { return ProduceCut(in, size, out, expectedSize, path, done, st); },
        status, change);
    if (repair) *repair = done;
    return ok;
}

bool HoldsForeignDeletionCopy(const std::string& path) {
    detail::ResolvedPath where;
    if (!detail::ResolvePath(path, where, nullptr)) return false;
    const detail::UniqueFd folder = fileio::OpenFolderAt(AT_FDCWD, where.folder);
    if (!folder.valid()) return false;
    struct stat named {};
    if (::fstatat(folder.get(), kDeletionCopyName, &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
    struct stat log {};  // none: no file is the same as the copy
    ::fstatat(folder.get(), where.name.c_str(), &log, AT_SYMLINK_NOFOLLOW);
    return KindOfCopy(folder.get(), named, log, nullptr) == CopyKind::NotOurs;
}

bool RemoveLeftoverDeletionCopy(const std::string& path, LogStatus* status) {
    detail::OpenedLog log;
    if (!detail::OpenLog(path, detail::LogUse::Rewrite, log, status)) return false;
    const int folder = log.lock.fd();
    std::string secondName;
    switch (InspectDeletionCopy(folder, log.fd.get(), log.st, &secondName)) {
        case CopyState::Leftover:
            break;
        case CopyState::Pending:
            return Fail(status, LogError::PendingDeletionCopy, EEXIST);
        default:
            return Fail(status, LogError::NotFound, ENOENT);
    }
    // The copy's temporary second name first, while the copy still holds it.
    if (!secondName.empty() && ::unlinkat(folder, secondName.c_str(), 0) != 0)
        return Fail(status, detail::ErrorFromErrno(errno, LogError::WriteFailed), errno);
    if (::unlinkat(folder, kDeletionCopyName, 0) != 0)
        return Fail(status, detail::ErrorFromErrno(errno, LogError::WriteFailed), errno);
    if (!fileio::SyncFile(folder)) return Fail(status, LogError::SyncFailed, errno);
    Succeed(status);
    return true;
}

void SetLogLockWait(std::chrono::milliseconds wait) {
    g_lockWaitMs.store(static_cast<long>(wait.count()));
}

std::chrono::milliseconds LogLockWait() {
    return std::chrono::milliseconds(g_lockWaitMs.load());
}

}  // namespace fillora
