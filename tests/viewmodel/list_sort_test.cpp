// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/list_sort.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "stats/stats_fixture.h"

namespace fillora {
namespace {

using test::Fill;
using test::ViewOf;

// Gives the rows' recordIndex in list order. The index moves with its row, so the result shows
// where each record ended up and in which order tied rows came.
std::vector<std::int32_t> Tags(const LogView& view) {
    std::vector<std::int32_t> tags;
    for (const ListRow& row : view.rows) tags.push_back(row.recordIndex);
    return tags;
}

// The order a comparison of the cell texts themselves gives, for checking
// the sort against the rule it stands for.
bool SortedByTexts(const LogView& view, int key) {
    // A key is the column number plus one, negative for descending: -2 is column 1, descending.
    // Only neighbours are compared, which is enough because the order carries over from pair to
    // pair.
    const int column = std::abs(key) - 1;
    for (std::size_t i = 1; i < view.rows.size(); ++i) {
        // Both texts come from CellText, so this check shares no code with the sort's numeric
        // keys.
        const std::string a = CellText(view, i - 1, column), b = CellText(view, i, column);
        int cmp;
        if (column == 0)
            cmp = a.compare(b);
        else {
            // strtod finds no number in "" or "----" and returns 0, so both tie with "0.0". A NaN
            // text would fall through to 1 even against another NaN, so this check suits only logs
            // without NaN, such as MixedLog.
            const double x = std::strtod(a.c_str(), nullptr), y = std::strtod(b.c_str(), nullptr);
            cmp = x < y ? -1 : x == y ? 0 : 1;
        }
        // Equal neighbours pass in both directions. The order of ties is therefore not checked
        // here; the expected tags in the tests do that.
        if ((key < 0 ? -cmp : cmp) > 0) return false;
    }
    return true;
}

LogView MixedLog() {
    // Odometers out of file order, a partial fill, a fall, equal trips.
    return ViewOf({Fill(2005, 3, 9, 1000, 40, true), Fill(2005, 3, 1, 1300, 20, false),
                   Fill(2005, 3, 15, 1200, 15, true), Fill(2004, 12, 1, 1500, 15, true),
                   Fill(2005, 3, 10, 1800, 30.004, true), Fill(2005, 3, 11, 1800.04, 30, true)});
}

// Checks each sort twice: against fixed tags, which pin down the ties, and against the texts. For
// key 3 the zeros come first as 0, 2, 5 ("----", "----", "0.0"), then the three 300.0 rows as 1,
// 3, 4. Key -3 swaps the two groups but keeps the order inside each.
TEST(ListSort, everyColumnAndDirectionFollowsTheCellTexts) {
    struct Case {
        int key;
        std::vector<std::int32_t> tags;
    };
    // Trips: ----, 300.0, ----, 300.0, 300.0, 0.0; economies: "", ----, "", 14.29, 10.00, 0.00.
    const Case cases[] = {
        {2, {0, 2, 1, 3, 4, 5}},  {-2, {4, 5, 3, 1, 2, 0}}, {1, {3, 1, 0, 4, 5, 2}},
        {-1, {2, 5, 4, 0, 1, 3}}, {3, {0, 2, 5, 1, 3, 4}},  {-3, {1, 3, 4, 0, 2, 5}},
        {4, {2, 3, 1, 4, 5, 0}},  {-4, {0, 4, 5, 1, 2, 3}}, {5, {0, 1, 2, 5, 4, 3}},
        {-5, {3, 4, 0, 1, 2, 5}},
    };
    for (const Case& c : cases) {
        // A new view for each case, because ties keep the order they are found in; reusing a
        // sorted view would change the expected tags.
        LogView view = MixedLog();
        SortListRows(view, c.key);
        EXPECT_EQ(Tags(view), c.tags) << "key " << c.key;
        EXPECT_TRUE(SortedByTexts(view, c.key)) << "key " << c.key;
    }
}

TEST(ListSort, equalTextsCompareEqualWhateverTheNumbersBehind) {
    LogView view = MixedLog();
    // Fuel 30.004 and 30 both read "30.00"; odometers 1800 and 1800.04 both "1800.0".
    EXPECT_EQ(CompareListRows(view, 4, 5, 4), 0);
    EXPECT_EQ(CompareListRows(view, 4, 5, 2), 0);
    // A descending key negates the result, and a tie stays 0, so equal rows are not turned round.
    EXPECT_EQ(CompareListRows(view, 4, 5, -2), 0);
    // "----" and "0.0" are both 0; "" and "----" too.
    EXPECT_EQ(CompareListRows(view, 0, 5, 3), 0);
    EXPECT_EQ(CompareListRows(view, 0, 1, 5), 0);
    // Odometers 1000 and 1300 differ in their texts, so here the sign shows, and it flips with the
    // key on the next line.
    EXPECT_EQ(CompareListRows(view, 0, 1, 2), -1);
    EXPECT_EQ(CompareListRows(view, 0, 1, -2), 1);
    // Keys 0 and 9 name no column: all rows compare equal instead of an index running out of
    // range.
    EXPECT_EQ(CompareListRows(view, 0, 1, 0), 0);
    EXPECT_EQ(CompareListRows(view, 0, 1, 9), 0);
}

// Sorting by a key already in force must change nothing. A descending sort made by reversing the
// list would turn ties round each time: 1, 3, 4 would come back as 4, 3, 1.
TEST(ListSort, sortsTwiceTheSameWayAndKeepsTiesInOrder) {
    LogView view = MixedLog();
    SortListRows(view, 3);
    const auto once = Tags(view);
    SortListRows(view, 3);
    EXPECT_EQ(Tags(view), once);
    SortListRows(view, -3);
    SortListRows(view, -3);
    EXPECT_EQ(Tags(view), (std::vector<std::int32_t>{1, 3, 4, 0, 2, 5}));

    // Six rows sort by insertion, which keeps ties whatever the algorithm; a
    // longer list of three fuel amounts shows whether equal rows keep their
    // order, in both directions and from an order other than the log's.
    std::vector<FillUpRecord> records;
    // The fuel runs 10, 20, 30, 10, ... so each amount has twenty rows, while the odometer rises
    // with i and gives every row a distinct place in the first sort.
    for (int i = 0; i < 60; ++i)
        records.push_back(Fill(2005, 3, 1, 1000 + 100 * i, 10.0 + 10 * ((i * 7) % 3), true));
    for (const int key : {4, -4}) {
        LogView many = ViewOf(records);
        // Without this step the ties would start in file order, and a sort that broke ties by
        // recordIndex would pass unnoticed.
        SortListRows(many, -2);  // odometer descending: tags 59 .. 0
        SortListRows(many, key);
        for (std::size_t i = 1; i < many.rows.size(); ++i) {
            const ListRow &before = many.rows[i - 1], &after = many.rows[i];
            // Comparing doubles with == is exact enough here: equal amounts come from the same
            // whole-number sums. Since the list arrived as 59 .. 0, tied rows must still have
            // falling indices.
            if (before.fuel == after.fuel) {
                EXPECT_GT(before.recordIndex, after.recordIndex) << "key " << key << " row " << i;
            }
        }
    }
}

// Compares SortListRows with std::stable_sort over positions, using CompareListRows as the rule,
// for each shape and each key. The shapes choose an index into the values, not a size: "rising"
// walks the array from 1000.0 to 1500.0, passing 0.0, -5.0 and NaN on the way.
TEST(ListSort, givesTheOrderOfAStableSortOfTheWholeListForEveryShapeOfList) {
    // Values from a short list, so that ties, NaN and rounding to equal texts abound.
    const double values[] = {1000.0, 1000.04, 1000.01, 999.96,
                             1200.0, 0.0,     -5.0,    std::numeric_limits<double>::quiet_NaN(),
                             1e9,    1500.0};
    // The lambdas below capture nothing, so that they convert to plain function pointers. They can
    // still read count because it is a constant known at compile time.
    const int count = 300;
    // How the value index of row i is chosen.
    const struct {
        const char* name;
        int (*value)(int i, std::mt19937& random);
    } shapes[] = {
        {"rising", [](int i, std::mt19937&) { return i * 10 / count; }},
        {"falling", [](int i, std::mt19937&) { return 9 - i * 10 / count; }},
        {"all equal", [](int, std::mt19937&) { return 4; }},
        {"a few out of order",
         [](int i, std::mt19937& r) { return r() % 10 == 0 ? int(r() % 10) : i * 10 / count; }},
        {"a huge first row", [](int i, std::mt19937&) { return i == 0 ? 8 : i * 10 / count; }},
        // Rising (1000.0, 1000.04 and 1000.01 all read "1000.0") with spikes,
        // alone and two or three in a row, and a dip below everything.
        {"spikes and dips",
         [](int i, std::mt19937& r) {
             // Index 8 is 1e9: a lone spike at rows 5, 22, 39, ..., three in a row at 7 to 9, 48
             // to 50, ..., and about one more in thirty at random.
             if (i % 17 == 5 || (i % 41 >= 7 && i % 41 <= 9) || r() % 30 == 0) return 8;
             // Index 6 is -5.0, the lowest number in the array, so this row belongs ahead of the
             // rows already seen.
             if (i % 29 == 11) return 6;
             // Under the spikes the odometer texts rise in three steps of a hundred rows:
             // "1000.0", "1200.0", "1500.0".
             return i < 100 ? int(r() % 3) : i < 200 ? 4 : 9;
         }},
        {"saw teeth", [](int i, std::mt19937&) { return i % 7; }},
        {"random", [](int, std::mt19937& r) { return int(r() % 10); }},
        {"NaN among rising",
         [](int i, std::mt19937& r) { return r() % 5 == 0 ? 7
                                             : i % 2      ? 4
                                                          : 9; }},
    };
    for (const auto& shape : shapes) {
        // Seeded again for each shape, so a shape's rows stay the same when others are added,
        // removed or moved.
        std::mt19937 random(7);
        LogView view;
        for (int i = 0; i < count; ++i) {
            ListRow row;
            // Set before SetRowTrip and SetRowEconomy, which file numbers too long for the row in
            // view.wideCells under this index.
            row.recordIndex = i;
            row.odometer = values[shape.value(i, random)];
            // Each column makes its own draw, so with the random shapes the columns of a row
            // differ and a sort by the wrong column shows up.
            const double trip = values[shape.value(i, random)];
            const TripText tripText = random() % 4 ? TripText::Value : TripText::Dashes;
            row.fuel = values[shape.value(i, random)];
            const double economy = values[shape.value(i, random)];
            const auto economyText = static_cast<EconomyText>(random() % 3);
            SetRowTrip(view, row, tripText, trip);
            SetRowEconomy(view, row, economyText, economy);
            const int date = shape.value(i, random);
            // Index 7 gives year 0, which has no calendar date, so undated rows are mixed in. The
            // others give valid dates: index 8 becomes 2002-03-31.
            row.year = static_cast<std::uint16_t>(date == 7 ? 0 : 2000 + date / 3);
            row.month = static_cast<std::uint8_t>(1 + date % 3);
            row.day = static_cast<std::uint8_t>(date == 8 ? 31 : 1 + date);
            view.rows.push_back(row);
        }
        for (int key : {1, -1, 2, -2, 3, -3, 4, -4, 5, -5}) {
            std::vector<std::size_t> expected(view.rows.size());
            for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
            // Sorts positions rather than rows, because CompareListRows looks rows up by position
            // in view, which must not move meanwhile.
            std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
                return CompareListRows(view, a, b, key) < 0;
            });
            std::vector<std::int32_t> expectedTags;
            for (std::size_t i : expected) expectedTags.push_back(view.rows[i].recordIndex);
            // A copy for each key, so every sort starts from the order the reference started from.
            // Copying the whole view takes wideCells along, where the long numbers are kept.
            LogView sorted = view;
            SortListRows(sorted, key);
            EXPECT_EQ(Tags(sorted), expectedTags) << shape.name << ", key " << key;
        }
    }
}

// The order the load's sort must give: a stable sort by odometer of the rows
// in file order.
std::vector<std::int32_t> StableOdometerOrder(const LogView& view) {
    std::vector<std::size_t> order(view.rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Compares by the same rule as the list's sort, with the load's own key; the view passed in
    // must still be in file order for the ties to mean anything.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return CompareListRows(view, a, b, kLoadSortKey) < 0;
    });
    std::vector<std::int32_t> tags;
    for (std::size_t i : order) tags.push_back(view.rows[i].recordIndex);
    return tags;
}

// Feeds rows to LoadSort one by one, as a load does, and expects the stable order by odometer
// text. Most shapes rise with exceptions that have to wait or go back; the last ones are hardly in
// order at all.
TEST(ListSort, theSortAlongTheLoadGivesTheOrderOfAStableSortForEveryShapeOfLog) {
    // The odometer of row i, as a log might hold it.
    const struct {
        const char* name;
        double (*odometer)(int i, std::mt19937& random);
    } shapes[] = {
        {"rising", [](int i, std::mt19937&) { return 1000.0 + 37.3 * i; }},
        {"one in fifty in miles",
         [](int i, std::mt19937& r) {
             // Row 100 stands at 4730 km; times 1.60934 it reads about 7612, which the log passes
             // only after row 177, so it belongs some 77 rows further on.
             const double km = 1000.0 + 37.3 * i;
             return r() % 50 == 0 ? km * 1.60934 : km;
         }},
        // Runs of 1 to 12 high readings, more than the sort lets wait at once.
        {"runs of high readings",
         [](int i, std::mt19937&) {
             // Each block of 97 rows opens with a run one longer than the block before, up to 12,
             // then starts again at 1. Row 194 reads 12760, which the low readings reach at row
             // 1176; from row 650 on, no low reading in 3000 rows catches up.
             const int start = i / 97 * 97;
             return i - start < i / 97 % 12 + 1 && i > 97 ? 5000.0 + 40.0 * i : 1000.0 + 10.0 * i;
         }},
        // High readings that come in no order among themselves.
        {"high readings out of order",
         [](int i, std::mt19937&) {
             // Rows 0, 23, 46 and 69 read 3000, 1930, 3460 and 2390, so neither first in, first
             // out nor last in, first out restores their order.
             const double km = 1000.0 + 10.0 * i;
             return i % 23 != 0 ? km : i / 23 % 2 ? km + 700.0 : km + 2000.0;
         }},
        // A high reading, then a lower one while the first still waits:
        // 1000 1010 1260 1030 ... 1160 ...; the two must come back in their
        // own order, the lower first.
        {"a high reading, then a lower one while it waits",
         [](int i, std::mt19937&) {
             // Each waiting row also meets an equal reading: row 7's 1160 is that of row 16, and
             // row 2's 1260 that of row 26. The earlier row must go first.
             const double km = 1000.0 + 10.0 * i;
             return i % 50 == 2 ? km + 240.0 : i % 50 == 7 ? km + 90.0 : km;
         }},
        // Many rows waiting go in at once where the log skips a long way.
        {"high readings before a gap",
         [](int i, std::mt19937&) {
             // Fifty rows (7, 27, ..., 987) read just over 20000 before row 1000 jumps to 40000.
             // From row 1007 on, the same formula gives readings that come too late instead.
             return i % 20 == 7 ? 20000.0 + i : i < 1000 ? 1000.0 + 10.0 * i : 30000.0 + 10.0 * i;
         }},
        {"low readings",
         [](int i, std::mt19937& r) { return r() % 40 == 0 ? 500.0 + i : 1000.0 + 10.0 * i; }},
        // 1000.07, 1000.06 and 1000.1 all read "1000.1", 1000.05 reads
        // "1000.0": rows that wait with the same key as rows after them,
        // and keys above the odometers they round.
        {"equal texts",
         [](int i, std::mt19937&) {
             const double steps[] = {0.0, 0.01, 0.02, 0.03, 0.04, 0.07, 0.05, 0.06, 0.08, 0.09,
                                     0.1, 0.11, 0.12, 0.13, 0.14, 0.15, 0.16, 0.17, 0.18, 0.19};
             // Each twenty rows cover 0.2, so ties also cross from one group to the next: row 19
             // at 1000.19 and row 20 at 1000.2 both read "1000.2".
             return 1000.0 + 0.2 * (i / 20) + steps[i % 20];
         }},
        // Late rows that read like a row before them: 1019.97 reads "1020.0".
        {"low readings that read the same",
         [](int i, std::mt19937&) { return i % 40 == 39 ? 1000.0 + (i - 19) - 0.03 : 1000.0 + i; }},
        {"not numbers and infinities",
         [](int i, std::mt19937& r) {
             const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   1e300,
                                   -0.0,
                                   0x1p53 + 2.0};
             return r() % 25 == 0 ? odd[r() % 6] : 1000.0 + 10.0 * i;
         }},
        {"a NaN first",
         [](int i, std::mt19937&) {
             // NaN sorts after every number, so all later rows belong before the first one.
             return i == 0 ? std::numeric_limits<double>::quiet_NaN() : 1000.0 + i;
         }},
        {"a huge first", [](int i, std::mt19937&) { return i == 0 ? 1e9 : 1000.0 + i; }},
        {"odometer replaced halfway",
         [](int i, std::mt19937&) { return i < 1500 ? 1000.0 + 10.0 * i : 10.0 * (i - 1500); }},
        {"falling", [](int i, std::mt19937&) { return 1e6 - 10.0 * i; }},
        {"random", [](int, std::mt19937& r) { return double(r() % 100000) / 10.0; }},
    };
    for (const auto& shape : shapes) {
        // The small counts cover lists with little or nothing to sort; 3000 is needed by the
        // shapes that change at row 1000 or 1500.
        for (const int count : {1, 2, 9, 300, 3000}) {
            // The same seed for each count makes a shorter log the beginning of a longer one, so a
            // failure at 300 rows can be compared with the run at 3000.
            std::mt19937 random(11);
            LogView inFileOrder;
            for (int i = 0; i < count; ++i) {
                ListRow row;
                row.recordIndex = i;
                row.odometer = shape.odometer(i, random);
                inFileOrder.rows.push_back(row);
            }
            LogView loaded;
            LoadSort sort(static_cast<std::size_t>(count));
            // Places returns false when it leaves the row to the caller, who must then append it
            // before offering the next one. Appending after true would put the row in twice.
            for (const ListRow& row : inFileOrder.rows)
                if (!sort.Places(loaded.rows, row)) loaded.rows.push_back(row);
            // Must follow the last row: rows still waiting are not in their place in loaded.rows
            // until then.
            sort.Finish(loaded.rows);
            EXPECT_EQ(Tags(loaded), StableOdometerOrder(inFileOrder))
                << shape.name << ", " << count << " rows";
        }
    }
}

// A list longer than the whole-list sort takes at a time: its pieces' orders
// are merged, and equal keys from different pieces must still keep the
// list's order (or, after a load, the file's).
TEST(ListSort, aListSortedInPiecesGivesTheOrderOfAStableSortOfTheWhole) {
    const double values[] = {1000.0,
                             1000.04,
                             999.96,
                             0.0,
                             -0.0,
                             -5.0,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             1e300,
                             1500.0,
                             12.5};
    constexpr std::size_t kCount = 150001;
    std::mt19937 random(3);
    // One draw out of twelve values, so each turns up in about 12500 rows and ties reach across
    // the pieces.
    const auto value = [&] { return values[random() % std::size(values)]; };
    LogView view;
    for (std::size_t i = 0; i < kCount; ++i) {
        ListRow row;
        row.recordIndex = static_cast<std::int32_t>(i);
        row.odometer = value();
        row.fuel = value();
        // The two draws in this call may happen in either order, so the list can differ between
        // toolchains. The test still holds, since the expected order is worked out from the same
        // rows.
        SetRowTrip(view, row, random() % 4 ? TripText::Value : TripText::Dashes, value());
        SetRowEconomy(view, row, static_cast<EconomyText>(random() % 3), value());
        // One row in eight has no valid date; the rest share 18 dates, over 7000 rows each.
        row.year = static_cast<std::uint16_t>(random() % 8 == 0 ? 0 : 2000 + random() % 3);
        row.month = static_cast<std::uint8_t>(1 + random() % 2);
        row.day = static_cast<std::uint8_t>(1 + random() % 3);
        view.rows.push_back(row);
    }
    // Each sort starts from the order the one before left, reversals included.
    for (const int key : {-3, 1, -1, 5, -5, 2, -2, 4, 3, -4, -4}) {
        const int column = std::abs(key) - 1;
        // Reads each key once, in the present order. This must come before SortListRows moves the
        // rows, and it keeps the reference sort quick on a list this long.
        std::vector<double> keys;
        for (const ListRow& row : view.rows) keys.push_back(NumericSortKey(view, row, column));
        std::vector<std::size_t> order(kCount);
        for (std::size_t i = 0; i < kCount; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const int c = CompareNumericKeys(keys[a], keys[b]);
            return (key < 0 ? -c : c) < 0;
        });
        std::vector<std::int32_t> expected;
        for (const std::size_t i : order) expected.push_back(view.rows[i].recordIndex);
        SortListRows(view, key);
        // Stops at the first failure, because the next key starts from the order this one left.
        ASSERT_EQ(Tags(view), expected) << "key " << key;
    }

    // A load in no odometer order is sorted whole at its end, ties in file order.
    LogView inFileOrder;
    for (std::size_t i = 0; i < kCount; ++i) {
        ListRow row;
        row.recordIndex = static_cast<std::int32_t>(i);
        // Two rows in three take one of 5000 tenths, about twenty rows to each; the others bring
        // in the NaN, the infinities and the huge value.
        row.odometer = random() % 3 ? double(random() % 5000) / 10.0 : value();
        inFileOrder.rows.push_back(row);
    }
    LogView loaded;
    LoadSort sort(kCount);
    for (const ListRow& row : inFileOrder.rows)
        if (!sort.Places(loaded.rows, row)) loaded.rows.push_back(row);
    sort.Finish(loaded.rows);
    EXPECT_EQ(Tags(loaded), StableOdometerOrder(inFileOrder));
}

// The sort must go by the date itself, not its text. As d.m.yyyy text, "9.3.2005" would come after
// "15.3.2005" and tag 0 would move to the end.
TEST(ListSort, dateColumnIsChronologicalWhateverTheShortDateLooksLike) {
    struct Case {
        const char* name;
        DateFormatter format;
    };
    const Case formats[] = {
        {"d.m.yyyy",
         [](int y, int m, int d) {
             return std::to_string(d) + "." + std::to_string(m) + "." + std::to_string(y);
         }},
        {"yy. m. d.",
         [](int y, int m, int d) {
             // The year comes first here, yet the fields are not padded, so as text "5. 3. 9."
             // would still follow "5. 3. 15.".
             return std::to_string(y % 100) + ". " + std::to_string(m) + ". " + std::to_string(d) +
                    ".";
         }},
    };
    for (const Case& c : formats) {
        LogView view = MixedLog();
        view.formatDate = c.format;
        SortListRows(view, 1);
        EXPECT_EQ(Tags(view), (std::vector<std::int32_t>{3, 1, 0, 4, 5, 2})) << c.name;
        // Starts from the ascending order, which does no harm: the six dates differ, so no tie can
        // carry it over.
        SortListRows(view, -1);
        EXPECT_EQ(Tags(view), (std::vector<std::int32_t>{2, 5, 4, 0, 1, 3})) << c.name;
    }
}

TEST(ListSort, aDateThatCannotBeShownSortsFirst) {
    LogView view = ViewOf({Fill(2005, 3, 9, 1000, 40, true), Fill(2005, 13, 1, 1300, 20, true),
                           Fill(2004, 12, 1, 1500, 15, true), Fill(2005, 2, 30, 1600, 15, true)});
    // Makes sure month 13 really shows as an empty cell, which the expected order rests on.
    ASSERT_EQ(CellText(view, 1, 0), "");
    SortListRows(view, 1);
    // Month 13 and 30 February tie with each other and keep list order, 1 before 3, ahead of the
    // real dates.
    EXPECT_EQ(Tags(view), (std::vector<std::int32_t>{1, 3, 2, 0}));
}

TEST(ListSort, nanSortsAfterEveryNumberAndIsTotal) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    LogView view = ViewOf({Fill(2005, 3, 1, nan, 1, true), Fill(2005, 3, 1, 5, 1, true),
                           Fill(2005, 3, 1, inf, 1, true), Fill(2005, 3, 1, -inf, 1, true),
                           Fill(2005, 3, 1, nan, 1, true), Fill(2005, 3, 1, 0, 1, true)});
    SortListRows(view, 2);
    // The order is -inf, 0, 5, inf, then both NaN rows in list order. Descending puts the NaN rows
    // first, still 0 before 4.
    EXPECT_EQ(Tags(view), (std::vector<std::int32_t>{3, 5, 1, 2, 0, 4}));
    SortListRows(view, -2);
    EXPECT_EQ(Tags(view), (std::vector<std::int32_t>{0, 4, 2, 1, 5, 3}));
    // With a bare < a NaN would seem equal to every number, while those numbers differ among
    // themselves; sorting needs a consistent order, so NaN equals only NaN.
    EXPECT_EQ(CompareNumericKeys(nan, nan), 0);
    EXPECT_EQ(CompareNumericKeys(nan, inf), 1);
}

TEST(ListSort, fixedTextValueIsWhatTheTextReadsBack) {
    std::mt19937_64 random(20050301);
    std::vector<double> values = {
        0.05,     0.15,  0.25,  0.35,   1.005, 2.675, 1.115,       1234.45,
        99999.95, -0.04, -0.05, -2.675, 0.0,   -0.0,  1e15 + 0.25, 4503599627370495.5,
        1e22,     1e300, 5e-324};
    std::uniform_real_distribution<double> wide(-1e7, 1e7);
    for (int i = 0; i < 20000; ++i) values.push_back(wide(random));
    // Values on and next to the text's rounding halves, where the shortcut must step aside.
    for (int i = 0; i < 20000; ++i) {
        // A whole number of hundredths plus half of one, such as 123.455: a tie at two decimals,
        // or as near as a double gets.
        const double half = (static_cast<double>(random() % 100000000) + 0.5) / 100.0;
        for (double v : {half, -half}) {
            values.push_back(v);
            values.push_back(std::nextafter(v, 0.0));
            // Steps away from zero for both signs, since doubling keeps the sign. The value cannot
            // be 0, because half is at least 0.005.
            values.push_back(std::nextafter(v, v * 2));
        }
    }
    for (double v : values)
        for (int decimals : {1, 2}) {
            // The slow way round is the definition: write the text, then read it back. 2.675 is
            // stored slightly below the tie, so at two decimals it gives 2.67.
            const double expected = std::strtod(FormatFixed(v, decimals).c_str(), nullptr);
            // Equality without a tolerance, as a key one bit off would part rows with the same
            // text. It does take -0 and 0 as equal, so the sign of a zero is not checked.
            ASSERT_EQ(FixedTextValue(v, decimals), expected) << v << " decimals " << decimals;
        }
}

}  // namespace
}  // namespace fillora
