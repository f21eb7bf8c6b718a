// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/extras_file.h"

#include <gtest/gtest.h>

namespace fillora {
namespace {

// Checks the table of extras that goes with a log, from its text form to the rows that follow a
// changing log. A row belongs to a record through the record's encoded bytes plus an occurrence
// number, so the helpers build records, encode them and key rows the same way. TotalsOf then turns
// a match into one total per record, which lets the matching and rekeying tests state their
// results as plain lists of prices. The remaining tests cover parsing, writing back, refusals and
// the check of single values; each builds its own tables.
FillUpRecord Fill(double odometer, double fuel = 40.0) {
    FillUpRecord r;
    r.year = 2026;
    r.month = 5;
    r.day = 1;
    r.fullTank = 1;
    r.odometer = odometer;
    r.fuelAmount = fuel;
    return r;
}

// Keeps the order of the records: a position in this list is the index that matches and log
// changes refer to.
std::vector<RecordBytes> BytesOf(const std::vector<FillUpRecord>& records) {
    std::vector<RecordBytes> out;
    for (const FillUpRecord& r : records) out.push_back(EncodeRecord(r));
    return out;
}

// The occurrence counts from 1 among records with identical bytes. It is the only thing that tells
// twins apart, so a test with twins must number them itself.
ExtrasRow RowFor(const FillUpRecord& record, std::uint32_t occurrence, const char* total) {
    ExtrasRow row;
    row.key = {EncodeRecord(record), occurrence};
    row.extras.total = total;
    row.extras.entered = "total";
    row.extras.currency = "EUR";
    return row;
}

// The totals each record of `log` ends up with ("" for none).
std::vector<std::string> TotalsOf(const ExtrasTable& table, const std::vector<RecordBytes>& log) {
    // rowOf has one entry per record of the log: an index into table.rows, or a negative number
    // for no row. The sign is tested before the cast, since -1 as a size_t would index far past
    // the end.
    const ExtrasMatch match = MatchExtras(table, log);
    std::vector<std::string> out;
    for (const std::int32_t r : match.rowOf)
        out.push_back(r < 0 ? "" : table.rows[static_cast<std::size_t>(r)].extras.total);
    return out;
}

// The text carries two columns the format does not know, and cells holding a comma, doubled quotes
// and a line break. It comes back equal only if unknown columns, their order and the quoting all
// survive.
TEST(ExtrasFile, readsAndWritesItsOwnFileByteForByte) {
    const std::string hex = RecordHex(EncodeRecord(Fill(1000)));
    const std::string text =
        std::string(kExtrasFirstLine) + "\n" + std::string(kExtrasHeader) +
        ",later,\"odd, name\"\n" + hex +
        ",1,45.00,1.499,total,EUR,Diesel,\"Shell, Main St\",\"say \"\"hi\"\"\","
        "x,\"two\nlines\"\n" +
        hex + ",2,,,,,,,,,\n";
    ExtrasTable table;
    ASSERT_TRUE(ParseExtras(text, table).ok());
    // Unknown columns are kept by name, and each row's cells for them go into more in the same
    // order: "x" under "later", "two\nlines" under "odd, name".
    EXPECT_EQ(table.moreColumns, (std::vector<std::string>{"later", "odd, name"}));
    ASSERT_EQ(table.rows.size(), 2u);
    const ExtrasRow& row = table.rows[0];
    EXPECT_TRUE(row.keyValid);
    EXPECT_EQ(row.key.bytes, EncodeRecord(Fill(1000)));
    EXPECT_EQ(row.key.occurrence, 1u);
    EXPECT_EQ(row.extras.total, "45.00");
    EXPECT_EQ(row.extras.unitPrice, "1.499");
    EXPECT_EQ(row.extras.Entered(), EnteredAmount::Total);
    EXPECT_EQ(row.extras.station, "Shell, Main St");
    EXPECT_EQ(row.extras.note, "say \"hi\"");
    EXPECT_EQ(row.more, (std::vector<std::string>{"x", "two\nlines"}));
    // Both rows name the same record bytes; only the occurrence separates them.
    EXPECT_EQ(table.rows[1].key.occurrence, 2u);
    EXPECT_TRUE(table.rows[1].extras.empty());
    EXPECT_EQ(SerializeExtras(table), text);
}

// Cells are found by the header's names, not by position. The text also mixes CRLF and LF line
// ends.
TEST(ExtrasFile, readsColumnsInAnyOrderAndShortRows) {
    const std::string hex = RecordHex(EncodeRecord(Fill(1000)));
    // The empty line between the rows yields no row. The last row stops after its third cell, so
    // it has no total, yet its key is complete and valid.
    const std::string text = "fillora-extras 1\r\nnote,occurrence,record,total\r\nhi,1," + hex +
                             ",12.50\r\n\n" + "," + "1," + hex + "\n";
    ExtrasTable table;
    ASSERT_TRUE(ParseExtras(text, table).ok());
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].extras.note, "hi");
    EXPECT_EQ(table.rows[0].extras.total, "12.50");
    EXPECT_TRUE(table.rows[0].keyValid);
    EXPECT_TRUE(table.rows[1].keyValid);
    EXPECT_TRUE(table.moreColumns.empty());
}

// A row whose key cannot be read is still the user's data, so it stays in the table and is written
// back as it stood: "01" must not come back as "1".
TEST(ExtrasFile, keepsRowsWithoutAKeyAsWritten) {
    const std::string text = std::string("fillora-extras 1\n") + std::string(kExtrasHeader) +
                             "\nABCDEF,01,1.00,,,,,,\nnot hex,1,2.00,,,,,,\n";
    ExtrasTable table;
    ASSERT_TRUE(ParseExtras(text, table).ok());
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_FALSE(table.rows[0].keyValid);
    EXPECT_FALSE(table.rows[1].keyValid);
    EXPECT_EQ(SerializeExtras(table), text);
    const std::vector<RecordBytes> log = BytesOf({Fill(1)});
    // Rows without a valid key are reported as orphans by their index in the table, even when the
    // log has records.
    EXPECT_EQ(MatchExtras(table, log).orphans, (std::vector<std::uint32_t>{0, 1}));
}

// Each case pairs a text with the first fault expected and its line, counted from 1: the format
// line is 1, the header 2, the first row 3.
TEST(ExtrasFile, refusesWhatItCannotReadWhole) {
    const std::string header =
        std::string("fillora-extras 1\n") + std::string(kExtrasHeader) + "\n";
    struct Case {
        std::string text;
        ExtrasFormatError error;
        std::uint64_t line;
    };
    const Case cases[] = {
        {"fillora-extras 2\n" + std::string(kExtrasHeader) + "\n", ExtrasFormatError::NotExtras, 1},
        {"", ExtrasFormatError::NotExtras, 1},
        {"fillora-extras 1", ExtrasFormatError::NotExtras, 1},
        {"fillora-extras 1\n", ExtrasFormatError::BadHeader, 2},
        {"fillora-extras 1\nrecord,total\n", ExtrasFormatError::BadHeader, 2},
        {"fillora-extras 1\nrecord,occurrence,x,x\n", ExtrasFormatError::BadHeader, 2},
        {header + "a,1,\"open\n", ExtrasFormatError::BadQuoting, 3},
        {header + "a,1,\"x\"y,\n", ExtrasFormatError::BadQuoting, 3},
        {header + "a,1,x\"y\n", ExtrasFormatError::BadQuoting, 3},
        {header + "a,1,,,,,,,,\n", ExtrasFormatError::TooManyCells, 3},
        {header + std::string("a,1,\0,,,,,,\n", 12), ExtrasFormatError::Control, 1},
    };
    for (const Case& c : cases) {
        ExtrasTable table;
        const ExtrasParseResult r = ParseExtras(c.text, table);
        EXPECT_EQ(r.error, c.error) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
    }
}

// The rows are shuffled against the log on purpose. In the log a, b, a the last record is the
// second a, so it takes row 0 (occurrence 2, "2.00"), while the first a takes row 2.
TEST(ExtrasMatch, identicalRecordsKeepTheirOwnRowsAndStrayRowsAreOrphans) {
    const FillUpRecord a = Fill(1000), b = Fill(2000), gone = Fill(3000);
    ExtrasTable table;
    table.rows = {RowFor(a, 2, "2.00"),    RowFor(b, 1, "3.00"), RowFor(a, 1, "1.00"),
                  RowFor(gone, 1, "9.00"), RowFor(a, 3, "7.00"), RowFor(b, 1, "8.00")};
    const std::vector<RecordBytes> log = BytesOf({a, b, a});
    EXPECT_EQ(TotalsOf(table, log), (std::vector<std::string>{"1.00", "3.00", "2.00"}));
    // gone's row, a third a, and b's second row (the first of a key wins).
    EXPECT_EQ(MatchExtras(table, log).orphans, (std::vector<std::uint32_t>{3, 4, 5}));
    EXPECT_EQ(Occurrences(log), (std::vector<std::uint32_t>{1, 1, 2}));
}

// An edit or a deletion changes bytes or occurrence numbers, so the keys must be rewritten from
// the log before and after, or a price would end up at the wrong twin.
TEST(RekeyExtras, movesRowsWithTheirRecords) {
    const FillUpRecord a = Fill(1000), b = Fill(2000), c = Fill(3000), edited = Fill(2500);
    ExtrasTable table;
    // The log holds a single c, so occurrence 9 matches nothing and this row must pass through as
    // an orphan.
    table.rows = {RowFor(a, 1, "1.00"), RowFor(a, 2, "2.00"), RowFor(b, 1, "3.00"),
                  RowFor(c, 9, "orphan")};
    table.rows[2].more = {"later"};
    table.moreColumns = {"later column"};
    const std::vector<RecordBytes> before = BytesOf({a, a, b, c});

    // A change holds two lists. The first gives, for each old record, its new index, or -1 when it
    // is gone; the second gives new extras by new index. For {-1, 0, 1, 2} the first a is dropped
    // and the second moves to index 0, taking "2.00" along as occurrence 1.
    struct Case {
        const char* what;
        std::vector<FillUpRecord> after;
        LogChange change;
        std::vector<std::string> totals;
    };
    FillUpExtras priced;
    priced.total = "5.00";
    const Case cases[] = {
        // Deleting the first twin: the second becomes occurrence 1 and keeps its own price.
        {"delete first twin", {a, b, c}, {{-1, 0, 1, 2}, {}}, {"2.00", "3.00", ""}},
        {"delete second twin", {a, b, c}, {{0, -1, 1, 2}, {}}, {"1.00", "3.00", ""}},
        // An edit moves the row to the new bytes (and its place in the log).
        {"edit b", {a, a, c, edited}, {{0, 1, 3, 2}, {}}, {"1.00", "2.00", "", "3.00"}},
        {"edit b with a price",
         {a, a, edited, c},
         {{0, 1, 2, 3}, {{2, priced}}},
         {"1.00", "2.00", "5.00", ""}},
        {"edit clears b",
         {a, a, b, c},
         {{0, 1, 2, 3}, {{2, FillUpExtras{}}}},
         {"1.00", "2.00", "", ""}},
        // A new twin in front of the others: the old ones keep their prices.
        {"insert a twin first",
         {a, a, a, b, c},
         {{1, 2, 3, 4}, {{0, priced}}},
         {"5.00", "1.00", "2.00", "3.00", ""}},
    };
    for (const Case& k : cases) {
        const std::vector<RecordBytes> after = BytesOf(k.after);
        const ExtrasTable out = RekeyExtras(table, before, after, k.change);
        EXPECT_EQ(TotalsOf(out, after), k.totals) << k.what;
        // Stops here on an empty table, because back() below needs at least one row.
        ASSERT_FALSE(out.rows.empty()) << k.what;
        EXPECT_EQ(out.rows.back().extras.total, "orphan") << k.what;  // kept, last
        EXPECT_EQ(out.moreColumns, table.moreColumns) << k.what;
        for (const ExtrasRow& row : out.rows) {
            // b's row keeps a later version's cell when it moves; a new row has none.
            if (row.extras.total == "3.00") {
                EXPECT_EQ(row.more[0], "later") << k.what;
            }
            if (row.extras.total == "5.00") {  // an edited row keeps it too
                // The label decides what is expected, so a renamed case must keep or avoid the
                // "edit" prefix. In the insert case the new row still has a cell for the extra
                // column, an empty one.
                EXPECT_EQ(row.more[0], std::string(k.what).starts_with("edit") ? "later" : "")
                    << k.what;
            }
        }
    }
}

// The fields of each case stand in the order total, unit price, entered, currency, fuel, station,
// note.
TEST(CheckExtras, refusesWhatCannotBeStored) {
    struct Case {
        FillUpExtras extras;
        ExtrasProblem want;
    };
    // The decimals allowed depend on the currency: KRW takes "45000" but not "45.5". The entered
    // word must be a known one and name an amount that is filled in, so "unit_price" beside a lone
    // total is refused.
    const Case cases[] = {
        {{"45.00", "", "total", "EUR", "", "", ""}, ExtrasProblem::None},
        {{"45000", "", "total", "KRW", "", "", ""}, ExtrasProblem::None},
        {{"45.5", "", "total", "KRW", "", "", ""}, ExtrasProblem::TooManyDecimals},
        {{"", "1.4999", "unit_price", "EUR", "", "", ""}, ExtrasProblem::None},
        {{"4,5", "", "total", "EUR", "", "", ""}, ExtrasProblem::BadTotal},
        {{"", "-1", "unit_price", "", "", "", ""}, ExtrasProblem::BadUnitPrice},
        {{"1", "", "total", "EURO", "", "", ""}, ExtrasProblem::UnknownCurrency},
        {{"", "", "", "", "", "", "two\nlines"}, ExtrasProblem::LineBreak},
        {{"1", "", "unit_price", "", "", "", ""}, ExtrasProblem::BadEntered},
        {{"1", "", "price", "", "", "", ""}, ExtrasProblem::BadEntered},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckExtras(c.extras), c.want) << c.extras.total << c.extras.note;
}

}  // namespace
}  // namespace fillora
