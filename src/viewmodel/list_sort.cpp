// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/list_sort.h"

#include "stats/day_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

namespace fillora {

double FixedTextValue(double value, int decimals) {
    const double scale = decimals == 1 ? 10.0 : decimals == 2 ? 100.0 : std::pow(10.0, decimals);
    // Away from a rounding tie the nearest double to "units / scale" is the
    // correctly rounded quotient, which is what reading the text gives.
    double units;
    if (detail::FixedTextUnits(value, scale, 0x1p50, &units)) return units / scale;
    const std::string text = FormatFixed(value, decimals);
    double parsed = 0.0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes "nan", "inf" and a leading minus like strtod does.
    if (std::from_chars(first, last, parsed).ec != std::errc()) return 0.0;
    return parsed;
}

double NumericSortKey(const LogView& view, const ListRow& row, int column) {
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
            // A row holds its text's number; a wide one the number behind it.
            if (RowTripText(row) != TripText::Value) return 0.0;
            return row.tripTenths >= kLeastCellUnits ? row.tripTenths / 10.0
                                                     : FixedTextValue(RowTrip(view, row), 1);
        case 3:
            return FixedTextValue(row.fuel, 2);
        case 4:
            if (RowEconomyText(row) != EconomyText::Value) return 0.0;
            return row.economyHundredths >= kLeastCellUnits
                       ? row.economyHundredths / 100.0
                       : FixedTextValue(RowEconomy(view, row), 2);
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

// The odometer column's key, which needs nothing but the row.
double OdometerKey(const ListRow& row) {
    return FixedTextValue(row.odometer, 1);
}

int SortColumn(int key) {
    return key < 0 ? -key - 1 : key - 1;
}

// Puts rows[i] = the row that was at rows[source[i]], for every i, following
// the mapping's cycles, so that no second list of rows is needed; `source`
// is used up (each place done is marked in it).
void PutRowsInPlace(std::span<ListRow> rows, std::span<std::uint32_t> source) {
    constexpr std::uint32_t kDone = UINT32_MAX;
    for (std::size_t start = 0; start < source.size(); ++start) {
        if (source[start] == kDone || source[start] == start) continue;
        const ListRow first = rows[start];
        std::size_t place = start;
        for (;;) {
            const std::size_t from = source[place];
            source[place] = kDone;
            if (from == start) {
                rows[place] = first;
                break;
            }
            rows[place] = rows[from];
            place = from;
        }
    }
}

// Rows a whole-list sort orders at a time: their keys take 1 MiB, at hand
// in the processor's cache; a row's place in its piece fits 2 bytes.
constexpr std::size_t kSortPieceRows = std::size_t{1} << 16;

// A sort key as an unsigned number that orders as CompareNumericKeys does
// (NaN after every number, -0 equal to 0, every NaN equal), or in reverse.
std::uint64_t OrderBits(double key, bool descending) {
    std::uint64_t bits = UINT64_MAX;
    if (!std::isnan(key)) {
        bits = std::bit_cast<std::uint64_t>(key == 0.0 ? 0.0 : key);
        bits = bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
    }
    return descending ? ~bits : bits;
}

// Sorts the whole list by the keys of every row (`keyOf(row)`), ascending or
// descending: for a list mostly out of order, such as one a header tap
// reverses. Rows with equal keys keep their order, or with `tiesByTag` go in
// the order of their tags. A million-row list is never held twice, nor are
// its keys held whole: each piece of kSortPieceRows rows is sorted by its
// keys (a stable sort), its order kept as 2 bytes a row; the pieces' orders
// are then merged, each row's key read once more, into the list of where
// each row goes (4 bytes a row), along whose cycles the rows are put in their
// places. Of rows with equal keys in two pieces, the earlier piece's go
// first, so the order is the stable one. (An unstable sort with the place as
// the last tie-break took three times as long on the economy column's many
// equal keys.)
template <typename KeyOf>
void SortAllRows(ListRows& rows, const KeyOf& keyOf, bool descending, bool tiesByTag = false) {
    struct Keyed {
        std::uint64_t key;  // OrderBits
        std::uint32_t row;  // in its piece; in the merge, its piece
        std::int32_t tag;   // what decides between equal keys
    };
    const auto goesBefore = [](const Keyed& x, const Keyed& y) {
        return x.key < y.key || (x.key == y.key && x.tag < y.tag);
    };
    const auto bitsOf = [&](const ListRow& row) { return OrderBits(keyOf(row), descending); };
    const std::size_t count = rows.size();
    if (count < 2) return;
    const std::size_t pieces = (count + kSortPieceRows - 1) / kSortPieceRows;
    const auto beginOf = [count, pieces](std::size_t p) { return p * count / pieces; };
    static_assert(kSortPieceRows <= std::size_t{UINT16_MAX} + 1);
    // Per piece, its rows in their order: offsets from the piece's first.
    std::vector<std::uint16_t> order(count);
    {
        std::vector<Keyed> keyed;
        keyed.reserve(std::min(count, kSortPieceRows));
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            const std::size_t begin = beginOf(piece);
            const std::size_t size = beginOf(piece + 1) - begin;
            keyed.resize(size);
            for (std::size_t i = 0; i < size; ++i)
                keyed[i] = {bitsOf(rows[begin + i]), static_cast<std::uint32_t>(i),
                            tiesByTag ? rows[begin + i].recordIndex : 0};
            if (tiesByTag)
                std::stable_sort(keyed.begin(), keyed.end(), goesBefore);
            else
                std::stable_sort(keyed.begin(), keyed.end(),
                                 [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
            for (std::size_t i = 0; i < size; ++i)
                order[begin + i] = static_cast<std::uint16_t>(keyed[i].row);
        }
    }
    std::vector<std::uint32_t> source(count);
    if (pieces == 1) {
        for (std::size_t i = 0; i < count; ++i) source[i] = order[i];
        std::vector<std::uint16_t>().swap(order);
        PutRowsInPlace(rows, source);
        return;
    }

    // The merge: a heap of each piece's first row not yet placed, the one that
    // goes first on top; ties go by piece (the list's order) or by tag. The
    // top piece's rows are taken for as long as they go before every other
    // piece's first.
    std::vector<Keyed> heads;
    std::vector<std::uint32_t> next(pieces);  // the next of each piece's places in `order`
    const auto rowAt = [&](std::size_t piece) {
        return static_cast<std::uint32_t>(beginOf(piece) + order[next[piece]]);
    };
    const auto headOf = [&](std::size_t piece) {
        const ListRow& row = rows[rowAt(piece)];
        return Keyed{bitsOf(row), static_cast<std::uint32_t>(piece),
                     tiesByTag ? row.recordIndex : static_cast<std::int32_t>(piece)};
    };
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        next[piece] = static_cast<std::uint32_t>(beginOf(piece));
        heads.push_back(headOf(piece));
    }
    const auto goesAfter = [&goesBefore](const Keyed& x, const Keyed& y) {
        return goesBefore(y, x);
    };
    std::make_heap(heads.begin(), heads.end(), goesAfter);
    // Moves the top down to its place.
    const auto siftDown = [&] {
        const std::size_t size = heads.size();
        std::size_t at = 0;
        for (;;) {
            std::size_t child = 2 * at + 1;
            if (child >= size) break;
            if (child + 1 < size && goesBefore(heads[child + 1], heads[child])) ++child;
            if (!goesBefore(heads[child], heads[at])) break;
            std::swap(heads[child], heads[at]);
            at = child;
        }
    };
    for (std::size_t place = 0; place < count;) {
        const std::size_t piece = heads.front().row;
        const std::size_t end = beginOf(piece + 1);
        // The first of the other pieces' rows.
        const Keyed* second = heads.size() > 1 ? &heads[1] : nullptr;
        if (heads.size() > 2 && goesBefore(heads[2], heads[1])) second = &heads[2];
        source[place++] = rowAt(piece);
        ++next[piece];
        for (;;) {
            if (next[piece] == end) {
                heads.front() = heads.back();
                heads.pop_back();
                siftDown();
                break;
            }
            const Keyed head = headOf(piece);
            if (second == nullptr || goesBefore(head, *second)) {
                source[place++] = rowAt(piece);
                ++next[piece];
                continue;
            }
            heads.front() = head;
            siftDown();
            break;
        }
    }
    std::vector<std::uint16_t>().swap(order);
    PutRowsInPlace(rows, source);
}

// Past this many rows off the run the whole list is sorted instead: taking
// rows aside pays only for a list nearly in order, as after a load, and
// counting them in a list in no order (a header tap) would cost as much as
// sorting it.
constexpr std::size_t MostRowsOffTheRun(std::size_t count) {
    return count / 8 + 16;
}

// Merges `aside` (in order) into rows[..run) (in order) from the back: rows
// has room for both, from run on. `goesAfter(p, a)` says whether row p of the
// list goes after `a`: false up to some p, true from there on. Each aside row,
// from the last, goes after the rows that go before it, and the rows after it
// move up as one block, found by walking down in memory order (they are about
// to be moved anyway) a stride at a time, then row by row.
template <typename Entry, typename GoesAfter, typename RowOf>
void MergeFromTheBack(ListRows& rows, std::size_t run, const std::vector<Entry>& aside,
                      const GoesAfter& goesAfter, const RowOf& rowOf) {
    constexpr std::size_t kStride = 16;
    const auto at = [&rows](std::size_t i) {
        return rows.begin() + static_cast<std::ptrdiff_t>(i);
    };
    std::size_t to = run + aside.size();
    for (std::size_t next = aside.size(); next > 0; --next) {
        const Entry& a = aside[next - 1];
        std::size_t high = run;
        while (high >= kStride && goesAfter(high - kStride, a)) high -= kStride;
        while (high > 0 && goesAfter(high - 1, a)) --high;
        std::move_backward(at(high), at(run), at(to));
        to -= run - high;
        run = high;
        rows[--to] = rowOf(a);
    }
}

// Marks in `offRun` the rows to take aside so that the others rise under
// `before` in list order; returns how many, or, as soon as that is more than
// MostRowsOffTheRun, some number above it. A row below the run goes aside,
// unless the row after it is below the run too: then the run's last rows rose
// too high (an odometer in miles among kilometres) and are taken aside
// instead, when a few of them suffice. Which rows go aside changes only the
// cost of the sort, never its order.
template <typename KeyOfRow, typename Before>
std::size_t MarkRowsOffTheRun(const ListRows& rows, const KeyOfRow& keyOfRow, int column, int sign,
                              const Before& before, std::vector<std::uint8_t>& offRun) {
    // At most this many of the run's last rows are taken aside for one row,
    // found among at most kMaxLook rows back.
    constexpr std::size_t kDepth = 16, kMaxLook = 64;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t count = rows.size();
    offRun.assign(count, 0);
    const auto keyOf = [&](std::size_t i) { return keyOfRow(rows[i]); };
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
    const int result = CompareNumericKeys(NumericSortKey(view, view.rows[a], column),
                                          NumericSortKey(view, view.rows[b], column));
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
    const auto keyOf = [&view, column](const ListRow& row) {
        return NumericSortKey(view, row, column);
    };
    std::vector<std::uint8_t> offRun;
    const std::size_t breaking = MarkRowsOffTheRun(rows, keyOf, column, sign, before, offRun);
    if (breaking == 0) return;
    if (breaking > MostRowsOffTheRun(count)) {
        std::vector<std::uint8_t>().swap(offRun);
        SortAllRows(rows, keyOf, sign < 0);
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
            aside.push_back({keyOf(rows[i]), static_cast<std::uint32_t>(kept),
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

    // Merged into the room the rows taken aside left. Of a run row and an
    // aside row with equal keys, the one that came first in the list goes
    // first: the run row at position p came before the aside row exactly when
    // p < runBefore.
    const auto goesAfter = [&](std::size_t p, const Aside& a) {
        // The odometer's rounding keeps the order of the odometers: when they
        // differ in the direction the positions already settle, no key is read.
        if (column == 1) {
            const double odometer = rows[p].odometer, asideOdometer = asideRows[a.row].odometer;
            if (p >= a.runBefore &&
                (sign > 0 ? odometer > asideOdometer : odometer < asideOdometer))
                return true;
            if (p < a.runBefore && (sign > 0 ? odometer < asideOdometer : odometer > asideOdometer))
                return false;
        }
        const double rowKey = keyOf(rows[p]);
        return before(a.key, rowKey) || (!before(rowKey, a.key) && p >= a.runBefore);
    };
    MergeFromTheBack(rows, kept, aside, goesAfter,
                     [&asideRows](const Aside& a) { return asideRows[a.row]; });
}

namespace {

// Whether x goes before y: by key, then by tag (which is the file order).
template <typename Entry>
bool GoesBefore(const Entry& x, const Entry& y) {
    const int c = CompareNumericKeys(x.key, y.key);
    return c < 0 || (c == 0 && x.tag < y.tag);
}

// The heap's order: the entry that goes first on top.
template <typename Entry>
bool GoesAfter(const Entry& x, const Entry& y) {
    return GoesBefore(y, x);
}

}  // namespace

LoadSort::LoadSort(std::size_t expectedRows)
    : waitingFloor_(std::numeric_limits<double>::infinity()),
      mostAside_(MostRowsOffTheRun(expectedRows)) {}

bool LoadSort::AnyWaiting() const {
    return inOrderNext_ < inOrder_.size() || !outOfOrder_.empty();
}

const LoadSort::Aside& LoadSort::FirstWaiting() const {
    if (outOfOrder_.empty()) return inOrder_[inOrderNext_];
    if (inOrderNext_ == inOrder_.size()) return outOfOrder_.front();
    const Aside& a = inOrder_[inOrderNext_];
    const Aside& b = outOfOrder_.front();
    return GoesBefore(b, a) ? b : a;
}

void LoadSort::DropFirstWaiting() {
    if (!outOfOrder_.empty() && &FirstWaiting() == &outOfOrder_.front()) {
        std::pop_heap(outOfOrder_.begin(), outOfOrder_.end(), GoesAfter<Aside>);
        outOfOrder_.pop_back();
    } else if (++inOrderNext_ == inOrder_.size()) {
        inOrder_.clear();
        inOrderNext_ = 0;
    }
}

void LoadSort::UpdateFloor() {
    // Below the floor an odometer's key is surely below the first waiting
    // row's: a key is the odometer rounded to a tenth, so it lies within 0.05
    // (and a rounding of the double) of the odometer.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (!AnyWaiting()) {
        waitingFloor_ = kInfinity;
        return;
    }
    const double key = FirstWaiting().key;
    waitingFloor_ = std::isfinite(key) ? key - (0.1 + std::fabs(key) * 0x1p-40)
                    : key < 0          ? -kInfinity
                                       : kInfinity;  // +inf and NaN: only a key read decides
}

void LoadSort::Wait(const ListRow& row) {
    const Aside entry{OdometerKey(row), row.recordIndex, static_cast<std::uint32_t>(kept_.size())};
    kept_.push_back(row);
    if (inOrderNext_ == inOrder_.size() || !GoesBefore(entry, inOrder_.back())) {
        inOrder_.push_back(entry);
    } else {
        outOfOrder_.push_back(entry);
        std::push_heap(outOfOrder_.begin(), outOfOrder_.end(), GoesAfter<Aside>);
    }
}

void LoadSort::Settle(ListRows& rows) {
    // rows[past] is the first row past the last kDepth: every row before it
    // goes before every row waiting (or the row would have gone in before
    // it), and the rows from it on are in order, so the waiting rows that go
    // before it go in just before it, up to kDepth at a time.
    for (;;) {
        const std::size_t size = rows.size();
        const std::size_t past = size - kDepth;
        const Aside frontier{OdometerKey(rows[past]), rows[past].recordIndex, 0};
        std::array<std::uint32_t, kDepth> due;
        std::size_t count = 0;
        while (count < due.size() && AnyWaiting() && GoesBefore(FirstWaiting(), frontier)) {
            due[count++] = FirstWaiting().slot;
            DropFirstWaiting();
        }
        if (count == 0) break;
        rows.resize(size + count);
        std::move_backward(rows.begin() + static_cast<std::ptrdiff_t>(past),
                           rows.begin() + static_cast<std::ptrdiff_t>(size), rows.end());
        for (std::size_t k = 0; k < count; ++k) rows[past + k] = kept_[due[k]];
        if (count < due.size()) break;
    }
    UpdateFloor();
}

void LoadSort::PlaceBelow(ListRows& rows, const ListRow& row) {
    // Either this row reads low, or the list's last rows read high. When a
    // few of the last rows are all that is above it, they wait; otherwise
    // this row is merged in at the end. A NaN is in the list only as the
    // first row, which the next one makes wait.
    const double odometer = row.odometer;
    std::size_t back = rows.size();
    if (!std::isnan(odometer)) {
        const std::size_t lowest = back > kDepth ? back - kDepth : 0;
        while (back > lowest && !(rows[back - 1].odometer <= odometer)) --back;
    }
    if (back < rows.size() && (back == 0 || rows[back - 1].odometer <= odometer)) {
        for (std::size_t k = back; k < rows.size(); ++k) Wait(rows[k]);
        rows.resize(back);
        rows.push_back(row);
        UpdateFloor();
    } else {
        late_.push_back(
            {OdometerKey(row), row.recordIndex, static_cast<std::uint32_t>(kept_.size())});
        kept_.push_back(row);
    }
    // Not a log in odometer order with a few exceptions (one kept newest
    // first, say): the rest is added as it comes, and Finish sorts it all.
    if (kept_.size() > mostAside_) gaveUp_ = true;
}

void LoadSort::Finish(ListRows& rows) {
    // The rows still waiting go among the list's last rows or after them:
    // merged in at the end with the late ones.
    std::vector<Aside> late;
    late.swap(late_);
    for (std::size_t i = inOrderNext_; i < inOrder_.size(); ++i) late.push_back(inOrder_[i]);
    late.insert(late.end(), outOfOrder_.begin(), outOfOrder_.end());
    const ListRows kept = std::move(kept_);
    const bool gaveUp = gaveUp_;
    *this = LoadSort(0);
    if (late.empty()) return;

    if (gaveUp) {
        for (const Aside& a : late) rows.push_back(kept[a.slot]);
        // Rows are no longer in file order: ties go by tag, which is the file order.
        SortAllRows(rows, OdometerKey, false, true);
        return;
    }

    // The list and the late rows are each in the order (key, tag), which is
    // the order of a stable sort of the list in file order; so is their merge.
    if (!std::is_sorted(late.begin(), late.end(), GoesBefore<Aside>))
        std::sort(late.begin(), late.end(), GoesBefore<Aside>);

    const std::size_t run = rows.size();
    rows.resize(run + late.size());
    const auto goesAfter = [&](std::size_t p, const Aside& a) {
        const ListRow& row = rows[p];
        const bool later = row.recordIndex > a.tag;
        // Odometers that differ in the direction the tags already settle
        // decide without a key being read.
        const double lateOdometer = kept[a.slot].odometer;
        if (later && row.odometer > lateOdometer) return true;
        if (!later && row.odometer < lateOdometer) return false;
        const int c = CompareNumericKeys(a.key, OdometerKey(row));
        return c < 0 || (c == 0 && later);
    };
    MergeFromTheBack(rows, run, late, goesAfter, [&kept](const Aside& a) { return kept[a.slot]; });
}

}  // namespace fillora
