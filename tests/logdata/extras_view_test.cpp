// SPDX-License-Identifier: GPL-3.0-or-later
//
// The view of an extras file (its bytes, the rows' prices) against the table
// of strings: the same rows, the same matches, the same faults, and the same
// bytes written by a rewrite, for files that try the CSV rules and the keys.

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "logdata/extras_file.h"
#include "logdata/money.h"

namespace fillora {
namespace {

// The date, the full tank flag and the default fuel are the same for each call, so two calls with
// the same arguments give records that encode to the same bytes. The tests make their twins this
// way.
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

// The text of a row's record cell for a fill-up of 40.0 at this odometer. It uses the default
// fuel, so it matches only log records that were also made with the default.
std::string Hex(double odometer) {
    return RecordHex(EncodeRecord(Fill(odometer)));
}

// The first line and the header, with no line end after the header. Each case adds its own, so it
// can end the header with CRLF or put one more column behind it, as ",later\n" does.
const std::string kTop = std::string(kExtrasFirstLine) + "\n" + std::string(kExtrasHeader);

// What a rewrite writes from the rows of a view, beside what it writes from
// the table of the same file: the file as it is, and the rows after an edit
// that moves a row and empties another, a delete of one of two twins, a
// merge of new records, and a drop of the orphans.
void ExpectSameRewrites(const ExtrasTable& table, const ExtrasViewRows& rows,
                        const ExtrasMatch& match, const std::vector<RecordBytes>& log,
                        const std::string& what) {
    // Makes a sink that appends each part to the given string and returns true, so that the writer
    // goes on. It holds the string by reference, so the string has to outlive the write.
    const auto collect = [](std::string& into) {
        return [&into](std::string_view part) {
            into.append(part);
            return true;
        };
    };
    std::string whole;
    ASSERT_TRUE(WriteExtrasRows(rows, collect(whole), 7)) << what;
    EXPECT_EQ(whole, SerializeExtras(table)) << what;
    // The rewrites below read log[2] and log[3] and give newIndex four entries, so a shorter log
    // must stop here.
    ASSERT_GE(log.size(), 4u);

    struct Rewrite {
        const char* name;
        std::vector<RecordBytes> after;
        LogChange change;
    };
    std::vector<Rewrite> rewrites;
    FillUpExtras paid;
    paid.total = "7,5", paid.currency = "EUR", paid.note = "say \"hi\"";
    // The second entry is empty on purpose: a new record that points to it in the merge must come
    // out without a row. The list lives to the end of the function because the merge's change
    // keeps a pointer to it.
    ExtrasList list;
    list.push_back(paid);
    list.push_back(FillUpExtras{});
    {
        Rewrite r{"an edit", log, {}};
        r.after[2] = EncodeRecord(Fill(2500));
        // newIndex has one entry for each old record: its place in the new log, or -1 if it is
        // gone. The entries of set go by the place in the new log, and an empty FillUpExtras there
        // takes the row away. Here record 2 gets new bytes and new extras at the same place, and
        // record 0 loses its row.
        r.change.newIndex = {0, 1, 2, 3};
        r.change.set = {{2, paid}, {0, FillUpExtras{}}};
        rewrites.push_back(std::move(r));
    }
    {
        Rewrite r{"a twin deleted", {log[0], log[2], log[3]}, {}};
        // Old record 1, the second twin, is gone, and the two behind it move up from 2 and 3 to 1
        // and 2. A row that was keyed to the second twin must not pass to the first, though both
        // have the same record bytes.
        r.change.newIndex = {0, -1, 1, 2};
        rewrites.push_back(std::move(r));
    }
    {
        Rewrite r{"a merge", log, {}};
        // The odometers become 1000, 1500, 1000, 1000, 2000, 3000. The new record at place 2 is a
        // third twin between the two old ones, so the old second twin moves to place 3 and its row
        // must change from occurrence 2 to 3.
        r.after.insert(r.after.begin() + 1, {EncodeRecord(Fill(1500)), EncodeRecord(Fill(1000))});
        r.change.newIndex = {0, 3, 4, 5};
        r.change.list = &list;
        // Pairs of a place in the new log and an entry of the list: record 1 takes the paid entry,
        // record 2 the empty one.
        r.change.fromList = {{1, 0}, {2, 1}};
        rewrites.push_back(std::move(r));
    }
    {
        Rewrite r{"orphans dropped", log, {}};
        r.change.newIndex = {0, 1, 2, 3};
        r.change.keepOrphans = false;
        rewrites.push_back(std::move(r));
    }
    for (const Rewrite& r : rewrites) {
        std::string text;
        // Starts as false, so the check after the call also fails if the writer never sets it.
        bool ok = false;
        const std::uint64_t n =
            WriteRekeyedExtras(rows, match, log, r.after, r.change, collect(text), 5, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(text, RekeyExtrasText(table, log, r.after, r.change)) << what << ", " << r.name;
        // The returned count is that of the rows written, orphans that were kept included, as the
        // rekeyed table holds them.
        EXPECT_EQ(n, RekeyExtras(table, log, r.after, r.change).rows.size())
            << what << ", " << r.name;
    }
}

// What the view reads of `text` against a log of `log`, beside the table's.
void ExpectSameAsTable(const std::string& text, const std::vector<RecordBytes>& log,
                       const std::string& what) {
    ExtrasTable table;
    const ExtrasParseResult tableResult = ParseExtras(text, table);
    ExtrasView view;
    ExtrasMatch viewMatch;
    const ExtrasParseResult viewResult = ParseExtrasView(text, log, view, viewMatch);
    // A fault must be the same one on the same line. These checks stop the function, since
    // comparing rows makes no sense once one reader took the text and the other refused it.
    ASSERT_EQ(viewResult.error, tableResult.error) << what;
    ASSERT_EQ(viewResult.line, tableResult.line) << what;
    // A refused text leaves nothing half read: the view has no rows, and the match still has one
    // entry per log record, each -1 for no row.
    if (!tableResult.ok()) {
        EXPECT_TRUE(view.empty()) << what;
        EXPECT_EQ(viewMatch.rowOf, std::vector<std::int32_t>(log.size(), -1)) << what;
        return;
    }
    const ExtrasMatch match = MatchExtras(table, log);
    EXPECT_EQ(viewMatch.rowOf, match.rowOf) << what;
    EXPECT_EQ(viewMatch.orphans, match.orphans) << what;
    ASSERT_EQ(view.size(), table.rows.size()) << what;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const FillUpExtras& e = table.rows[r].extras;
        EXPECT_EQ(view.Extras(r), e) << what << " row " << r;
        // The table's price is worked out here from the row's strings, while the view gives the
        // one it holds for the row. Each field is compared by itself, so a failure names the field
        // that differs.
        const ExtrasPrice want = PriceOf(e);
        const ExtrasPrice& got = view.Price(r);
        EXPECT_EQ(got.hasTotal, want.hasTotal) << what << " row " << r;
        EXPECT_EQ(got.hasUnitPrice, want.hasUnitPrice) << what << " row " << r;
        EXPECT_EQ(got.enteredTotal, want.enteredTotal) << what << " row " << r;
        EXPECT_EQ(got.total, want.total) << what << " row " << r;
        EXPECT_EQ(got.unitPrice, want.unitPrice) << what << " row " << r;
        EXPECT_EQ(got.currency, want.currency) << what << " row " << r;
        EXPECT_EQ(got.decimals, want.decimals) << what << " row " << r;
    }
    // This has to come last, because the view is moved into the rows and the loop above still
    // reads from it. The match stays usable after the move, since it holds row numbers.
    ExpectSameRewrites(table, ExtrasViewRows(std::move(view)), viewMatch, log, what);
}

TEST(ExtrasView, readsAndMatchesWhatTheTableDoes) {
    // Twins (two records of the same bytes), then one more record.
    const std::vector<RecordBytes> log = {EncodeRecord(Fill(1000)), EncodeRecord(Fill(1000)),
                                          EncodeRecord(Fill(2000)), EncodeRecord(Fill(3000))};
    // The keys of the twins, of the two single records and of a fill-up that is not in the log. A
    // row with the last key can only be an orphan, and so can a row with b's key and occurrence 2,
    // as b is in the log once.
    const std::string a = Hex(1000), b = Hex(2000), c = Hex(3000), none = Hex(9000);
    // The cases state no expected result. ExpectSameAsTable takes it from the table's reading of
    // the same text, so a new case needs just a name and the text, whether the text is good or
    // faulty.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"in log order", kTop + "\n" + a + ",1,45.00,,total,EUR,,,\n" + a +
                             ",2,,1.499,unit_price,KRW,E10,\"Shell, Main St\",\n" + b +
                             ",1,12,,total,,,,note\n"},
        {"out of order, twins swapped", kTop + "\n" + c + ",1,3,,total,USD,,,\n" + a +
                                            ",2,2,,total,JPY,,,\n" + a + ",1,1,,total,EUR,,,\n"},
        {"orphans: no such record, an occurrence too many, a key twice, bad keys",
         kTop + "\n" + none + ",1,1,,total,EUR,,,\n" + b + ",2,2,,total,EUR,,,\n" + b +
             ",1,3,,total,EUR,,,\n" + b + ",1,4,,total,EUR,,,\n" + "XY,1,5,,,,,,\n" + a +
             ",0,6,,,,,,\n" + a + ",01,7,,,,,,\n" + a.substr(0, 46) + "AB,1,8,,,,,,\n"},
        {"columns in another order, unknown ones, short rows",
         std::string(kExtrasFirstLine) + "\nnote,currency,later,occurrence,record,total,entered\n" +
             "hi,EUR,x,1," + b + ",61.5,total\n,,,1," + c + "\n"},
        {"quotes, doubled quotes, CRLF, a line break in a cell, blank lines",
         kTop + "\r\n" + "\"" + a + "\",\"1\",\"4\"\"5\",,\"total\",\"E\"\"R\",,\"a\nb\",\r\n\n" +
             b + ",1,\"\",,,\"EUR\",\"x,y\",,\"z\"\r\n" + c + ",1,,2.5,unit_price,,,,\r"},
        {"no amount is a number", kTop + "\n" + a + ",1,1.2.3,-4,total,EURO,,,\n" + b +
                                      ",1,,.,unit_price,,,,\n" + c + ",1,1e3,,,eur,,,\n"},
        {"no rows", kTop + "\n"},
        {"no line end at the end", kTop + "\n" + a + ",1,9,,total,EUR,,,"},
        {"not an extras file", "fillora-extras 2\n" + std::string(kExtrasHeader) + "\n"},
        {"no header", std::string(kExtrasFirstLine) + "\n"},
        {"a header without the key", std::string(kExtrasFirstLine) + "\ntotal,note\n"},
        {"a column twice", std::string(kExtrasFirstLine) + "\nrecord,occurrence,x,x\n"},
        {"a quote never closed", kTop + "\n" + a + ",1,\"45\n" + b + ",1,,,,,,,\n"},
        {"a quote inside a cell", kTop + "\n" + a + ",1,4\"5,,,,,,\n"},
        {"text after a closing quote", kTop + "\n" + a + ",1,\"45\"x,,,,,,\n"},
        {"too many cells", kTop + "\n" + a + ",1,,,,,,,,\n" + b + ",1,,,,,,,,,\n"},
        {"a NUL byte", kTop + "\n" + a + ",1,4" + std::string(1, '\0') + "5,,,,,,\n"},
        {"the fault after a line break in a cell",
         kTop + "\n" + a + ",1,,,,,,\"x\ny\",\n" + b + ",1,\"4\"5,,,,,,\n"},
        // Rows read in one go past the cells the prices need: quoted cells
        // there, and every way such a row must go back to the cell-by-cell read.
        {"quoted cells past the prices",
         kTop + "\n" + a + ",1,2.50,,total,EUR,\"E,10\",\"a\"\"b\"," + "\"\"\r\n" + a +
             ",2,1,,total,EUR,,\"x\",\"y\"\n" + b + ",1,3,,,USD,,,\"at the end\""},
        {"a quoted cell past the prices, then a CR at the end",
         kTop + "\n" + a + ",1,1,,,,,,\"n\"\r"},
        {"a line break in a cell past the prices, then rows after it",
         kTop + "\n" + a + ",1,7,,total,EUR,,\"two\nlines\",\n" + b + ",1,8,,total,EUR,,,\n" + c +
             ",1,9,,total,EUR,,,\"x\ny\"\n"},
        {"a quote inside a cell past the prices", kTop + "\n" + a + ",1,1,,,,,a\"b,\n"},
        {"text after a closing quote past the prices", kTop + "\n" + a + ",1,1,,,,,\"a\"b,\n"},
        {"a quote never closed past the prices", kTop + "\n" + a + ",1,1,,,,,,\"never"},
        {"too many cells after a quoted one", kTop + "\n" + a + ",1,1,,,,\"x\",,,,\n"},
        {"a CR inside a cell and a lone CR line",
         kTop + "\n" + a + ",1,1\r2,,,EUR\r,,,\n\r\n" + b + ",1,4,,total,EU\rR\r\n"},
        {"rows shorter than a block, a last one without a line end",
         std::string(kExtrasFirstLine) + "\noccurrence,record,total\n1," + a + ",1\n\n1," + b +
             ",\n,,\n1," + c + ",3"},
    };
    for (const auto& k : cases) ExpectSameAsTable(k.text, log, k.what);
}

TEST(ExtrasView, aRowReadsAgainWholeWhereItsCellsHoldCommasAndQuotes) {
    const std::vector<RecordBytes> log = {EncodeRecord(Fill(1000))};
    const std::string text = kTop + "\n" + Hex(1000) +
                             ",1,45.00,1.499,total,EUR,Diesel,\"Shell, Main St\",\"say "
                             "\"\"hi\"\"\"\n";
    ExtrasView view;
    ExtrasMatch match;
    ASSERT_TRUE(ParseExtrasView(text, log, view, match).ok());
    ASSERT_EQ(match.rowOf, std::vector<std::int32_t>{0});
    EXPECT_EQ(view.Extras(0), (FillUpExtras{"45.00", "1.499", "total", "EUR", "Diesel",
                                            "Shell, Main St", "say \"hi\""}));
    // 45.00 at two decimals is 4500. The row also has a unit price, and 1.499 x 40.0 would give
    // 5996, so this shows that the total as entered is used and not the derived one.
    EXPECT_EQ(TotalOf(view.Price(0), 40.0), 4500);
    // The prices point into the view's own bytes, which a move keeps.
    ExtrasView moved = std::move(view);
    EXPECT_EQ(moved.Price(0).currency, "EUR");
}

// The shortest decimal of a double by its digits, as a reference.
std::optional<Decimal> DecimalByDigits(double value) {
    // Fixed notation can be long: 5e-324 takes 326 characters, the most zeros of the values tested
    // here.
    char buf[400];
    // Without a precision, to_chars writes the fewest digits that read back as the same double,
    // which is the very property under test.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    Decimal out;
    bool point = false;
    int significant = 0;
    for (const char* p = buf; p != res.ptr; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        // The scale has to grow before leading zeros are skipped. In 0.05 the zero after the point
        // adds to the scale but not to the digits, which gives 5 and scale 2; the other way round
        // it would read as 0.5.
        if (point) ++out.scale;
        if (out.digits == 0 && *p == '0') continue;
        if (++significant > kMaxDecimalDigits) return std::nullopt;
        out.digits = out.digits * 10 + (*p - '0');
    }
    return out;
}

TEST(DecimalOfDouble, givesTheShortestDecimalThatReadsBack) {
    std::vector<double> values = {0.0,     1.0,        40.0,
                                  41.23,   0.5,        0.05,
                                  1e-9,    123456.789, 0.1 + 0.2,
                                  1.0 / 3, 2e15,       4503599627370497.0,
                                  1e17,    0x1p-30,    99.99999999999999,
                                  1e-300,  5e-324,     12.345678901};
    // A fixed seed, so each run tests the same values and a failure can be repeated.
    std::mt19937_64 random(26);
    for (int i = 0; i < 20000; ++i) {
        // Amounts as people type them: up to eight digits with 0 to 10 decimals, so 12345678 with
        // 3 decimals becomes 12345.678.
        const int decimals = static_cast<int>(random() % 11);
        const auto digits = static_cast<double>(random() % 100000000);
        values.push_back(digits / std::pow(10.0, decimals));
        std::uint64_t bits = random() >> 2;  // any positive double below 2
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) values.push_back(any);
    }
    // Compares the optionals themselves, so both must also agree on which values have too many
    // digits.
    for (const double v : values) EXPECT_EQ(DecimalOfDouble(v), DecimalByDigits(v)) << v;
}

// A derived total by the digits of the fuel, as a reference.
std::optional<std::int64_t> DerivedTotalByDigits(Decimal price, double fuel, int decimals) {
    const std::optional<Decimal> volume = DecimalByDigits(fuel);
    if (!volume) return std::nullopt;
    // 128 bits, because a price of five digits times a fuel of fifteen or more no longer fits in
    // 64.
    __int128 product = static_cast<__int128>(price.digits) * volume->digits;
    // At most one of the two loops runs. With fewer decimals in the factors than wanted, the
    // product gets zeros and the divisor stays 1, so the rounding adds nothing: 2 x 40 to 2
    // decimals is 8000.
    for (int s = price.scale + volume->scale; s < decimals; ++s) product *= 10;
    __int128 divisor = 1;
    for (int s = decimals; s < price.scale + volume->scale; ++s) divisor *= 10;
    product = (product + divisor / 2) / divisor;
    // A total too large for 64 bits is no total. The check must come before the cast, which would
    // cut the number.
    if (product > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
    return static_cast<std::int64_t>(product);
}

TEST(DerivedTotal, isTheUnitPriceTimesTheShortestDecimalOfTheFuel) {
    std::mt19937_64 random(6);
    for (int i = 0; i < 20000; ++i) {
        const int fuelDecimals = static_cast<int>(random() % 7);
        double fuel = static_cast<double>(random() % 10000000) / std::pow(10.0, fuelDecimals);
        if (i % 4 == 0) fuel *= 3.785411784;  // gallons shown in litres: many digits
        // Fuels up to about 1e12 with three decimals. Times a price near 99999 at 3 decimals this
        // comes to about 1e20, past the 64-bit limit of about 9.2e18, so the empty result is
        // within reach too.
        if (i % 8 == 1) fuel = static_cast<double>(random() % 1000000000000000) / 1000.0;
        const Decimal price{static_cast<std::int64_t>(random() % 100000),
                            static_cast<std::int32_t>(random() % 5)};
        const int decimals = static_cast<int>(random() % 4);
        EXPECT_EQ(DerivedTotal(price, fuel, decimals), DerivedTotalByDigits(price, fuel, decimals))
            << price.digits << "e-" << price.scale << " x " << fuel << " to " << decimals;
    }
}

}  // namespace
}  // namespace fillora

namespace fillora {
namespace {

TEST(ExtrasList, givesBackEachEntryAsItWasPut) {
    const std::string longNote(300, 'n');  // a length past one byte of the count
    // Besides usual rows these are an entry with nothing in it, one with a line break in a cell,
    // one whose third text is neither "total" nor "unit_price", and two with a single text. The
    // list must give each back unchanged.
    const std::vector<FillUpExtras> entries = {
        {},
        {"45.00", "", "total", "EUR", "", "", ""},
        {"", "1.499", "unit_price", "", "E10", "Shell, Main St", "say \"hi\""},
        {"1", "2", "as typed", "KRW", "a\nb", "", longNote},
        {"", "", "", "", "", "", "only a note"},
        {"", "", "total", "", "", "", ""},
    };
    ExtrasList list(entries);
    ASSERT_EQ(list.size(), entries.size());
    EXPECT_TRUE(list.AnyExtras());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(list[i], entries[i]) << i;
        EXPECT_EQ(list.None(i), entries[i].empty()) << i;
    }
    ExtrasList copied;
    // Copies from the last entry to the first, so entries of different lengths are read out of
    // order and entry 0 ends at place 5. The test before the decrement lets the unsigned index
    // stop at 0.
    for (std::size_t i = entries.size(); i-- > 0;) copied.AppendFrom(list, i);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(copied[entries.size() - 1 - i], entries[i]) << i;
    // Three entries without any text: AnyExtras goes by what the entries hold, not by how many
    // there are.
    EXPECT_FALSE(ExtrasList(std::vector<FillUpExtras>(3)).AnyExtras());
}

TEST(RekeyExtrasText, writesWhatTheTableWouldWithNewRowsFromAList) {
    const FillUpRecord a = Fill(1000), b = Fill(2000), c = Fill(3000);
    const std::vector<RecordBytes> before = {EncodeRecord(a), EncodeRecord(a)};
    const std::vector<RecordBytes> after = {EncodeRecord(a), EncodeRecord(b), EncodeRecord(a),
                                            EncodeRecord(c)};
    ExtrasTable table;
    // The rows are not in log order: the second twin's comes first, then an orphan, then the first
    // twin's. The unknown column "later" has a different cell in each, which shows whose row went
    // where.
    ASSERT_TRUE(ParseExtras(kTop + ",later\n" + Hex(1000) + ",2,2.00,,total,EUR,,,,x\n" +
                                Hex(9000) + ",1,9.00,,total,EUR,,,,orphan\n" + Hex(1000) +
                                ",1,1.00,,total,EUR,,,,y\n",
                            table)
                    .ok());
    // The third entry is named by no pair in fromList, so it must not turn up in the text.
    const ExtrasList list(
        std::vector<FillUpExtras>{{"", "1.5", "unit_price", "USD", "", "Corner, Fuel", ""},
                                  {},
                                  {"7", "", "total", "", "", "", ""}});
    LogChange change;
    // The twins go to places 0 and 2, with the new records b and c at 1 and 3. c takes the empty
    // list entry and so gets no row.
    change.newIndex = {0, 2};
    change.list = &list;
    change.fromList = {{1, 0}, {3, 1}};
    // And one set of strings: the second twin's row gets a new total but keeps its later cell.
    change.set = {{2, FillUpExtras{"3.00", "", "total", "EUR", "", "", ""}}};
    // The same change with the list's entries given as strings. The list and its pairs are cleared
    // so that each new record gets its extras from one source. The set then runs in the order 2,
    // 1, 3, so its entries need not be sorted by place.
    LogChange asStrings = change;
    asStrings.list = nullptr;
    asStrings.fromList.clear();
    asStrings.set.emplace_back(1, list[0]);
    asStrings.set.emplace_back(3, list[1]);
    const std::string text = RekeyExtrasText(table, before, after, change);
    EXPECT_EQ(text, SerializeExtras(RekeyExtras(table, before, after, asStrings)));
    EXPECT_EQ(text, SerializeExtras(RekeyExtras(table, before, after, change)));
    EXPECT_NE(text.find("\"Corner, Fuel\""), std::string::npos);
    // The second twin's row has the new total and still ends in x, its own cell of the unknown
    // column.
    EXPECT_NE(text.find(",3.00,,total,EUR,,,,x\n"), std::string::npos);
    // Nothing left: no text at all, where the table would be empty.
    EXPECT_EQ(RekeyExtrasText(ExtrasTable{}, {}, after, LogChange{}), "");
}

}  // namespace
}  // namespace fillora
