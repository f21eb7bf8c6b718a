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

#include "viewmodel/log_view.h"

namespace fillora {

// The number a cell text leads with, as the sort reads it: exactly
// strtod(FormatFixed(value, decimals)), computed without formatting when the
// value is not close to a rounding boundary.
double FixedTextValue(double value, int decimals);

// The number the sort reads from a cell of columns 1 to 4 (0 for "----" and
// empty cells; NaN for "nan"); for column 0 the date's day number, or minus
// infinity for a date that does not exist.
double NumericSortKey(const ListRow& row, int column);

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

}  // namespace fillora
