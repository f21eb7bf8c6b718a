// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/log_view.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "logdata/units.h"
#include "stats/day_number.h"
#include "viewmodel/fixed_text.h"

namespace fillora {

// Turns the numbers a LogView holds into the screen's texts on demand, and keeps aside the trip
// and economy values that do not fit a row. A trip or economy cell at or above kLeastCellUnits is
// written straight from its integer; a code below that goes through CellValue, which looks in
// wideCells for kCellWide. Panel texts come from the accumulator, with the flags in SummaryPanel
// and daysSet choosing between figure and placeholder. Wide cells are found by record index, not
// by list position, so sorting the rows leaves them valid.
std::string FormatFixed(double value, int decimals) {
    char text[kFixedTextRoom];
    return std::string(text, WriteFixed(text, value, decimals));
}

std::string FormatViewDate(const LogView& view, int year, int month, int day) {
    return view.formatDate ? view.formatDate(year, month, day)
                           : FormatIsoCalendarDate(year, month, day);
}

namespace detail {

// Formats the value and reads the digits back without the point, so the integer agrees with the
// text by construction: "12.3" gives 123 tenths.
std::int32_t CellUnitsFromText(double value, int decimals) {
    // NaN compares false with everything, so its sign has to come from signbit.
    if (std::isnan(value)) return std::signbit(value) ? kCellMinusNaN : kCellNaN;
    if (std::isinf(value)) return value < 0 ? kCellMinusInfinity : kCellInfinity;
    // Near a rounding tie, or a long number: the text itself decides.
    char text[kFixedTextRoom];
    const char* const end = WriteFixed(text, value, decimals);
    const char* at = text;
    const bool negative = *at == '-';
    if (negative) ++at;
    std::int64_t units = 0;
    // Leaving the loop past this bound keeps a text of hundreds of digits from overflowing: units
    // is at most 2^40 before each multiplication by ten, far inside 64 bits.
    constexpr std::int64_t kMost = std::int64_t{1} << 40;
    for (; at != end; ++at) {
        if (*at == '.') continue;
        units = units * 10 + (*at - '0');
        if (units > kMost) return kCellWide;
    }
    if (negative) {
        // An integer zero cannot carry the sign: -0.04 with one decimal reads "-0.0", which needs
        // its own code.
        if (units == 0) return kCellMinusZero;
        units = -units;
    }
    // Numbers below kLeastCellUnits would be mistaken for cell codes, so they go wide just like
    // those above INT32_MAX.
    return units < kLeastCellUnits || units > INT32_MAX ? kCellWide
                                                        : static_cast<std::int32_t>(units);
}

namespace {

// Orders by record index, then column. Insertion and lookup both search by this order, so
// wideCells must stay sorted by it.
bool WideBefore(const WideCell& cell, std::pair<std::int32_t, std::int32_t> key) {
    return cell.recordIndex != key.first ? cell.recordIndex < key.first : cell.column < key.second;
}

}  // namespace

void KeepWideCell(LogView& view, std::int32_t recordIndex, std::int32_t column, double value) {
    std::vector<WideCell>& cells = view.wideCells;
    // A load keeps them in record order: the place is mostly the end.
    const auto key = std::pair{recordIndex, column};
    // A key equal to the last cell's is not before it, so it takes the binary search, which finds
    // the existing entry to overwrite.
    auto at = !cells.empty() && WideBefore(cells.back(), key)
                  ? cells.end()
                  : std::lower_bound(cells.begin(), cells.end(), key, WideBefore);
    if (at != cells.end() && at->recordIndex == recordIndex && at->column == column)
        at->value = value;
    else
        cells.insert(at, WideCell{recordIndex, column, value});
}

// Returns 0.0 when no cell is kept under this index and column.
double WideCellValue(const LogView& view, std::int32_t recordIndex, std::int32_t column) {
    const auto key = std::pair{recordIndex, column};
    const auto at = std::lower_bound(view.wideCells.begin(), view.wideCells.end(), key, WideBefore);
    return at != view.wideCells.end() && at->recordIndex == recordIndex && at->column == column
               ? at->value
               : 0.0;
}

// Takes a code, not a number: RowTrip and RowEconomy divide real units themselves and call this
// only below kLeastCellUnits. The row serves only to find a wide cell.
double CellValue(const LogView& view, const ListRow& row, std::int32_t units, int column) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    switch (units) {
        case kCellNaN:
            return nan;
        case kCellMinusNaN:
            return -nan;
        case kCellInfinity:
            return inf;
        case kCellMinusInfinity:
            return -inf;
        case kCellMinusZero:
            return -0.0;
        case kCellWide:
            return WideCellValue(view, row.recordIndex, column);
        default:
            return 0.0;  // dashes and empty cells
    }
}

}  // namespace detail

// Writes no terminator; the text's length is the returned end minus `out`, so an empty cell
// returns `out` unchanged.
char* WriteNumberCell(char* out, const LogView& view, const ListRow& row, int column) {
    static constexpr char kDashes[] = {'-', '-', '-', '-'};
    const auto dashes = [&] {
        for (const char ch : kDashes) *out++ = ch;
        return out;
    };
    switch (column) {
        case 1:
            return WriteFixed(out, row.odometer, 1);
        case 2:
            // A cell that holds its text's number is written from it.
            if (row.tripTenths >= kLeastCellUnits) return WriteUnits(out, row.tripTenths, 1);
            // Only codes get here. Those other than dashes are turned back into a double and
            // formatted, which gives texts such as "-0.0" or a number too long for the row.
            return RowTripText(row) == TripText::Value ? WriteFixed(out, RowTrip(view, row), 1)
                                                       : dashes();
        case 3:
            return WriteFixed(out, row.fuel, 2);
        case 4:
            // For example, 1250 hundredths are written as "12.50".
            if (row.economyHundredths >= kLeastCellUnits)
                return WriteUnits(out, row.economyHundredths, 2);
            switch (RowEconomyText(row)) {
                case EconomyText::Value:
                    return WriteFixed(out, RowEconomy(view, row), 2);
                case EconomyText::Dashes:
                    return dashes();
                case EconomyText::Empty:
                    return out;
            }
            return out;
        default:
            return out;
    }
}

void AppendCellText(std::string& to, const LogView& view, const ListRow& row, int column) {
    if (column == 0) {
        // A formatter is given the date unchecked and may answer with an empty text; the validity
        // check guards only the ISO form.
        if (view.formatDate) {
            to += view.formatDate(row.year, row.month, row.day);
        } else if (IsValidCalendarDate(row.year, row.month, row.day)) {
            char text[10];
            to.append(text, WriteIsoCalendarDate(text, row.year, row.month, row.day));
        }
        return;
    }
    char text[kFixedTextRoom];
    to.append(text, WriteNumberCell(text, view, row, column));
}

std::string CellText(const LogView& view, const ListRow& row, int column) {
    std::string text;
    AppendCellText(text, view, row, column);
    return text;
}

// `row` is a position in the list's current order, not a record index; a position past the end
// gives an empty text.
std::string CellText(const LogView& view, std::size_t row, int column) {
    return row < view.rows.size() ? CellText(view, view.rows[row], column) : std::string();
}

namespace {

std::string WithConsumptionUnit(double value, std::int32_t unit) {
    return FormatFixed(value, 2) + std::string(ConsumptionLabel(unit));
}

}  // namespace

std::string PanelText(const LogView& view, int control) {
    const SummaryPanel& panel = view.panel;
    const EconomyFigures& acc = view.accumulator;
    switch (control) {
        case kPanelCaption:
            return panel.caption;
        case kPanelAverageUnit:
        case kPanelBestUnit:
            return panel.labelUnit ? std::string(EconomyLabel(*panel.labelUnit)) : "(unit)";
        case kPanelAverageEconomy:
            return panel.figuresShown ? FormatFixed(AverageEconomy(acc), 2) : "0.00";
        case kPanelBestEconomy:
            return panel.figuresShown ? FormatFixed(acc.bestEconomy, 2) : "0.00";
        case kPanelAverageConsumption:
            return panel.figuresShown ? WithConsumptionUnit(AverageConsumption(acc), view.unit)
                                      : "---/100";
        case kPanelBestConsumption:
            return panel.figuresShown ? WithConsumptionUnit(acc.bestConsumption, view.unit)
                                      : "---/100";
        case kPanelAverageDays:
            // The day figures depend on daysSet, not on figuresShown, so they can be placeholders
            // while the economy figures show, or the reverse.
            return acc.daysSet ? FormatFixed(AverageDays(acc), 1) : "0.0";
        case kPanelNextDate: {
            if (!acc.daysSet) return panel.placeholdersSet ? "------" : "(next)";
            // A predicted date past the calendar's end cannot be formatted: the field is empty.
            const std::optional<CalendarDate> next = DateOfDayNumber(NextDayNumber(acc));
            if (!next) return {};
            const std::string date = FormatViewDate(view, next->year, next->month, next->day);
            // The prefix is left off when the formatter returns nothing, so the field stays blank
            // instead of reading "Next -- ".
            return date.empty() ? std::string() : "Next -- " + date;
        }
        default:
            return {};
    }
}

// `stored` is a copy because the conversion changes it in place. An exact match relies on
// view.unit still being the unit the rows were converted to.
bool RowShowsRecord(const LogView& view, const ListRow& row, FillUpRecord stored) {
    ConvertToDisplayUnits(stored, view.unit);
    // Comparing bits lets a NaN match the same NaN, which == would refuse; it also tells 0.0 from
    // -0.0.
    const auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    return row.year == stored.year && row.month == stored.month && row.day == stored.day &&
           same(row.odometer, stored.odometer) && same(row.fuel, stored.fuelAmount);
}

std::string ColumnTitle(const LogView& view, int column) {
    switch (column) {
        case 0:
            return "날짜";
        case 1:
            return "총주행";
        case 2:
            return "주행";
        case 3:
            return "주유량";
        case 4:
            return view.economyHeaderUnit ? std::string(EconomyLabel(*view.economyHeaderUnit))
                                          : "Mileage";
        default:
            return {};
    }
}

// Changes the panel's label only. A load calls this before opening the log, and if that fails the
// kept rows still need the old view.unit and column header.
void SetUnitLabels(LogView& view, std::int32_t unit) {
    view.panel.labelUnit = unit;
}

// Hides the economy figures without clearing them; ResetAccumulator does that later. The day
// figures must be reset here because PanelText shows them whatever figuresShown says.
void ResetSummaryPanel(LogView& view) {
    SummaryPanel& panel = view.panel;
    panel.caption = "mileage";
    panel.placeholdersSet = true;
    panel.figuresShown = false;
    ResetDayFigures(view.accumulator);
    HistoryReset(view.history);
}

// Rows and wide cells have to go together: the next log reuses the same record indices, and a
// leftover cell would sit under one of them.
void ResetLogView(LogView& view, std::int32_t unit) {
    ResetAccumulator(view.accumulator);
    view.rows.clear();
    view.wideCells.clear();
    view.unit = unit;
    view.economyHeaderUnit = unit;
}

}  // namespace fillora
