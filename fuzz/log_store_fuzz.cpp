// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the log store's writers with a sequence of operations decoded from
// the input — insert, replace, delete, remove bytes, read, count, read all —
// on a real log in a private folder, with a pending deletion copy, a planted
// one (a link someone else put under the copy's name), a planted lock file
// and a read-only log switched on and off in between. Every result and, after every
// step, the log's bytes and the folder's other files are checked against a
// plain in-memory model of what the store promises.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "logdata/fill_up_record.h"
#include "logdata/log_reader.h"
#include "logdata/log_store.h"

namespace {

using namespace fillora;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "log_store_fuzz: %s\n", what);
        std::abort();
    }
}

// One private folder per process, removed at exit; on a memory file system
// where there is one, since every rewrite flushes to the disk.
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::error_code ec;
        fs::path base = fs::temp_directory_path();
        if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
        std::string tmpl = (base / "fillora-store-fuzz-XXXXXX").string();
        Check(mkdtemp(tmpl.data()) != nullptr, "no temporary folder");
        // Outlives every static, for the exit handler.
        static const std::string* const remove = new std::string(tmpl);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(*remove, ignored);
        });
        return fs::path(tmpl);
    }();
    return folder;
}

Bytes ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    Check(out.good(), "cannot write the log");
}

// The input, read from the front; zeros once it is used up.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    // A record from four bytes: few distinct odometers (so equal ones meet),
    // NaN and -0.0 among them, every unit and flag.
    FillUpRecord Record() {
        const std::uint8_t odometer = Byte(), fuel = Byte(), flags = Byte(), date = Byte();
        FillUpRecord r;
        r.year = static_cast<std::uint16_t>(2000 + date % 20);
        r.month = static_cast<std::uint8_t>(1 + date / 20 % 12);
        r.day = 1;
        r.distanceUnit = flags & 1;
        r.volumeUnit = static_cast<std::uint8_t>((flags >> 1) % 3);
        r.fullTank = (flags >> 3) & 1;
        r.reserved = (flags >> 4) & 1;
        r.odometer = odometer == 255   ? std::numeric_limits<double>::quiet_NaN()
                     : odometer == 254 ? -0.0
                                       : 10.0 * (odometer % 16);
        r.fuelAmount = fuel;
        return r;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// What holds the deletion copy's name: nothing, an unfinished deletion's
// copy, a planted link, or a second name of the log itself (what a deletion
// killed after naming its copy leaves).
enum class Copy { None, Pending, Planted, LogItself };

// What the store promises, on the log's bytes.
struct Model {
    Bytes bytes;
    Copy copy = Copy::None;
    Bytes linked;              // with Copy::LogItself: the log's bytes when the name was made
    bool lockPlanted = false;  // a link in the place of the folder's lock file
    bool readOnly = false;

    std::uint64_t Count() const {
        return bytes.size() > kHeaderSize ? (bytes.size() - kHeaderSize) / kRecordSize : 0;
    }
    bool HasPartial() const {
        return bytes.size() > kHeaderSize && (bytes.size() - kHeaderSize) % kRecordSize != 0;
    }
    bool Whole(std::int64_t index) const {
        return index >= 0 && static_cast<std::uint64_t>(index) < Count();
    }
    FillUpRecord At(std::int64_t index) const {
        return DecodeRecord(bytes.data() + RecordOffset(static_cast<std::uint64_t>(index)));
    }

    // A zero header, the records without `skip`, `record` before the first
    // greater stored odometer.
    void Insert(const FillUpRecord& record, std::int64_t skip) {
        Bytes out(kHeaderSize, 0);
        bool placed = false;
        const RecordBytes add = EncodeRecord(record);
        for (std::uint64_t i = 0; i < Count(); ++i) {
            if (static_cast<std::int64_t>(i) == skip) continue;
            const std::uint8_t* at = bytes.data() + RecordOffset(i);
            if (!placed && DecodeRecord(at).odometer > record.odometer) {
                out.insert(out.end(), add.begin(), add.end());
                placed = true;
            }
            out.insert(out.end(), at, at + kRecordSize);
        }
        if (!placed) out.insert(out.end(), add.begin(), add.end());
        bytes = out;
    }
    void Remove(std::uint64_t offset, std::uint64_t length) {
        if (offset >= bytes.size()) return;
        const std::uint64_t to = std::min<std::uint64_t>(bytes.size(), offset + length);
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    bytes.begin() + static_cast<std::ptrdiff_t>(to));
    }
};

// The index an operation names: mostly near the records, sometimes -1, -2 or
// far past any file.
std::int64_t Index(Input& in, const Model& model) {
    const std::uint8_t b = in.Byte();
    if (b == 255) return std::numeric_limits<std::int64_t>::max();
    if (b == 254) return -1;
    if (b == 253) return -2;
    return static_cast<std::int64_t>(b % (model.Count() + 2));
}

void Expect(bool done, const LogStatus& status, LogError want, const char* what) {
    if (want == LogError::None) {
        Check(done && status.ok(), what);
    } else {
        if (done || status.error != want) {
            std::fprintf(stderr, "log_store_fuzz: %s: got %d (errno %d), wanted %d\n", what,
                         static_cast<int>(status.error), status.sysError, static_cast<int>(want));
            std::abort();
        }
    }
}

// Why a rewrite of the model's log is refused, in the order the store checks:
// the log's permission, the record at the index, a pending deletion copy.
LogError Refusal(const Model& model, bool keepsCopy, LogError indexError = LogError::None) {
    if (model.lockPlanted) return LogError::UnsafeLockFile;
    if (model.readOnly) return LogError::ReadOnly;
    if (indexError != LogError::None) return indexError;
    // A copy that is not ours blocks nothing.
    if (keepsCopy && (model.copy == Copy::Pending || model.copy == Copy::LogItself))
        return LogError::PendingDeletionCopy;
    return LogError::None;
}

// What the record at `index` fails with when the call asks for it.
LogError IndexError(const Model& model, std::int64_t index, const FillUpRecord* expected,
                    MissingRecord missing) {
    if (expected) {
        if (!model.Whole(index) || EncodeRecord(model.At(index)) != EncodeRecord(*expected))
            return LogError::RecordChanged;
    } else if (missing == MissingRecord::Fail && !model.Whole(index)) {
        return LogError::NoSuchRecord;
    }
    return LogError::None;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path log = Folder() / "Fuzz.flra";
    const fs::path copy = Folder() / kDeletionCopyName;
    const fs::path lock = Folder() / kLockFileName;
    // What a planted link points at: it must never change.
    const fs::path victim = Folder() / "victim";
    const Bytes victimBytes{'v', 'i', 'c', 't', 'i', 'm'};
    std::error_code ec;
    fs::permissions(log, fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove(copy, ec);
    fs::remove(lock, ec);
    WriteFileBytes(victim, victimBytes);
    Input in(data, size);

    // The starting log: nothing, a header alone or filled, a short file, with
    // some records and a trailing partial record.
    Model model;
    const std::uint8_t start = in.Byte(), fill = in.Byte();
    switch (start % 4) {
        case 0:
            break;
        case 1:
            model.bytes.assign(kHeaderSize, 0);
            break;
        case 2:
            model.bytes.assign(kHeaderSize, fill);
            break;
        default:
            model.bytes.assign(fill % kHeaderSize, fill);
            break;
    }
    if (model.bytes.size() == kHeaderSize) {
        for (int n = (start >> 2) % 8; n > 0; --n) {
            const RecordBytes r = EncodeRecord(in.Record());
            model.bytes.insert(model.bytes.end(), r.begin(), r.end());
        }
        if (start & 0x80) model.bytes.resize(model.bytes.size() + 1 + fill % 23, 0xA5);
    }
    WriteFileBytes(log, model.bytes);
    const std::string path = log.string();

    for (int step = 0; step < 64 && !in.empty(); ++step) {
        LogStatus status;
        const std::uint8_t op = in.Byte();
        switch (op % 14) {
            case 0: {  // insert
                const FillUpRecord r = in.Record();
                LogError want = Refusal(model, false);
                if (want == LogError::None && model.HasPartial()) want = LogError::PartialRecord;
                Expect(InsertRecord(path, -1, r, &status), status, want, "insert");
                if (want == LogError::None) model.Insert(r, -1);
                break;
            }
            case 1:    // replace, an index past the end only inserting
            case 2:    // replace, an index past the end failing
            case 3: {  // replace the record the caller saw (or thinks it saw)
                const std::int64_t index = Index(in, model);
                const FillUpRecord r = in.Record();
                const std::uint8_t seenByte = in.Byte();
                const MissingRecord missing =
                    op % 14 == 2 ? MissingRecord::Fail : MissingRecord::Ignore;
                FillUpRecord seen = model.Whole(index) ? model.At(index) : r;
                if (seenByte & 1) seen.fuelAmount += 1;
                const FillUpRecord* expected = op % 14 == 3 && index != -1 ? &seen : nullptr;
                LogError want = LogError::InvalidArgument;
                if (index >= -1) {
                    want = Refusal(
                        model, index != -1,
                        index == -1 ? LogError::None : IndexError(model, index, expected, missing));
                    if (want == LogError::None && model.HasPartial())
                        want = LogError::PartialRecord;
                }
                Expect(InsertRecord(path, index, r, &status, expected, missing), status, want,
                       "replace");
                if (want == LogError::None) model.Insert(r, model.Whole(index) ? index : -1);
                break;
            }
            case 4:    // delete, past the end removing nothing
            case 5:    // delete, past the end failing
            case 6: {  // delete the record the caller saw
                const std::int64_t index = Index(in, model);
                const std::uint8_t seenByte = in.Byte();
                const MissingRecord missing =
                    op % 14 == 5 ? MissingRecord::Fail : MissingRecord::Ignore;
                FillUpRecord seen = model.Whole(index) ? model.At(index) : FillUpRecord{};
                if (seenByte & 1) seen.odometer += 1;
                const FillUpRecord* expected = op % 14 == 6 ? &seen : nullptr;
                const LogError want =
                    index < 0 ? LogError::InvalidArgument
                              : Refusal(model, true, IndexError(model, index, expected, missing));
                Expect(DeleteRecord(path, index, &status, expected, missing), status, want,
                       "delete");
                if (want == LogError::None && model.Whole(index))
                    model.Remove(RecordOffset(static_cast<std::uint64_t>(index)), kRecordSize);
                break;
            }
            case 7: {  // remove any run of bytes
                const std::uint64_t offset = in.Byte(), length = in.Byte();
                const LogError want = Refusal(model, true);
                Expect(RemoveFileBytes(path, offset, length, &status), status, want,
                       "remove bytes");
                if (want == LogError::None) model.Remove(offset, length);
                break;
            }
            case 8: {  // read one record
                const std::int64_t index = Index(in, model);
                FillUpRecord r;
                r.fuelAmount = -7;
                const bool done = ReadRecord(path, index, r, &status);
                Expect(done, status,
                       model.lockPlanted    ? LogError::UnsafeLockFile
                       : model.Whole(index) ? LogError::None
                                            : LogError::NoSuchRecord,
                       "read");
                if (done)
                    Check(EncodeRecord(r) == EncodeRecord(model.At(index)), "read back");
                else
                    Check(r.fuelAmount == -7, "a failed read leaves the record alone");
                break;
            }
            case 9: {  // count
                const std::uint64_t count = CountRecords(path, &status);
                Check(model.lockPlanted ? count == 0 && status.error == LogError::UnsafeLockFile
                                        : count == model.Count() && status.ok(),
                      "count");
                break;
            }
            case 10: {  // read everything
                std::vector<FillUpRecord> all;
                const bool done = ReadAllRecords(path, all, &status);
                if (model.lockPlanted) {
                    Check(!done && status.error == LogError::UnsafeLockFile, "read all refused");
                    break;
                }
                Check(done && all.size() == model.Count(), "read all");
                for (std::size_t i = 0; i < all.size(); ++i)
                    Check(EncodeRecord(all[i]) ==
                              EncodeRecord(model.At(static_cast<std::int64_t>(i))),
                          "read all in file order");
                break;
            }
            case 11: {  // an unfinished deletion's copy appears, is replaced by a planted
                        // link, then by a second name of the log, or is cleared away
                fs::remove(copy, ec);
                model.copy = model.copy == Copy::None      ? Copy::Pending
                             : model.copy == Copy::Pending ? Copy::Planted
                             : model.copy == Copy::Planted ? Copy::LogItself
                                                           : Copy::None;
                if (model.copy == Copy::Pending) WriteFileBytes(copy, {1, 2, 3});
                if (model.copy == Copy::Planted) fs::create_symlink(victim, copy, ec);
                if (model.copy == Copy::LogItself) {
                    fs::create_hard_link(log, copy, ec);
                    if (ec) model.copy = Copy::None;  // a file system without links
                    model.linked = model.bytes;
                }
                break;
            }
            case 12: {  // someone plants a link as the folder's lock file, or it goes again
                fs::remove(lock, ec);
                model.lockPlanted = !model.lockPlanted;
                if (model.lockPlanted) fs::create_symlink(victim, lock, ec);
                break;
            }
            default: {  // the user makes the log read-only or writable again
                model.readOnly = !model.readOnly;
                fs::permissions(
                    log, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    model.readOnly ? fs::perm_options::remove : fs::perm_options::add, ec);
                break;
            }
        }
        Check(ReadFileBytes(log) == model.bytes, "the log holds what the model holds");
        // Nothing is left behind: no temporary file, the copy only when it was put
        // there, and the lock file private to the user.
        for (const auto& entry : fs::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            Check(name == "Fuzz.flra" || name == "victim" || name == kLockFileName ||
                      (model.copy != Copy::None && name == kDeletionCopyName),
                  "no file left behind");
        }
        if (model.copy == Copy::Pending)
            Check(ReadFileBytes(copy) == Bytes{1, 2, 3}, "the copy stays");
        if (model.copy == Copy::Planted) Check(fs::is_symlink(copy), "the planted copy stays");
        if (model.copy == Copy::LogItself) {
            // Never written through: it holds the log it was a name of. Once
            // an insertion has replaced the log it is a copy of the log before
            // that, and the user clears it away.
            Check(ReadFileBytes(copy) == model.linked, "the log's second name keeps the old log");
            if (!fs::equivalent(copy, log, ec)) {
                fs::remove(copy, ec);
                model.copy = Copy::None;
            }
        }
        struct stat lockSt {};
        if (model.lockPlanted) {
            Check(fs::is_symlink(lock), "the planted lock stays");
        } else if (::lstat(lock.c_str(), &lockSt) == 0) {
            Check(S_ISREG(lockSt.st_mode) && (lockSt.st_mode & 0777) == 0600 &&
                      lockSt.st_uid == ::geteuid() && lockSt.st_size == 0,
                  "the lock file is private and empty");
        }
        Check(ReadFileBytes(victim) == victimBytes, "nothing is written through a planted link");
    }
    return 0;
}
