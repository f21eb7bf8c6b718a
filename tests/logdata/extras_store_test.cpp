// SPDX-License-Identifier: GPL-3.0-or-later
//
// The extras file beside a log, changed with the log: rows follow their
// records through every rewrite, a kill at any step leaves every fill-up with
// its old or its new extras, another program's rewrite makes orphans of the
// changed records only, and the file has the log's safety.
#include "logdata/extras_store.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "logdata/log_store.h"
#include "logdata/log_test_files.h"
#include "logdata/rewrite_hook.h"
#include "support/fifo.h"
#include "support/in_child.h"

namespace fillora {
namespace {

using detail::RewriteStep;
using test::Fill;
using test::InChild;
using test::ReadBytes;
using test::TempDir;
namespace fs = std::filesystem;

FillUpExtras Priced(const char* total) {
    return {total, "", "total", "EUR", "", "", ""};
}

class ExtrasStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string log = dir.file("Car.flra");
    std::string extras = ExtrasPathOf(log);

    // A log of a, its identical twin, b and c, with totals 1, 2 and 3 on the
    // first three.
    const FillUpRecord a = Fill(1000), b = Fill(2000), c = Fill(3000);
    void MakePricedLog() {
        ASSERT_TRUE(CreateLogWithRecords(log, {a, a, b, c}));
        ASSERT_TRUE(SetRecordExtras(log, 0, a, Priced("1.00")));
        ASSERT_TRUE(SetRecordExtras(log, 1, a, Priced("2.00")));
        ASSERT_TRUE(SetRecordExtras(log, 2, b, Priced("3.00")));
    }

    // Each record's total as the log reads now ("" for none), and its orphans.
    std::vector<std::string> Totals(std::size_t* orphans = nullptr) {
        LogWithExtras read;
        LogStatus s;
        EXPECT_TRUE(ReadLogWithExtras(log, read, &s))
            << "error " << static_cast<int>(s.error) << ", errno " << s.sysError;
        std::vector<std::string> out;
        for (std::size_t i = 0; i < read.records.size(); ++i) {
            const FillUpExtras* e = read.ExtrasOf(i);
            out.push_back(e ? e->total : "");
        }
        if (orphans) *orphans = read.match.orphans.size();
        return out;
    }
    using Totals_t = std::vector<std::string>;
};

TEST_F(ExtrasStoreTest, rowsFollowTheirRecordsThroughEveryChange) {
    MakePricedLog();
    EXPECT_EQ(Totals(), (Totals_t{"1.00", "2.00", "3.00", ""}));

    // An edit moves the row with the record, here past c.
    FillUpRecord edited = b;
    edited.odometer = 3500;
    ASSERT_TRUE(InsertRecord(log, 2, edited, nullptr, &b));
    EXPECT_EQ(Totals(), (Totals_t{"1.00", "2.00", "", "3.00"}));

    // Deleting the first twin: the second keeps its own price.
    ASSERT_TRUE(DeleteRecord(log, 0));
    EXPECT_EQ(Totals(), (Totals_t{"2.00", "", "3.00"}));

    // A new record with extras, an edit that gives new ones, one that clears them.
    const FillUpExtras five = Priced("5.00");
    ASSERT_TRUE(InsertRecord(log, -1, Fill(2500), nullptr, nullptr, MissingRecord::Ignore, &five));
    EXPECT_EQ(Totals(), (Totals_t{"2.00", "5.00", "", "3.00"}));
    const FillUpExtras none;
    ASSERT_TRUE(InsertRecord(log, 0, a, nullptr, &a, MissingRecord::Fail, &none));
    EXPECT_EQ(Totals(), (Totals_t{"", "5.00", "", "3.00"}));

    // An import brings extras for its new records only.
    const std::vector<FillUpRecord> batch = {Fill(2500), Fill(4000)};
    const std::vector<FillUpExtras> batchExtras = {Priced("9.00"), Priced("7.00")};
    ASSERT_TRUE(InsertRecords(log, batch, true, nullptr, nullptr, &batchExtras));
    EXPECT_EQ(Totals(), (Totals_t{"", "5.00", "", "3.00", "7.00"}));

    // Taking the last rows out removes the file: a log without extras has none.
    for (std::int64_t i : {1, 3, 4}) {
        FillUpRecord r;
        ASSERT_TRUE(ReadRecord(log, i, r));
        ASSERT_TRUE(SetRecordExtras(log, i, r, FillUpExtras{}));
    }
    EXPECT_FALSE(fs::exists(extras));
}

TEST_F(ExtrasStoreTest, aLogWithoutExtrasGetsNoFile) {
    ASSERT_TRUE(CreateLogWithRecords(log, {a, b}));
    ASSERT_TRUE(InsertRecord(log, -1, c));
    ASSERT_TRUE(DeleteRecord(log, 0));
    LogWithExtras read;
    ASSERT_TRUE(ReadLogWithExtras(log, read));
    EXPECT_FALSE(read.hasExtrasFile);
    EXPECT_EQ(read.records.size(), 2u);
    EXPECT_FALSE(fs::exists(extras));
}

TEST_F(ExtrasStoreTest, anotherProgramsRewriteMakesOrphansOfTheChangedRecordsOnly) {
    MakePricedLog();
    // An older version rewrites the log and changes b's fuel: bytes 16-23 of its record.
    std::vector<std::uint8_t> bytes = ReadBytes(log);
    FillUpRecord changed = b;
    changed.fuelAmount = 41;
    const RecordBytes encoded = EncodeRecord(changed);
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + RecordOffset(2));
    test::WriteBytes(log, bytes);

    std::size_t orphans = 0;
    EXPECT_EQ(Totals(&orphans), (Totals_t{"1.00", "2.00", "", ""}));
    EXPECT_EQ(orphans, 1u);
    // The orphan stays through our own rewrites until it is dropped.
    ASSERT_TRUE(InsertRecord(log, -1, Fill(5000)));
    EXPECT_EQ(Totals(&orphans), (Totals_t{"1.00", "2.00", "", "", ""}));
    EXPECT_EQ(orphans, 1u);
    std::uint64_t dropped = 0;
    ASSERT_TRUE(DropOrphanExtras(log, &dropped));
    EXPECT_EQ(dropped, 1u);
    Totals(&orphans);
    EXPECT_EQ(orphans, 0u);
}

TEST_F(ExtrasStoreTest, aLogWithoutRecordsLetsNoOldPricesOnItsNewFillUps) {
    // Emptied by another program, or made by hand beside the extras of a log
    // that was deleted by hand; the fill-ups that come then have the very
    // bytes of the old priced ones.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"an empty file", {}}, {"a header alone", test::LogBytes({})}};
    for (const auto& k : cases) {
        MakePricedLog();
        const std::vector<std::uint8_t> old = ReadBytes(extras);
        test::WriteBytes(log, k.bytes);
        ASSERT_TRUE(InsertRecord(log, -1, a)) << k.name;
        ASSERT_TRUE(InsertRecords(log, {a, b}, false)) << k.name;
        EXPECT_EQ(Totals(), (Totals_t{"", "", ""})) << k.name;
        // The old rows are kept, under another name.
        EXPECT_EQ(ReadBytes(extras + ".old"), old) << k.name;
        fs::remove(extras + ".old");
        fs::remove(log);
    }
    // A log with records keeps its rows through the same changes.
    MakePricedLog();
    ASSERT_TRUE(InsertRecord(log, -1, Fill(5000)));
    EXPECT_EQ(Totals(), (Totals_t{"1.00", "2.00", "3.00", "", ""}));
    EXPECT_FALSE(fs::exists(extras + ".old"));
}

RewriteStep g_killAt;
void KillAtStep(RewriteStep step) {
    if (step == g_killAt) raise(SIGKILL);
}

TEST_F(ExtrasStoreTest, aKillAtAnyStepLeavesEveryFillUpWithItsOldOrItsNewExtras) {
    const RewriteStep steps[] = {
        RewriteStep::TempCreated,      RewriteStep::TempWritten,       RewriteStep::TempSynced,
        RewriteStep::ExtrasNextPlaced, RewriteStep::Checked,           RewriteStep::Renamed,
        RewriteStep::ExtrasPlaced,     RewriteStep::ExtrasNextRemoved, RewriteStep::FolderSynced};
    FillUpRecord edited = b;
    edited.odometer = 3500;
    const FillUpExtras five = Priced("5.00");
    struct Op {
        const char* name;
        std::function<bool()> run;
        Totals_t after;
    };
    const Op ops[] = {
        {"edit",
         [&] { return InsertRecord(log, 2, edited, nullptr, &b); },
         {"1.00", "2.00", "", "3.00"}},
        {"delete a twin", [&] { return DeleteRecord(log, 0, nullptr, &a); }, {"2.00", "3.00", ""}},
        {"add priced",
         [&] {
             return InsertRecord(log, -1, Fill(500), nullptr, nullptr, MissingRecord::Ignore,
                                 &five);
         },
         {"5.00", "1.00", "2.00", "3.00", ""}},
    };
    const Totals_t before = {"1.00", "2.00", "3.00", ""};
    for (const Op& op : ops) {
        for (const RewriteStep step : steps) {
            fs::remove(log);
            fs::remove(extras);
            fs::remove(dir.file(kDeletionCopyName));
            MakePricedLog();
            g_killAt = step;
            const int status = InChild([&] {
                detail::SetRewriteHook(KillAtStep);
                op.run();
                return 0;
            });
            const std::string what =
                std::string(op.name) + " step " + std::to_string(static_cast<int>(step));
            ASSERT_TRUE(WIFSIGNALED(status)) << what;
            std::size_t orphans = 0;
            const Totals_t now = Totals(&orphans);
            const bool replaced = step >= RewriteStep::Renamed && step != RewriteStep::Checked &&
                                  step != RewriteStep::ExtrasNextPlaced;
            EXPECT_EQ(now, replaced ? op.after : before) << what;
            EXPECT_EQ(orphans, 0u) << what;
            // The next change finishes or drops what the kill left.
            fs::remove(dir.file(kDeletionCopyName));
            ASSERT_TRUE(InsertRecord(log, -1, Fill(9000))) << what;
            Totals_t later = now;
            later.push_back("");
            EXPECT_EQ(Totals(&orphans), later) << what;
            EXPECT_EQ(orphans, 0u) << what;
            EXPECT_FALSE(fs::exists(extras + ".next")) << what;
        }
    }
}

// A new log's records out of odometer order, many the same fill-up (a run
// of them longer than a few, twins at NaN odometers, 0 beside -0), and their
// extras: some none, some with texts that need quotes.
struct NewLogBatch {
    std::vector<FillUpRecord> records;
    ExtrasList extras;
};
NewLogBatch MixedBatch() {
    NewLogBatch batch;
    const double nan1 = std::nan("1"), nan2 = std::nan("2");
    const double odometers[] = {300, 100, 0.0, -0.0, 200, nan1, nan2, 100};
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 400; ++i) {
        // Few kinds, so that most records have twins; odometer 100 often.
        const double odometer = i % 3 == 0 ? 100 : odometers[next(8)];
        batch.records.push_back(Fill(odometer, 30.0 + next(2)));
        FillUpExtras e;
        switch (next(4)) {
            case 0:
                break;  // none
            case 1:
                e = Priced("12.50");
                break;
            case 2:
                e = {"",       "1.799",           "unit_price",           "EUR",
                     "Diesel", "Shell, \"Nord\"", "n" + std::to_string(i)};
                break;
            default:
                e.note = "a, b";
        }
        batch.extras.push_back(e);
    }
    return batch;
}

TEST_F(ExtrasStoreTest, aNewLogIsWrittenWithItsExtrasAsARewriteOfAnEmptyLogWrites) {
    const NewLogBatch batch = MixedBatch();
    const std::string other = dir.file("Other.flra");
    ASSERT_TRUE(CreateLogWithRecords(log, batch.records, nullptr, true, nullptr, &batch.extras));
    ASSERT_TRUE(CreateLogWithRecords(other, {}));
    ASSERT_TRUE(InsertRecords(other, batch.records, false, nullptr, nullptr, &batch.extras));
    EXPECT_EQ(ReadBytes(log), ReadBytes(other));
    ASSERT_TRUE(fs::exists(extras));
    EXPECT_EQ(ReadBytes(extras), ReadBytes(ExtrasPathOf(other)));
    EXPECT_FALSE(fs::exists(extras + ".next"));
    EXPECT_EQ(fs::status(extras).permissions(), fs::status(log).permissions());
    // Each record has the extras it came with.
    LogWithExtras read;
    ASSERT_TRUE(ReadLogWithExtras(log, read));
    EXPECT_TRUE(read.match.orphans.empty());
    std::size_t priced = 0;
    for (std::size_t i = 0; i < read.records.size(); ++i) priced += read.ExtrasOf(i) != nullptr;
    std::size_t given = 0;
    for (std::size_t i = 0; i < batch.extras.size(); ++i) given += !batch.extras.None(i);
    EXPECT_EQ(priced, given);

    // The text in parts is the text whole.
    std::vector<FillUpRecord> stored = read.records;
    const std::vector<std::uint32_t> entryOf;  // entry i is record i's
    std::string whole, parts;
    std::size_t calls = 0;
    // The stored order with each record's entry: the records read back and
    // the extras of the rows that match them.
    ExtrasList inOrder;
    for (std::size_t i = 0; i < read.records.size(); ++i)
        inOrder.push_back(read.ExtrasOf(i) ? *read.ExtrasOf(i) : FillUpExtras{});
    EXPECT_EQ(WriteNewLogExtras(
                  stored, inOrder, entryOf,
                  [&](std::string_view part) { return whole.append(part), true; }, SIZE_MAX),
              given);
    WriteNewLogExtras(
        stored, inOrder, entryOf,
        [&](std::string_view part) { return ++calls, parts.append(part), true; }, 1);
    EXPECT_EQ(parts, whole);
    EXPECT_EQ(calls, given);
    const std::vector<std::uint8_t> file = ReadBytes(extras);
    EXPECT_EQ(whole, std::string(file.begin(), file.end()));

    // Records without any extras make no extras file.
    ExtrasList none;
    for (std::size_t i = 0; i < batch.records.size(); ++i) none.push_back(FillUpExtras{});
    const std::string plain = dir.file("Plain.flra");
    ASSERT_TRUE(CreateLogWithRecords(plain, batch.records, nullptr, true, nullptr, &none));
    EXPECT_EQ(ReadBytes(plain), ReadBytes(log));
    EXPECT_FALSE(fs::exists(ExtrasPathOf(plain)));
    // One entry per record, or nothing is made.
    none.push_back(FillUpExtras{});
    LogStatus status;
    EXPECT_FALSE(
        CreateLogWithRecords(dir.file("Bad.flra"), batch.records, &status, true, nullptr, &none));
    EXPECT_EQ(status.error, LogError::InvalidArgument);
    EXPECT_FALSE(fs::exists(dir.file("Bad.flra")));
}

TEST_F(ExtrasStoreTest, aNewLogsHugeCellsAreWrittenInPartsAsTheyAreWholeElsewhere) {
    // Notes longer than the parts a new log's extras are handed on in: plain,
    // with quotes to double (one at a 1 MiB boundary), with a comma, and just
    // around 1 MiB. The other path (rows added to an empty log) writes each
    // row whole: the files must be the same bytes.
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::string quoted(3 * kMiB + 5, 'q');
    for (std::size_t k = 0; k < quoted.size(); k += 4099) quoted[k] = '"';
    quoted[kMiB - 1] = '"';
    quoted[kMiB] = '"';
    const std::vector<std::string> notes = {std::string(3 * kMiB + 7, 'x'), quoted,
                                            std::string(kMiB, 'y'),
                                            std::string(kMiB + 1, 'z') + ","};
    std::vector<FillUpRecord> records;
    ExtrasList list;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        records.push_back(Fill(1000.0 * static_cast<double>(i + 1)));
        FillUpExtras e = Priced("12.50");
        e.note = notes[i];
        list.push_back(e);
    }
    ASSERT_TRUE(CreateLogWithRecords(log, records, nullptr, true, nullptr, &list));
    const std::string other = dir.file("Other.flra");
    ASSERT_TRUE(CreateLogWithRecords(other, {}));
    ASSERT_TRUE(InsertRecords(other, records, false, nullptr, nullptr, &list));
    EXPECT_EQ(ReadBytes(log), ReadBytes(other));
    EXPECT_EQ(ReadBytes(extras), ReadBytes(ExtrasPathOf(other)));

    // No part holds a whole huge cell: a part is at most its size, a slice
    // of a cell (doubled by its quotes) and a row's start.
    constexpr std::size_t kChunk = 64 * 1024;
    std::string parts;
    std::size_t largest = 0;
    WriteNewLogExtras(
        records, list, {},
        [&](std::string_view part) {
            largest = std::max(largest, part.size());
            return parts.append(part), true;
        },
        kChunk);
    EXPECT_LE(largest, kChunk + 2 * kMiB + 256);
    const std::vector<std::uint8_t> file = ReadBytes(extras);
    EXPECT_EQ(parts, std::string(file.begin(), file.end()));
}

TEST_F(ExtrasStoreTest, aNewLogWithExtrasKilledAtAnyStepIsNoneEmptyOrWhole) {
    const std::vector<FillUpRecord> records = {c, a, b, a};
    ExtrasList list;
    for (const char* total : {"3.00", "1.00", "", "2.00"})
        list.push_back(*total ? Priced(total) : FillUpExtras{});
    const Totals_t whole = {"1.00", "2.00", "", "3.00"};
    const RewriteStep steps[] = {
        RewriteStep::TempCreated,    RewriteStep::TempWritten,       RewriteStep::TempSynced,
        RewriteStep::EmptyLogPlaced, RewriteStep::ExtrasNextPlaced,  RewriteStep::Renamed,
        RewriteStep::ExtrasPlaced,   RewriteStep::ExtrasNextRemoved, RewriteStep::FolderSynced};
    for (const RewriteStep step : steps) {
        const std::string what = "step " + std::to_string(static_cast<int>(step));
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        g_killAt = step;
        const int status = InChild([&] {
            detail::SetRewriteHook(KillAtStep);
            CreateLogWithRecords(log, records, nullptr, true, nullptr, &list);
            return 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << what;
        // Never extras without their log.
        if (!fs::exists(log)) {
            EXPECT_LT(step, RewriteStep::EmptyLogPlaced) << what;
            for (const std::string& name : test::OtherFiles(dir.path(), ""))
                EXPECT_EQ(name.rfind(kInsertionTempPrefix, 0), 0u) << what << ": " << name;
            ASSERT_TRUE(CreateLogWithRecords(log, records, nullptr, true, nullptr, &list)) << what;
        } else if (fs::file_size(log) == 0) {
            EXPECT_TRUE(step == RewriteStep::EmptyLogPlaced ||
                        step == RewriteStep::ExtrasNextPlaced)
                << what;
            EXPECT_EQ(Totals(), Totals_t{}) << what;
            EXPECT_FALSE(fs::exists(extras)) << what;
            // The import again merges into the empty log and drops what was left.
            ASSERT_TRUE(InsertRecords(log, records, true, nullptr, nullptr, &list)) << what;
        } else {
            EXPECT_GE(step, RewriteStep::Renamed) << what;
        }
        std::size_t orphans = 0;
        EXPECT_EQ(Totals(&orphans), whole) << what;
        EXPECT_EQ(orphans, 0u) << what;
        // The next change finishes what the kill left.
        ASSERT_TRUE(InsertRecord(log, -1, Fill(9000))) << what;
        Totals_t later = whole;
        later.push_back("");
        EXPECT_EQ(Totals(), later) << what;
        // Nothing else is left (temporary files wait for the sweep).
        for (const std::string& name : test::OtherFiles(dir.path(), "Car.flra"))
            EXPECT_TRUE(name == "Car.flra.extras" || name.rfind(kInsertionTempPrefix, 0) == 0)
                << what << ": " << name;
    }
}

TEST_F(ExtrasStoreTest, aNewLogWhoseExtrasFindNoRoomIsNotMade) {
    const NewLogBatch batch = MixedBatch();
    const std::uint64_t logSize = kHeaderSize + kRecordSize * batch.records.size();
    // Room for the log, not for its extras.
    const int status = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{logSize + 100, logSize + 100};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 100;
        LogStatus s;
        if (CreateLogWithRecords(log, batch.records, &s, true, nullptr, &batch.extras)) return 0;
        return s.error == LogError::DiskFull ? 1 : 2;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(test::OtherFiles(dir.path(), ""), std::vector<std::string>{});
}

TEST_F(ExtrasStoreTest, anExtrasFileThatIsNoPlainFileOfTheUsersStopsTheChange) {
    ASSERT_TRUE(CreateLogWithRecords(log, {a, b}));
    const std::vector<std::uint8_t> logBytes = ReadBytes(log);
    const std::string elsewhere = dir.file("elsewhere");
    std::ofstream(elsewhere) << "fillora-extras 1\n" << kExtrasHeader << "\n";

    struct Case {
        const char* what;
        std::function<void()> make;
        LogError want;
    };
    const Case cases[] = {
        {"symlink", [&] { fs::create_symlink(elsewhere, extras); }, LogError::ExtrasUnsafe},
        {"read-only",
         [&] {
             fs::copy_file(elsewhere, extras);
             ::chmod(extras.c_str(), 0444);
         },
         LogError::ExtrasUnsafe},
        {"folder", [&] { fs::create_directory(extras); }, LogError::ExtrasUnsafe},
        {"damaged", [&] { std::ofstream(extras) << "fillora-extras 1\nrecord,x\n"; },
         LogError::ExtrasUnreadable},
    };
    for (const Case& k : cases) {
        k.make();
        LogStatus s;
        const FillUpExtras five = Priced("5.00");
        EXPECT_FALSE(InsertRecord(log, -1, c, &s, nullptr, MissingRecord::Ignore, &five)) << k.what;
        EXPECT_EQ(s.error, k.want) << k.what;
        EXPECT_FALSE(DeleteRecord(log, 0, &s)) << k.what;
        EXPECT_EQ(ReadBytes(log), logBytes) << k.what;
        EXPECT_FALSE(fs::is_symlink(elsewhere)) << k.what;
        ::chmod(extras.c_str(), 0644);
        fs::remove_all(extras);
    }
    {
        test::ScopedFifo fifo(extras);
        LogWithExtras read;
        LogStatus s;
        EXPECT_FALSE(ReadLogWithExtras(log, read, &s));
        EXPECT_EQ(s.error, LogError::ExtrasUnsafe);
        EXPECT_EQ(read.records.size(), 2u);  // the records are read all the same
        EXPECT_EQ(fifo.ReadersFreed(), 0);
    }
}

}  // namespace
}  // namespace fillora
