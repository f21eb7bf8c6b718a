// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/log_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "logdata/log_reader.h"
#include "logdata/log_test_files.h"

namespace fillora {
namespace {

using test::Fill;
using test::LogBytes;
using test::Odometers;
using test::OtherFiles;
using test::ReadBytes;
using test::TempDir;
using test::WorkedExampleRecord;
using test::WriteBytes;
namespace fs = std::filesystem;

// Each test gets a fresh fixture, so it starts in its own temporary folder and no log exists until
// the test writes one.
class LogStoreTest : public ::testing::Test {
protected:
    // Must stay declared before log, whose initializer asks it for a path; members are built in
    // declaration order.
    TempDir dir;
    std::string log = dir.file("Car.flra");

    // Writes the log's bytes directly instead of through the store, so a test can set up what the
    // store itself would not produce: a header filled with a foreign byte, or a partial record of
    // `trailing` bytes after the last complete one.
    void Write(const std::vector<FillUpRecord>& records, std::uint8_t headerFill = 0,
               std::size_t trailing = 0) {
        WriteBytes(log, LogBytes(records, headerFill, trailing));
    }
    std::vector<std::string> Leftovers() const { return OtherFiles(dir.path(), "Car.flra"); }
};

TEST_F(LogStoreTest, insertingIntoAnEmptyLogWritesAZeroHeaderAndTheWorkedExample) {
    WriteBytes(log, {});
    ASSERT_TRUE(InsertRecord(log, -1, WorkedExampleRecord()));
    // A new log is 48 bytes: a header of 24 zero bytes, then one 24-byte record. The bytes are
    // spelled out rather than built with LogBytes, so that a mistake shared by encoder and helper
    // would still show.
    const std::vector<std::uint8_t> want = {
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0xd5, 0x07, 0x03, 0x0e, 0x00, 0x00, 0x01, 0x00, 0xcd, 0xcc, 0xcc, 0xcc,
        0xcc, 0x1c, 0xc8, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x44, 0x40};
    EXPECT_EQ(ReadBytes(log), want);
    FillUpRecord back;
    ASSERT_TRUE(ReadRecord(log, 0, back));
    EXPECT_EQ(back, WorkedExampleRecord());
    EXPECT_TRUE(Leftovers().empty());
}

// Holds InsertionIndex, which works on records in memory, to the place InsertRecord really chooses
// in the file. If the two rules drift apart, the record read at the computed index is not the new
// one.
TEST_F(LogStoreTest, insertionIndexIsWhereTheStorePutsTheRecord) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> stored;
        double odometer;
        std::int64_t replace;  // -1: added
    };
    // The rule is "before the first greater odometer". No number compares greater or less than
    // NaN, so a stored NaN does not stop the search and a new NaN finds no greater record. In {10,
    // 20, 30, 40} with record 1 replaced by 35, the rest is {10, 30, 40} and the place is 2;
    // counting the old 20 would give 3.
    const Case cases[] = {
        {{10, 20, 20, 30}, 5, -1},  {{10, 20, 20, 30}, 20, -1},
        {{10, 20, 20, 30}, 99, -1}, {{10, 20, 20, 30}, nan, -1},  // a NaN goes last
        {{10, nan, 30}, 20, -1},                                  // a stored NaN is passed over
        {{10, nan, 30}, 5, -1},     {{}, 5, -1},
        {{10, 20, 30, 40}, 35, 1},  // the replaced record does not decide the place
        {{10, 20, 30, 40}, 5, 3},
    };
    for (const Case& c : cases) {
        std::vector<FillUpRecord> records;
        for (double odometer : c.stored) records.push_back(Fill(odometer, 1));
        Write(records);
        // The stored records have a fuel amount of 1, so 77 marks the new one even where odometers
        // are equal or NaN.
        const FillUpRecord added = Fill(c.odometer, 77);
        ASSERT_TRUE(InsertRecord(log, c.replace, added));
        // The index counts places after the replaced record is gone, so it is left out here. With
        // -1 no index matches and the whole list stays.
        std::vector<FillUpRecord> rest;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (static_cast<std::int64_t>(i) != c.replace) rest.push_back(records[i]);
        const std::size_t at = InsertionIndex(rest, added);
        FillUpRecord back;
        ASSERT_TRUE(ReadRecord(log, static_cast<std::int64_t>(at), back)) << c.odometer;
        EXPECT_EQ(back.fuelAmount, 77.0) << c.odometer << " replacing " << c.replace;
    }
}

// Checks the order of the odometers and also which of several equal ones is new, since the
// odometer list alone looks the same wherever among its equals the record lands.
TEST_F(LogStoreTest, insertionPlacesBeforeTheFirstGreaterOdometerAsStored) {
    struct Case {
        double odometer;
        std::uint8_t distanceUnit;
        std::vector<double> want;
        std::size_t newAt;
    };
    // With 20 added to {10, 20, 20, 30}, the first greater value is 30 at index 2 + 1 = 3, so the
    // new record follows both stored 20s. Equal odometers therefore keep the order in which they
    // were inserted.
    const Case cases[] = {
        {5, 0, {5, 10, 20, 20, 30}, 0},    // below every one: record 0
        {20, 0, {10, 20, 20, 20, 30}, 3},  // equal to middle ones: after all of them
        {30, 0, {10, 20, 20, 30, 30}, 4},  // equal to the last: appended
        {99, 0, {10, 20, 20, 30, 99}, 4},
        {15, 1, {10, 15, 20, 20, 30}, 1},  // miles compare as stored numbers
    };
    for (const auto& c : cases) {
        // The fuel tags each record so the new one can be told from its equals.
        Write({Fill(10, 1), Fill(20, 2), Fill(20, 3), Fill(30, 4)});
        ASSERT_TRUE(InsertRecord(log, -1, Fill(c.odometer, 77, c.distanceUnit)));
        const auto bytes = ReadBytes(log);
        EXPECT_EQ(Odometers(bytes), c.want) << c.odometer;
        EXPECT_EQ(DecodeRecord(bytes.data() + RecordOffset(c.newAt)),
                  Fill(c.odometer, 77, c.distanceUnit))
            << c.odometer;
    }
}

// A hundred miles is about 161 km, the longer distance, yet it goes first: the stored numbers 100
// and 150 are compared and the unit is ignored. Converting units here would change the order of
// logs that mix them.
TEST_F(LogStoreTest, milesAtOneHundredSortBeforeKilometresAtOneHundredFifty) {
    Write({Fill(150, 40, 0)});
    ASSERT_TRUE(InsertRecord(log, -1, Fill(100, 40, 1)));
    EXPECT_EQ(Odometers(ReadBytes(log)), (std::vector<double>{100, 150}));
}

// The deletion has to come first, while the header still holds 0x5A; after the insertion it is
// zero and could no longer show that deletion keeps it.
TEST_F(LogStoreTest, insertionZeroesAForeignHeaderAndDeletionKeepsIt) {
    Write({Fill(10), Fill(20), Fill(30)}, 0x5A);
    ASSERT_TRUE(DeleteRecord(log, 1));
    EXPECT_EQ(ReadBytes(log), LogBytes({Fill(10), Fill(30)}, 0x5A));
    ASSERT_TRUE(InsertRecord(log, -1, Fill(20)));
    EXPECT_EQ(ReadBytes(log), LogBytes({Fill(10), Fill(20), Fill(30)}, 0));
}

TEST_F(LogStoreTest, deletionCarriesATrailingPartialRecordAlong) {
    Write({Fill(10), Fill(20), Fill(30)}, 0, 7);
    ASSERT_TRUE(DeleteRecord(log, 0));
    EXPECT_EQ(ReadBytes(log), LogBytes({Fill(20), Fill(30)}, 0, 7));
    // The file is now 24 + 48 + 7 = 79 bytes. Without the header that leaves 55, which is two
    // records of 24 and a rest of 7 that is not counted.
    EXPECT_EQ(CountRecords(log), 2u);
    // The index after the last record names no record, though the partial one starts there.
    EXPECT_TRUE(DeleteRecord(log, 2));
    EXPECT_EQ(ReadBytes(log), LogBytes({Fill(20), Fill(30)}, 0, 7));
}

TEST_F(LogStoreTest, deletingPastTheEndChangesNoByteAndSucceeds) {
    Write({Fill(10), Fill(20), Fill(30)}, 0x11, 5);
    const auto before = ReadBytes(log);
    EXPECT_TRUE(DeleteRecord(log, 5));
    // Multiplying this index by the record size would overflow 64 bits, so it has to be recognised
    // as past the end before an offset is computed from it.
    EXPECT_TRUE(DeleteRecord(log, std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(ReadBytes(log), before);
    EXPECT_TRUE(Leftovers().empty());
}

// RemoveFileBytes works on plain byte offsets and knows nothing of header or records: the cut {0,
// 1} takes the first byte of the file, and the contents here are no log at all.
TEST_F(LogStoreTest, removeFileBytesCutsAnyRunAcrossBlockBoundaries) {
    // Big enough to span several read blocks, so cuts land inside, across and at
    // the edges of them.
    std::vector<std::uint8_t> bytes(600'000);
    // i * 7 alone repeats after 256 bytes, which would hide a block copied twice or skipped.
    // Adding i / 251 makes bytes 256 apart differ, and also those a whole read block apart.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    // A read block is 196,608 bytes. {196'600, 20} starts 8 bytes before its edge and ends 12
    // after it; {196'608, 196'608} is exactly the second block; {599'990, 1'000} runs past the end
    // and takes just the last 10 bytes. The last two remove nothing and still succeed.
    const std::pair<std::uint64_t, std::uint64_t> cuts[] = {
        {0, 1},       {196'600, 20}, {196'608, 196'608}, {100, 400'000}, {599'990, 1'000},
        {600'000, 5}, {3, 0}};
    for (const auto& [offset, length] : cuts) {
        WriteBytes(log, bytes);
        ASSERT_TRUE(RemoveFileBytes(log, offset, length)) << offset;
        auto want = bytes;
        // Both ends are clamped to the file size, so a cut beyond the end gives an empty or
        // shortened range instead of invalid iterators.
        const auto from = std::min<std::uint64_t>(offset, want.size());
        const auto to = std::min<std::uint64_t>(offset + length, want.size());
        want.erase(want.begin() + static_cast<std::ptrdiff_t>(from),
                   want.begin() + static_cast<std::ptrdiff_t>(to));
        EXPECT_EQ(ReadBytes(log), want) << offset << "+" << length;
    }
}

TEST_F(LogStoreTest, replacingMovesTheRecordToItsNewPlaceInOneRewrite) {
    Write({Fill(10), Fill(20), Fill(30), Fill(40)});
    // Takes out the 30 at index 2 and places 50 behind the 40, which moves down to index 2, so the
    // new record is found at index 3. Its fuel amount of 9 identifies it.
    ASSERT_TRUE(InsertRecord(log, 2, Fill(50, 9)));
    const auto bytes = ReadBytes(log);
    EXPECT_EQ(Odometers(bytes), (std::vector<double>{10, 20, 40, 50}));
    EXPECT_EQ(DecodeRecord(bytes.data() + RecordOffset(3)).fuelAmount, 9);
    EXPECT_TRUE(Leftovers().empty());
    // An index past the end takes nothing out: the record is simply added.
    ASSERT_TRUE(InsertRecord(log, 17, Fill(5)));
    EXPECT_EQ(Odometers(ReadBytes(log)), (std::vector<double>{5, 10, 20, 40, 50}));
}

// Taking out and placing happen at two separate points of the file, in either order and possibly
// in different blocks. The result must equal doing the two steps one after the other in memory.
TEST_F(LogStoreTest, replacementMatchesTakingOutThenPlacingAcrossReadBlocks) {
    // 20,000 records span three read blocks; record 8191 is the first of block 1.
    std::vector<FillUpRecord> records;
    for (int i = 0; i < 20'000; ++i) records.push_back(Fill(10.0 * i, i % 7));
    // Record i holds the odometer 10 * i. For {3, 35} the 30 goes and 35 lands between 20 and 40,
    // at index 3 again. For {8'191, 81'905} the 81,910 goes and the new record takes its place
    // right at the block edge. The last two move a record from one end of the log to the other.
    const std::pair<std::int64_t, double> cases[] = {
        {3, 15},          // placed before the removed record, same block
        {3, 35},          // placed where the removed record was
        {3, 30},          // equal to the removed record's odometer
        {10'000, 5},      // placed in an earlier block
        {5, 150'000},     // placed in a later block
        {8'191, 81'905},  // around a block boundary
        {19'999, -1},    {0, 1e9},
    };
    for (const auto& [skip, odometer] : cases) {
        Write(records);
        ASSERT_TRUE(InsertRecord(log, skip, Fill(odometer, 99))) << skip;
        auto want = records;
        want.erase(want.begin() + skip);
        // upper_bound gives the first record with a greater odometer, the store's own rule. It
        // needs sorted input, which holds because the odometers rise by 10 and erasing one keeps
        // the order.
        const auto at =
            std::upper_bound(want.begin(), want.end(), odometer,
                             [](double o, const FillUpRecord& r) { return o < r.odometer; });
        want.insert(at, Fill(odometer, 99));
        EXPECT_EQ(ReadBytes(log), LogBytes(want)) << skip << " " << odometer;
    }
}

TEST_F(LogStoreTest, aPendingDeletionCopyBlocksDeletionAndReplacementButNotInsertion) {
    Write({Fill(10), Fill(20)});
    const auto before = ReadBytes(log);
    // Three arbitrary bytes stand for a copy that a deletion left behind. Its presence under the
    // fixed name is enough to block, although its content is no log.
    WriteBytes(dir.file(kDeletionCopyName), {1, 2, 3});
    LogStatus status;
    EXPECT_FALSE(DeleteRecord(log, 0, &status));
    EXPECT_EQ(status.error, LogError::PendingDeletionCopy);
    EXPECT_FALSE(InsertRecord(log, 0, Fill(15), &status));
    EXPECT_EQ(status.error, LogError::PendingDeletionCopy);
    EXPECT_EQ(ReadBytes(log), before);
    // A refused call must leave the copy as it was, since it may be the user's last trace of a
    // deleted record.
    EXPECT_EQ(ReadBytes(dir.file(kDeletionCopyName)), (std::vector<std::uint8_t>{1, 2, 3}));
    // A plain insertion takes no record out and needs no deletion copy, so the pending one does
    // not concern it.
    EXPECT_TRUE(InsertRecord(log, -1, Fill(15)));
    EXPECT_EQ(Odometers(ReadBytes(log)), (std::vector<double>{10, 15, 20}));
}

TEST_F(LogStoreTest, aTrailingPartialRecordRefusesInsertionAndReplacementUnchanged) {
    Write({Fill(10), Fill(20)}, 0, 3);
    const auto before = ReadBytes(log);
    // -1 is a plain insertion and 0 replaces the first record. Both are refused, unlike a
    // deletion, which carries the partial record along: a record appended after the 3 stray bytes
    // would start at offset 75 instead of 72, where no reader looks for it.
    for (const std::int64_t replace : {-1, 0}) {
        LogStatus status;
        EXPECT_FALSE(InsertRecord(log, replace, Fill(15), &status));
        EXPECT_EQ(status.error, LogError::PartialRecord);
        EXPECT_EQ(ReadBytes(log), before);
        EXPECT_TRUE(Leftovers().empty());
    }
}

// The expected record is compared with the stored one byte for byte, not by value. That is
// stricter for 0.0 and -0.0, which are equal but differ in the sign bit, and more lenient for NaN,
// which is unequal to itself but has the same bytes here.
TEST_F(LogStoreTest, anExpectedRecordLetsOnlyThatRecordBeReplacedOrDeleted) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<FillUpRecord> records = {Fill(10), Fill(20, 0.0), Fill(30, nan)};
    FillUpRecord reservedSet = Fill(20, 0.0);
    // Differs from the stored record in nothing but the reserved byte, so the comparison must
    // cover that byte too.
    reservedSet.reserved = 1;
    const struct {
        const char* name;
        std::int64_t index;
        FillUpRecord expected;
        bool holds;
    } cases[] = {
        {"the same record", 1, Fill(20, 0.0), true},
        {"the same bytes, though NaN is unequal to itself", 2, Fill(30, nan), true},
        {"another record", 1, Fill(10), false},
        {"an equal value in other bytes", 1, Fill(20, -0.0), false},
        {"another reserved byte", 1, reservedSet, false},
        {"an index past the end", 3, Fill(30, nan), false},
    };
    const struct {
        const char* name;
        std::function<bool(const std::string&, std::int64_t, LogStatus*, const FillUpRecord*)> run;
    } ops[] = {
        {"replace",
         [](const std::string& path, std::int64_t index, LogStatus* st, const FillUpRecord* e) {
             return InsertRecord(path, index, Fill(25, 99), st, e);
         }},
        {"delete", [](const std::string& path, std::int64_t index, LogStatus* st,
                      const FillUpRecord* e) { return DeleteRecord(path, index, st, e); }},
    };
    // A second log for the same call without an expectation. It lies in the same folder, so it is
    // removed again before the leftovers are checked.
    const std::string plain = dir.file("Plain.flra");
    for (const auto& op : ops) {
        for (const auto& c : cases) {
            // Written anew for each case, because a call that succeeds changes the log for the
            // next one.
            Write(records);
            const auto before = ReadBytes(log);
            LogStatus status;
            const bool done = op.run(log, c.index, &status, &c.expected);
            EXPECT_EQ(done, c.holds) << op.name << ", " << c.name;
            if (c.holds) {
                // Exactly what the same call without an expectation does.
                WriteBytes(plain, before);
                ASSERT_TRUE(op.run(plain, c.index, nullptr, nullptr));
                EXPECT_EQ(ReadBytes(log), ReadBytes(plain)) << op.name << ", " << c.name;
                fs::remove(plain);
            } else {
                // This includes the index past the end. Without an expectation such a deletion
                // succeeds and such a replacement just adds its record; with one, the expected
                // record is not there, so the call fails.
                EXPECT_EQ(status.error, LogError::RecordChanged) << op.name << ", " << c.name;
                EXPECT_EQ(ReadBytes(log), before) << op.name << ", " << c.name;
            }
            EXPECT_TRUE(Leftovers().empty()) << op.name << ", " << c.name;
        }
    }
    // A plain insertion takes nothing out, so there is nothing to expect.
    Write(records);
    LogStatus status;
    EXPECT_FALSE(InsertRecord(log, -1, Fill(25), &status, &records[0]));
    EXPECT_EQ(status.error, LogError::InvalidArgument);
    EXPECT_EQ(ReadBytes(log), LogBytes(records));
}

// Renaming a new file onto the link's path would turn the link into a plain file and leave the
// target with its old content. The store has to resolve the link first and rewrite in the target's
// folder.
TEST_F(LogStoreTest, rewritesKeepPermissionsAndReplaceASymlinkedLogAtItsTarget) {
    fs::create_directory(dir.path() / "real");
    const std::string target = dir.file("real/Van.flra");
    WriteBytes(target, LogBytes({Fill(10)}));
    ::chmod(target.c_str(), 0640);
    // The link text is relative, so it is resolved from the folder holding the link, not from the
    // working folder.
    fs::create_symlink("real/Van.flra", log);

    ASSERT_TRUE(InsertRecord(log, -1, Fill(20)));
    ASSERT_TRUE(DeleteRecord(log, 0));
    EXPECT_TRUE(fs::is_symlink(log));
    EXPECT_EQ(Odometers(ReadBytes(target)), (std::vector<double>{20}));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Temporary files would appear beside the target, so that folder is searched and not the
    // link's.
    EXPECT_EQ(OtherFiles(dir.path() / "real", "Van.flra"), std::vector<std::string>{});
}

TEST_F(LogStoreTest, aPathWithoutAFolderMeansTheWorkingFolder) {
    // SplitPath would give "Car" as the folder of "Car.flra"; the store must not.
    WriteBytes(log, {});
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow. The checks in between are EXPECTs, which do not return early and so cannot skip
    // that.
    const fs::path saved = fs::current_path();
    fs::current_path(dir.path());
    EXPECT_EQ(CountRecords("Car.flra"), 0u);
    EXPECT_TRUE(InsertRecord("Car.flra", -1, Fill(10)));
    EXPECT_TRUE(InsertRecord("./Car.flra", -1, Fill(5)));
    EXPECT_TRUE(DeleteRecord("Car.flra", 1));
    fs::current_path(saved);
    // Inserting 10 and then 5 gives {5, 10}, and deleting index 1 leaves the 5. The log is read by
    // its full path, which shows that the short names reached this same file.
    EXPECT_EQ(ReadBytes(log), LogBytes({Fill(5)}));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(LogStoreTest, failuresNameTheirReason) {
    LogStatus status;
    EXPECT_FALSE(InsertRecord("", -1, Fill(1), &status));
    EXPECT_EQ(status.error, LogError::EmptyPath);
    EXPECT_FALSE(InsertRecord(dir.file("Gone.flra"), -1, Fill(1), &status));
    EXPECT_EQ(status.error, LogError::NotFound);
    EXPECT_FALSE(fs::exists(dir.file("Gone.flra")));
    EXPECT_FALSE(DeleteRecord(dir.file("Gone.flra"), 0, &status));
    EXPECT_EQ(status.error, LogError::NotFound);
    // The fixture's log has not been written here, yet the answer is InvalidArgument and not
    // NotFound: a negative index is refused before a missing file is reported.
    EXPECT_FALSE(DeleteRecord(log, -1, &status));
    EXPECT_EQ(status.error, LogError::InvalidArgument);
    fs::create_directory(dir.path() / "Folder.flra");
    EXPECT_FALSE(InsertRecord(dir.file("Folder.flra"), -1, Fill(1), &status));
    EXPECT_EQ(status.error, LogError::NotAFile);
    // A count of 0 is also what an empty log gives, so the status alone tells a failure from it.
    EXPECT_EQ(CountRecords(dir.file("Folder.flra"), &status), 0u);
    EXPECT_EQ(status.error, LogError::NotAFile);
}

TEST_F(LogStoreTest, countRecordsChecksTheExtensionAndCreatesNothing) {
    struct Case {
        std::string name;
        std::size_t size;  // bytes written first; npos = no file
        std::uint64_t want;
        LogError error;
    };
    // 24 + 50 bytes hold two records and 2 spare bytes. 10 bytes are less than a header and must
    // count as 0; subtracting 24 from an unsigned size would wrap to a huge number. The upper-case
    // extension is accepted. h.txt does not exist but reports NotALog, so the extension is judged
    // before the file.
    const Case cases[] = {
        {"a.flra", 0, 0, LogError::None},
        {"b.flra", 24, 0, LogError::None},
        {"c.flra", 24 + 50, 2, LogError::None},
        {"d.FLRA", 24 + 48, 2, LogError::None},
        {"e.flra", 10, 0, LogError::None},
        {"f.txt", 24 + 48, 0, LogError::NotALog},
        {"g.flra", std::string::npos, 0, LogError::NotFound},
        {"h.txt", std::string::npos, 0, LogError::NotALog},
        {"noext", std::string::npos, 0, LogError::NotALog},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        if (c.size != std::string::npos) WriteBytes(path, std::vector<std::uint8_t>(c.size, 0x33));
        LogStatus status;
        EXPECT_EQ(CountRecords(path, &status), c.want) << c.name;
        EXPECT_EQ(status.error, c.error) << c.name;
        // No file is ever made, and none is changed.
        const bool existed = c.size != std::string::npos;
        EXPECT_EQ(fs::exists(path), existed) << c.name;
        if (existed) {
            EXPECT_EQ(fs::file_size(path), c.size) << c.name;
        }
    }
    EXPECT_EQ(CountRecords(dir.file("nofolder/x.flra")), 0u);
    EXPECT_EQ(CountRecords(""), 0u);
}

TEST_F(LogStoreTest, readRecordReadsOnlyCompleteRecords) {
    // 23 bytes are one short of a record, the largest partial record there can be.
    Write({Fill(10), Fill(20)}, 0x77, 23);
    FillUpRecord r = Fill(-1);
    EXPECT_TRUE(ReadRecord(log, 1, r));
    EXPECT_EQ(r, Fill(20));
    // A value no stored record has: if r still equals it after the failed reads, they left the
    // caller's record alone.
    r = Fill(-1);
    LogStatus status;
    EXPECT_FALSE(ReadRecord(log, 2, r, &status));  // only 23 bytes there
    EXPECT_EQ(status.error, LogError::NoSuchRecord);
    EXPECT_FALSE(ReadRecord(log, -1, r));
    // As an offset this index would overflow, and a wrapped offset could fall on a real record.
    EXPECT_FALSE(ReadRecord(log, std::numeric_limits<std::int64_t>::max(), r));
    EXPECT_EQ(r, Fill(-1));
    EXPECT_FALSE(ReadRecord(dir.file("none.flra"), 0, r, &status));
    EXPECT_EQ(status.error, LogError::NotFound);
    EXPECT_FALSE(fs::exists(dir.file("none.flra")));
}

TEST_F(LogStoreTest, readerReportsTheCountFirstThenEveryRecordInOrderAndAgainWhenRewound) {
    std::vector<FillUpRecord> records;
    for (int i = 0; i < 20'000; ++i) records.push_back(Fill(i, i % 50));  // several read blocks
    Write(records, 0x42, 11);
    LogReader reader;
    ASSERT_TRUE(reader.Open(log));
    EXPECT_EQ(reader.RecordCount(), records.size());
    FillUpRecord first;
    ASSERT_TRUE(reader.Next(first));
    EXPECT_EQ(first, records[0]);
    std::vector<FillUpRecord> rest(records.size());  // room for more than is left
    // One record was already taken by Next, so 19,999 of the 20,000 places are filled. The return
    // value says how many; the places after that are not records read.
    const std::size_t got = reader.ReadBlock(rest);
    ASSERT_EQ(got, records.size() - 1);
    rest.resize(got);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), records.begin() + 1));
    // At the end Next returns false while the status stays ok, which is how a caller tells the end
    // from a read error. The 11 trailing bytes count as neither a record nor an error.
    EXPECT_FALSE(reader.Next(first));
    EXPECT_TRUE(reader.status().ok());

    // Rewound, the one open file gives the same records again, as stored.
    ASSERT_TRUE(reader.Rewind());
    std::vector<FillUpRecord> again;
    // An empty block ends the loop. The blocks hold records as stored, so they are decoded here
    // one record size at a time, and the status is checked afterwards to be sure the end was not a
    // failure.
    for (auto block = reader.NextStored(4000); !block.empty(); block = reader.NextStored(4000))
        for (std::size_t at = 0; at < block.size(); at += kRecordSize)
            again.push_back(DecodeRecord(block.data() + at));
    EXPECT_EQ(again, records);
    EXPECT_TRUE(reader.status().ok());

    std::vector<FillUpRecord> all;
    ASSERT_TRUE(ReadAllRecords(log, all));
    EXPECT_EQ(all, records);
}

// One reader is used throughout, so a failed Open must leave it fit to be opened again. A file of
// no bytes, without even a header, opens as a log with no records.
TEST_F(LogStoreTest, readerFollowsCountRecordsRules) {
    LogReader reader;
    LogStatus status;
    EXPECT_FALSE(reader.Open(dir.file("notes.txt"), &status));
    EXPECT_EQ(status.error, LogError::NotALog);
    EXPECT_FALSE(reader.Open(dir.file("New.FLRA"), &status));
    EXPECT_EQ(status.error, LogError::NotFound);
    EXPECT_FALSE(fs::exists(dir.file("New.FLRA")));
    WriteBytes(dir.file("New.FLRA"), {});
    ASSERT_TRUE(reader.Open(dir.file("New.FLRA"), &status));
    EXPECT_EQ(reader.RecordCount(), 0u);
    FillUpRecord r;
    EXPECT_FALSE(reader.Next(r));
}

// Holds the folder lock the way another Fillora process would.
// Another of our programs at work in the folder: it holds the folder's lock file.
class ForeignLock {
public:
    // flock ties a lock to the open file, not to the process, so this descriptor conflicts with
    // the one the store opens itself and no second process is needed. `op` is LOCK_SH to act as a
    // reader or LOCK_EX to act as a writer.
    ForeignLock(const fs::path& folder, int op)
        : fd_(::open((folder / kLockFileName).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_EQ(::flock(fd_, op), 0);
    }
    // Closing the descriptor gives up the lock, so the lock lasts as long as the enclosing scope.
    ~ForeignLock() { ::close(fd_); }

private:
    int fd_;
};

TEST_F(LogStoreTest, aBusyLogMakesWritersWaitAndThenFailAsInUse) {
    Write({Fill(10)});
    const auto before = ReadBytes(log);
    const auto savedWait = LogLockWait();
    // Keeps each refused call down to about 50 ms. The setting outlives this test, so the old
    // value is saved and restored below.
    SetLogLockWait(std::chrono::milliseconds(50));
    {
        ForeignLock reading(dir.path(), LOCK_SH);
        LogStatus status;
        EXPECT_FALSE(InsertRecord(log, -1, Fill(20), &status));
        EXPECT_EQ(status.error, LogError::InUse);
        EXPECT_FALSE(DeleteRecord(log, 0, &status));
        EXPECT_EQ(status.error, LogError::InUse);
        EXPECT_EQ(CountRecords(log), 1u);  // readers share
    }
    {
        // An exclusive lock shuts out readers as well. The count is then 0 although the log holds
        // a record, and the status says why.
        ForeignLock writing(dir.path(), LOCK_EX);
        LogStatus status;
        EXPECT_EQ(CountRecords(log, &status), 0u);
        EXPECT_EQ(status.error, LogError::InUse);
    }
    EXPECT_EQ(ReadBytes(log), before);
    EXPECT_TRUE(Leftovers().empty());
    SetLogLockWait(savedWait);
    // With both locks released, the same insertion that failed before goes through, so the
    // refusals came from the locks and left nothing behind that blocks.
    EXPECT_TRUE(InsertRecord(log, -1, Fill(20)));
}

}  // namespace
}  // namespace fillora
