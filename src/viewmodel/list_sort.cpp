#include "viewmodel/list_sort.h"

#include "stats/day_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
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
        case 1: return FixedTextValue(row.odometer, 1);
        case 2: return row.tripText == TripText::Value ? FixedTextValue(row.trip, 1) : 0.0;
        case 3: return FixedTextValue(row.fuel, 2);
        case 4: return row.economyText == EconomyText::Value ? FixedTextValue(row.economy, 2) : 0.0;
        default: return 0.0;
    }
}

int CompareNumericKeys(double a, double b) {
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    if (nanA || nanB) return nanA == nanB ? 0 : nanA ? 1 : -1;
    return a < b ? -1 : a == b ? 0 : 1;
}

namespace {

int SortColumn(int key) { return key < 0 ? -key - 1 : key - 1; }

// Puts view.rows into `order` (order[i] = the old position of the row that
// goes to position i). Gathering into a new list lets the reads of a
// shuffled million-row list overlap, where following the permutation's
// cycles in place waits for each one in turn.
void ApplyOrder(LogView& view, const std::vector<std::uint32_t>& order) {
    ListRows sorted;
    sorted.reserve(order.size());
    for (std::uint32_t from : order) sorted.push_back(view.rows[from]);
    view.rows.swap(sorted);
}

}  // namespace

int CompareListRows(const LogView& view, std::size_t a, std::size_t b, int key) {
    const int column = SortColumn(key);
    if (column < 0 || column >= kListColumns || a >= view.rows.size() || b >= view.rows.size()) return 0;
    const int result =
        CompareNumericKeys(NumericSortKey(view.rows[a], column), NumericSortKey(view.rows[b], column));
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
            inOrder = !std::isnan(current) && (sign > 0 ? previous <= current : previous >= current);
        }
        if (inOrder) return;
    }

    struct Keyed {
        double key;
        std::uint32_t row;
    };
    std::vector<Keyed> keyed(count);
    for (std::size_t i = 0; i < count; ++i)
        keyed[i] = {NumericSortKey(view.rows[i], column), static_cast<std::uint32_t>(i)};
    const auto before = [sign](const Keyed& x, const Keyed& y) {
        return sign * CompareNumericKeys(x.key, y.key) < 0;
    };
    // A log comes in odometer order, so the sort after a load mostly finds
    // nothing to do.
    if (std::is_sorted(keyed.begin(), keyed.end(), before)) return;
    std::stable_sort(keyed.begin(), keyed.end(), before);
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = keyed[i].row;
    ApplyOrder(view, order);
}

}  // namespace fillora
