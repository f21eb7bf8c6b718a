// SPDX-License-Identifier: GPL-3.0-or-later
//
// The order of the list's rows, as a tap on a column header or the sort after
// every load gives it. A sort key is ±(column + 1): 2 is the odometer
// ascending, -1 the date descending. Columns 1 to 4 compare the number that
// leads each cell's text ("----" and empty cells count as 0, so "----" equals
// "0.0"). The date column sorts by the calendar date, oldest first, whatever
// the short date format looks like ("1.12.2004" before "1.3.2005"); a date
// that cannot be shown (an empty cell) sorts before every real one. Rows that
// compare equal keep their order, so sorting is repeatable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "viewmodel/log_view.h"

namespace fillora {

// The number a cell text leads with, as the sort reads it: exactly
// strtod(FormatFixed(value, decimals)), computed without formatting when the
// value is not close to a rounding boundary.
double FixedTextValue(double value, int decimals);

// The number the sort reads from a cell of columns 1 to 4 (0 for "----" and
// empty cells; NaN for "nan"); for column 0 the date's day number, or minus
// infinity for a date that does not exist.
double NumericSortKey(const LogView& view, const ListRow& row, int column);

// Orders two numeric keys: -1, 0 or 1; NaN sorts after every number.
int CompareNumericKeys(double a, double b);

// Compares rows a and b of the list (positions in view.rows) under `key`:
// -1, 0 or 1, negated for a negative key; 0 for a key that names no column.
int CompareListRows(const LogView& view, std::size_t a, std::size_t b, int key);

// Sorts view.rows under `key`, computing each row's sort key once; rows that
// compare equal keep their order. A key naming no column leaves the order.
void SortListRows(LogView& view, int key);

// The key of the sort after every load: column 1 (odometer) ascending.
inline constexpr int kLoadSortKey = 2;

// The sort after a load, done while the load adds its rows, for a log kept
// mostly in odometer order. The list is built in its final order as the rows
// come: a row that comes too early (an odometer in miles among kilometres,
// which reads high) waits aside and goes in once the list has grown past it;
// a row that comes too late (one that reads low) is merged in at the end. The
// list ends in exactly the order SortListRows(view, kLoadSortKey) gives the
// same rows in file order. For rows added in file order, row i with
// recordIndex i; a log in no such order is sorted as a whole at the end.
//
//     LoadSort sort(expectedRows);
//     for each row: if (!sort.Places(rows, row)) rows.push_back(row);
//     sort.Finish(rows);
//
// (AddFillUps asks GoesBelow with the odometer first, so that a row that goes
// at the end is built right there.)
class LoadSort {
public:
    // `expectedRows`: how many rows the load adds at most.
    explicit LoadSort(std::size_t expectedRows);

    // False when `row` goes at the end of `rows` (the caller appends it);
    // true when this placed it. The odometer's text rounds a rising number
    // to a rising one, so in the common case the odometers alone decide.
    bool Places(ListRows& rows, const ListRow& row) {
        if (!GoesBelow(rows, row.odometer)) return false;
        PlaceBelow(rows, row);
        return true;
    }

    // Places in two halves, for a row not built yet whose odometer is
    // `odometer`: false when it goes at the end of `rows` (the caller builds it
    // there); true when it must be handed to PlaceBelow.
    bool GoesBelow(ListRows& rows, double odometer) {
        if (gaveUp_) return false;
        const std::size_t size = rows.size();
        if (size != 0 && !(rows[size - 1].odometer <= odometer)) return true;
        if (size >= kDepth && !(rows[size - kDepth].odometer < waitingFloor_)) Settle(rows);
        return false;
    }
    void PlaceBelow(ListRows& rows, const ListRow& row);

    // Puts every row still aside in its place.
    void Finish(ListRows& rows);

private:
    // Rows among the list's last kDepth may be taken out again to wait; a row
    // that waits goes in just before the first row of the list past them
    // that goes after it.
    static constexpr std::size_t kDepth = 8;

    // A row aside: its sort key, its tag, where it is kept.
    struct Aside {
        double key;
        std::int32_t tag;
        std::uint32_t slot;  // in kept_
    };
    void Settle(ListRows& rows);
    void Wait(const ListRow& row);
    bool AnyWaiting() const;
    const Aside& FirstWaiting() const;
    void DropFirstWaiting();
    void UpdateFloor();

    ListRows kept_;               // every row ever taken aside
    std::vector<Aside> inOrder_;  // waiting, in the order they came, from inOrderNext_ on
    std::size_t inOrderNext_ = 0;
    std::vector<Aside> outOfOrder_;  // waiting, came out of order: a heap, the first on top
    std::vector<Aside> late_;        // to be merged in at the end
    double waitingFloor_;            // an odometer below it goes before every row waiting
    std::size_t mostAside_;
    bool gaveUp_ = false;  // too many rows out of order: the whole list is sorted at the end
};

}  // namespace fillora
