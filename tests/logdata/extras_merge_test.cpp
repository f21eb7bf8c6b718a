// SPDX-License-Identifier: GPL-3.0-or-later
//
// A re-import's extras for fill-ups the log holds already: they fill in what
// the log's extras lack and never change what those hold.
#include "logdata/extras_merge.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "logdata/extras_store.h"
#include "logdata/log_store.h"
#include "logdata/log_test_files.h"

namespace fillora {
namespace {

using test::Fill;
using test::TempDir;

// Tests how extras from a file are merged into those a log already has, first as a pure rule and
// then on disk. The table of cases runs FillExtras on pairs of extras and checks the result and
// its two flags. The fixture's tests put the same rule through InsertRecords and FillPresentExtras
// on a log in a temporary folder, then read the log back and compare extras record by record.
FillUpExtras Money(const char* total, const char* price, const char* currency) {
    FillUpExtras e;
    e.total = total;
    e.unitPrice = price;
    e.entered = *total ? "total" : (*price ? "unit_price" : "");
    e.currency = currency;
    return e;
}

// Takes the extras by value, so a shared constant such as eur can be the base of several cases
// unchanged.
FillUpExtras WithTexts(FillUpExtras e, const char* fuel, const char* station, const char* note) {
    e.fuel = fuel;
    e.station = station;
    e.note = note;
    return e;
}

// Amounts and currency are judged together, since a total only means something in its currency,
// while fuel, station and note are each filled on their own.
TEST(FillExtrasTest, fillsWhatTheLogLacksAndKeepsWhatItHas) {
    struct Case {
        const char* what;
        FillUpExtras log, file, expected;
        bool added, differs;
    };
    const FillUpExtras none;
    const FillUpExtras eur = Money("61.50", "1.50", "EUR");
    // Amounts compare by value: "61.5" equals "61.50", and the log's spelling stays. A log total
    // without currency takes the file's EUR when the totals agree, but not its unit price. The two
    // flags are independent: in the last case the station and the price are added while the
    // differing fuel is kept, so both are true.
    const Case cases[] = {
        {"nothing in the log: all of the file's", none, WithTexts(eur, "E10", "Aral", "n"),
         WithTexts(eur, "E10", "Aral", "n"), true, false},
        {"the same again: nothing to do", eur, eur, eur, false, false},
        {"the same amount written otherwise is the same", Money("61.5", "", "EUR"),
         Money("61.50", "1.5", "EUR"), Money("61.5", "", "EUR"), false, false},
        {"another total: the log's kept", eur, Money("70.00", "", "EUR"), eur, false, true},
        {"another unit price: the log's kept", Money("", "1.50", "EUR"), Money("", "1.55", "EUR"),
         Money("", "1.50", "EUR"), false, true},
        {"another currency: the log's kept", eur, Money("61.50", "1.50", "USD"), eur, false, true},
        {"only a currency in the log: an amount in it is taken", Money("", "", "EUR"),
         Money("61.50", "", "EUR"), Money("61.50", "", "EUR"), true, false},
        {"only a currency in the log: no amount in another one", Money("", "", "EUR"),
         Money("61.50", "", "USD"), Money("", "", "EUR"), false, true},
        {"an amount without currency gets the file's when they agree", Money("61.50", "", ""),
         Money("61.50", "1.50", "EUR"), Money("61.50", "", "EUR"), true, false},
        {"a unit price is not laid beside the log's own total", Money("61.50", "", "EUR"),
         Money("", "1.50", "EUR"), Money("61.50", "", "EUR"), false, false},
        {"texts are filled one by one", WithTexts(eur, "Diesel", "", ""),
         WithTexts(none, "Diesel", "Aral", "washed"), WithTexts(eur, "Diesel", "Aral", "washed"),
         true, false},
        {"a text that differs is kept, the others still filled", WithTexts(none, "Diesel", "", ""),
         WithTexts(eur, "E10", "Aral", ""), WithTexts(eur, "Diesel", "Aral", ""), true, true},
    };
    for (const Case& c : cases) {
        const ExtrasFill fill = FillExtras(c.log, c.file);
        EXPECT_EQ(fill.extras, c.expected) << c.what;
        EXPECT_EQ(fill.added, c.added) << c.what;
        EXPECT_EQ(fill.differs, c.differs) << c.what;
    }
}

class ReimportExtrasTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, so dir must stay declared before it: members are initialized in the order of
    // declaration.
    std::string log = dir.file("Car.flra");
    const FillUpRecord a = Fill(1000), b = Fill(2000), c = Fill(3000);

    // Gives one entry per record in log order, empty where a record has no extras, and also checks
    // that no row is left without its record. It uses EXPECT because gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    std::vector<FillUpExtras> Read() {
        LogWithExtras read;
        EXPECT_TRUE(ReadLogWithExtras(log, read));
        std::vector<FillUpExtras> out;
        for (std::size_t i = 0; i < read.records.size(); ++i)
            out.push_back(read.ExtrasOf(i) ? *read.ExtrasOf(i) : FillUpExtras{});
        EXPECT_TRUE(read.match.orphans.empty());
        return out;
    }
};

TEST_F(ReimportExtrasTest, aMergeFillsTheExtrasOfFillUpsAlreadyPresent) {
    // a has the user's own price, b has none; the file brings a, b and a new c.
    ASSERT_TRUE(CreateLogWithRecords(log, {a, b}));
    const FillUpExtras own = WithTexts(Money("50.00", "", "EUR"), "", "", "mine");
    ASSERT_TRUE(SetRecordExtras(log, 0, a, own));
    // Runs parallel to the batch below: entry i holds the extras of record i.
    const std::vector<FillUpExtras> file = {
        WithTexts(Money("55.00", "", "EUR"), "E10", "", "theirs"),
        Money("60.00", "1.50", "EUR"),
        Money("70.00", "", "EUR"),
    };
    BulkInsertResult result;
    ASSERT_TRUE(InsertRecords(log, {a, b, c}, true, &result, nullptr, &file));
    // These two count records, the extras counts below count fill-ups already in the log. The new
    // c brings extras too but is not among the 2, and a counts in both added and differed, once
    // each although two of its fields differ.
    EXPECT_EQ(result.added, 1u);
    EXPECT_EQ(result.alreadyPresent, 2u);
    EXPECT_EQ(result.extras.added, 2u);     // a's fuel, b's price
    EXPECT_EQ(result.extras.differed, 1u);  // a's total and note
    const std::vector<FillUpExtras> now = Read();
    ASSERT_EQ(now.size(), 3u);
    // Only the empty fuel is taken from the file; the user's total and note stay.
    EXPECT_EQ(now[0], WithTexts(Money("50.00", "", "EUR"), "E10", "", "mine"));
    EXPECT_EQ(now[1], file[1]);
    EXPECT_EQ(now[2], file[2]);
}

// With identical records the order decides: the first a of the batch goes with the first in the
// log, so "1.00" and "2.00" must not change places.
TEST_F(ReimportExtrasTest, everythingPresentWritesTheExtrasAloneAndOnlyWhenTheyAddSomething) {
    // Twins: each stored twin is matched by one row of the file, in order.
    ASSERT_TRUE(CreateLogWithRecords(log, {a, a, b}));
    const std::vector<FillUpRecord> batch = {a, a, b};
    // The empty extras for b add nothing, which is why the count below is 2 and not 3.
    const std::vector<FillUpExtras> file = {Money("1.00", "", "EUR"), Money("2.00", "", "EUR"),
                                            FillUpExtras{}};
    // Taken before the call to compare afterwards: a log replaced by a new file would show another
    // inode, one written in place another modification time.
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    ExtrasFillCounts counts;
    ASSERT_TRUE(FillPresentExtras(log, batch, file, &counts));
    EXPECT_EQ(counts.added, 2u);
    EXPECT_EQ(Read(), (std::vector<FillUpExtras>{file[0], file[1], {}}));
    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the log itself was not rewritten
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // The same file again adds nothing and writes nothing.
    const std::string extras = ExtrasPathOf(log);
    struct stat first {};
    ASSERT_EQ(::stat(extras.c_str(), &first), 0);
    ASSERT_TRUE(FillPresentExtras(log, batch, file, &counts));
    // The same struct held 2 before, so the call sets the counts anew instead of adding to them.
    EXPECT_EQ(counts.added, 0u);
    struct stat second {};
    ASSERT_EQ(::stat(extras.c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino);

    // A record the log does not hold is no business of this call.
    ASSERT_TRUE(FillPresentExtras(log, {c}, {Money("9.00", "", "EUR")}, &counts));
    EXPECT_EQ(counts.added, 0u);
    // The call succeeds for c, yet adds no record: the log still has its three.
    EXPECT_EQ(Read().size(), 3u);
}

}  // namespace
}  // namespace fillora
