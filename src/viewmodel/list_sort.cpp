// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/list_sort.h"

#include "stats/day_number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace fillora {

double FixedTextValue(double value, int decimals) {
    const double scale = decimals == 1 ? 10.0 : decimals == 2 ? 100.0 : std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Below 2^50 the scaled value is within a few units of its last place of
    // the exact one; away from a half it rounds the same way the text does, and
    // the nearest double to "r / scale" is the correctly rounded quotient.
    if (std::fabs(scaled) < 0x1p50) {
        const double below = std::floor(scaled);
        const double fraction = scaled - below;
        const double margin = std::fabs(scaled) * 0x1p-50 + 0x1p-60;
        if (std::fabs(fraction - 0.5) > margin) {
            const double rounded = fraction < 0.5 ? below : below + 1.0;
            return rounded / scale;
        }
    }
    const std::string text = FormatFixed(value, decimals);
    double parsed = 0.0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes "nan", "inf" and a leading minus like strtod does.
    if (std::from_chars(first, last, parsed).ec != std::errc()) return 0.0;
    return parsed;
}

double NumericSortKey(const ListRow& row, int column) {
    switch (column) {
        case 0: {
            // Short date formats such as "16 Jan 2023" or "23. 1. 16." do not
            // sort as text, so the date column sorts by the date itself.
            const auto dayNumber = DayNumber(row.year, row.month, row.day);
            return dayNumber ? *dayNumber : -std::numeric_limits<double>::infinity();
        }
        case 1:
            return FixedTextValue(row.odometer, 1);
        case 2:
            return row.tripText == TripText::Value ? FixedTextValue(row.trip, 1) : 0.0;
        case 3:
            return FixedTextValue(row.fuel, 2);
        case 4:
            return row.economyText == EconomyText::Value ? FixedTextValue(row.economy, 2) : 0.0;
        default:
            return 0.0;
    }
}

int CompareNumericKeys(double a, double b) {
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    if (nanA || nanB) return nanA == nanB ? 0 : nanA ? 1 : -1;
    return a < b ? -1 : a == b ? 0 : 1;
}

namespace {

int SortColumn(int key) {
    return key < 0 ? -key - 1 : key - 1;
}

// Sorts the whole list by the keys of every row: for a list mostly out of
// order, such as one a header tap reverses. Gathering into a new list lets the
// reads of a shuffled million-row list overlap, where following the
// permutation's cycles in place waits for each one in turn.
template <typename Before>
void SortAllRows(ListRows& rows, int column, const Before& before) {
    struct Keyed {
        double key;
        std::uint32_t row;
    };
    std::vector<Keyed> keyed(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keyed[i] = {NumericSortKey(rows[i], column), static_cast<std::uint32_t>(i)};
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&before](const Keyed& x, const Keyed& y) { return before(x.key, y.key); });
    ListRows sorted;
    sorted.reserve(rows.size());
    for (const Keyed& k : keyed) sorted.push_back(rows[k.row]);
    rows.swap(sorted);
}

// Past this many rows off the run the whole list is sorted instead: taking
// rows aside pays only for a list nearly in order, as after a load, and
// counting them in a list in no order (a header tap) would cost as much as
// sorting it.
constexpr std::size_t MostRowsOffTheRun(std::size_t count) {
    return count / 8 + 16;
}

// Marks in `offRun` the rows to take aside so that the others rise under
// `before` in list order; returns how many, or, as soon as that is more than
// MostRowsOffTheRun, some number above it. A row below the run goes aside,
// unless the row after it is below the run too: then the run's last rows rose
// too high (an odometer in miles among kilometres) and are taken aside
// instead, when a few of them suffice. Which rows go aside changes only the
// cost of the sort, never its order.
template <typename Before>
std::size_t MarkRowsOffTheRun(const ListRows& rows, int column, int sign, const Before& before,
                              std::vector<std::uint8_t>& offRun) {
    // At most this many of the run's last rows are taken aside for one row,
    // found among at most kMaxLook rows back.
    constexpr std::size_t kDepth = 16, kMaxLook = 64;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t count = rows.size();
    offRun.assign(count, 0);
    const auto keyOf = [&](std::size_t i) { return NumericSortKey(rows[i], column); };
    // The odometer's text rounds a rising number to a rising one: an odometer
    // not below the run's last one keeps to the run without a key being read.
    const auto surelyOnRun = [&](std::size_t i, std::size_t last) {
        if (column != 1) return false;
        const double current = rows[i].odometer, previous = rows[last].odometer;
        return sign > 0 ? previous <= current : previous >= current;  // false for NaN
    };
    std::size_t marked = 0;
    std::size_t last = kNone;  // the run's last row so far
    double lastKey = 0.0;
    bool lastKeyKnown = false;
    double nextKey = 0.0;  // the key of row i, when the row before read it ahead
    bool nextKeyKnown = false;
    for (std::size_t i = 0; i < count; ++i) {
        double key = nextKey;
        bool keyKnown = nextKeyKnown;
        nextKeyKnown = false;
        bool keep = last == kNone || surelyOnRun(i, last);
        if (!keep) {
            if (!keyKnown) key = keyOf(i), keyKnown = true;
            if (!lastKeyKnown) lastKey = keyOf(last), lastKeyKnown = true;
            keep = !before(key, lastKey);
        }
        // Below the run, and the next row is below it too: the run's last rows
        // are the ones out of place, if a few of them are all that is above.
        if (!keep && i + 1 < count && !surelyOnRun(i + 1, last) &&
            (nextKey = keyOf(i + 1), nextKeyKnown = true, before(nextKey, lastKey))) {
            std::array<std::size_t, kDepth> above;
            std::size_t taken = 0, looked = 0, row = last;
            bool few = false;
            for (;;) {
                if (!before(key, row == last ? lastKey : keyOf(row))) {
                    few = true;
                    break;
                }
                if (taken == kDepth) break;
                above[taken++] = row;
                do {
                    row = row == 0 ? kNone : row - 1;
                } while (row != kNone && offRun[row] && ++looked < kMaxLook);
                if (row == kNone) {
                    few = true;  // the whole run so far is above it
                    break;
                }
                if (looked >= kMaxLook) break;
            }
            if (few) {
                for (std::size_t k = 0; k < taken; ++k) offRun[above[k]] = 1;
                marked += taken;
                keep = true;
            }
        }
        if (keep) {
            last = i;
            lastKey = key;
            lastKeyKnown = keyKnown;
        } else {
            offRun[i] = 1;
            ++marked;
        }
        if (marked > MostRowsOffTheRun(count)) break;
    }
    return marked;
}

}  // namespace

int CompareListRows(const LogView& view, std::size_t a, std::size_t b, int key) {
    const int column = SortColumn(key);
    if (column < 0 || column >= kListColumns || a >= view.rows.size() || b >= view.rows.size())
        return 0;
    const int result = CompareNumericKeys(NumericSortKey(view.rows[a], column),
                                          NumericSortKey(view.rows[b], column));
    return key < 0 ? -result : result;
}

void SortListRows(LogView& view, int key) {
    const int column = SortColumn(key);
    if (key == 0 || column >= kListColumns || view.rows.size() < 2) return;
    const int sign = key < 0 ? -1 : 1;
    const std::size_t count = view.rows.size();

    // The odometer's text rounds a rising number to a rising one, so odometers
    // already in order are keys already in order, found without reading a key.
    if (column == 1) {
        bool inOrder = !std::isnan(view.rows[0].odometer);
        for (std::size_t i = 1; inOrder && i < count; ++i) {
            const double previous = view.rows[i - 1].odometer, current = view.rows[i].odometer;
            inOrder =
                !std::isnan(current) && (sign > 0 ? previous <= current : previous >= current);
        }
        if (inOrder) return;
    }

    // A log comes mostly in odometer order: the rows that keep to the rising
    // run stay where they are (closed up), only the rows off it are taken
    // aside and sorted, and the two are merged back in exactly the order a
    // stable sort of the whole list gives.
    const auto before = [sign](double x, double y) { return sign * CompareNumericKeys(x, y) < 0; };
    ListRows& rows = view.rows;
    std::vector<std::uint8_t> offRun;
    const std::size_t breaking = MarkRowsOffTheRun(rows, column, sign, before, offRun);
    if (breaking == 0) return;
    if (breaking > MostRowsOffTheRun(count)) {
        SortAllRows(rows, column, before);
        return;
    }

    struct Aside {
        double key;
        std::uint32_t runBefore;  // rows of the run that came before it in the list
        std::uint32_t row;        // in asideRows
    };
    std::vector<Aside> aside;
    ListRows asideRows;
    aside.reserve(breaking);
    asideRows.reserve(breaking);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (offRun[i]) {
            aside.push_back({NumericSortKey(rows[i], column), static_cast<std::uint32_t>(kept),
                             static_cast<std::uint32_t>(asideRows.size())});
            asideRows.push_back(rows[i]);
        } else {
            if (kept != i) rows[kept] = rows[i];
            ++kept;
        }
    }
    // Taken aside in list order, so equal keys keep it.
    std::stable_sort(aside.begin(), aside.end(),
                     [&before](const Aside& x, const Aside& y) { return before(x.key, y.key); });

    // Merged from the back into the room the rows taken aside left, each
    // aside row after the run rows that go before it. Of a run row and an
    // aside row with equal keys, the one that came first in the list goes
    // first: the run row at position p came before the aside row exactly when
    // p < runBefore. The run rows that go after an aside row are moved up
    // as one block.
    std::size_t run = kept, to = count;
    for (std::size_t next = aside.size(); next > 0; --next) {
        const Aside& a = aside[next - 1];
        const double asideOdometer = asideRows[a.row].odometer;
        const auto goesAfter = [&](std::size_t p) {
            // The odometer's rounding keeps the order of the odometers: when
            // they differ in the direction the positions already settle, no
            // key is read.
            if (column == 1) {
                const double odometer = rows[p].odometer;
                if (p >= a.runBefore &&
                    (sign > 0 ? odometer > asideOdometer : odometer < asideOdometer))
                    return true;
                if (p < a.runBefore &&
                    (sign > 0 ? odometer < asideOdometer : odometer > asideOdometer))
                    return false;
            }
            const double rowKey = NumericSortKey(rows[p], column);
            return before(a.key, rowKey) || (!before(rowKey, a.key) && p >= a.runBefore);
        };
        // The run rows that go after `a`, walked down in memory order: they
        // are about to be moved anyway.
        std::size_t high = run;
        while (high > 0 && goesAfter(high - 1)) --high;
        const auto at = [&rows](std::size_t i) {
            return rows.begin() + static_cast<std::ptrdiff_t>(i);
        };
        std::move_backward(at(high), at(run), at(to));
        to -= run - high;
        run = high;
        rows[--to] = asideRows[a.row];
    }
}

}  // namespace fillora
