// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen as data: what the list, the summary panel and the graph show
// after (or during) the reading of a log, kept as numbers and turned into the
// screen's texts on demand. The GUI, the CSV export and fillora-cli all read a
// log through LoadLogIntoView (viewmodel/load_log.h) and show these texts.
//
// Texts (all UTF-8):
//   CellText(view, row, column)   the five cells of a list row:
//     0 date in the view's short date format ("" when it cannot be formatted),
//     1 odometer "%.01f", 2 trip "%.01f" or "----", 3 fuel "%.02f",
//     4 economy "%.02f" at a full fill-up with an economy, "----" at a partial
//       fill-up, "" otherwise.
//   rows[i].recordIndex           the row's tag: the record's index in the log.
//   PanelText(view, control)      1025 caption, 1027 average economy,
//     1028/1030 economy unit, 1029 best economy, 1031/1032 consumptions
//     with their unit, 1037 average days between fill-ups, 1039 "Next -- date".
//   ColumnTitle(view, column)     the list's column headers.
//   view.history                  the economy history behind the graph.
// Numbers are formatted independently of the C locale, so "12.50" stays
// "12.50" in a program whose locale writes decimal commas.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logdata/fill_up_record.h"
#include "stats/day_number.h"
#include "stats/economy_accumulator.h"
#include "stats/economy_history.h"
#include "viewmodel/row_allocator.h"

namespace fillora {

// Short date text of a calendar date, "" when the date cannot be formatted.
// The GUI passes the system locale's (FormatLocaleShortDate); an empty
// formatter means ISO "YYYY-MM-DD".
using DateFormatter = std::function<std::string(int year, int month, int day)>;

enum class TripText : std::uint8_t { Dashes, Value };
enum class EconomyText : std::uint8_t { Empty, Dashes, Value };

// One list row: 32 bytes, a million of them in 32 MB. The odometer and the
// fuel are kept exactly (RowShowsRecord compares them with the log); the trip
// and the economy are kept as the number their text shows, in tenths and
// hundredths, or as a code for a text that is no such number (dashes, empty,
// "nan", "inf", "-0.0", or a number too long, which LogView::wideCells holds).
// Read and set them with RowTrip/RowEconomy and SetRowTrip/SetRowEconomy; the
// texts are made by CellText.
struct ListRow {
    double odometer = 0.0;  // display units
    double fuel = 0.0;
    std::int32_t recordIndex = 0;
    std::uint16_t year = 0;  // the record's date, as stored
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::int32_t tripTenths = 0;         // or a cell code
    std::int32_t economyHundredths = 0;  // or a cell code
};
static_assert(sizeof(ListRow) == 32);

// The codes of a trip or economy cell that holds no number of its own. A
// cell at or above kLeastCellUnits holds its text's number.
enum CellCode : std::int32_t {
    kCellDashes = INT32_MIN,
    kCellEmpty,
    kCellEmptyMissed,  // empty: fill-ups were missed before this one
    kCellNaN,
    kCellMinusNaN,
    kCellInfinity,
    kCellMinusInfinity,
    kCellMinusZero,  // a negative number that shows as zero ("-0.0")
    kCellWide,       // in LogView::wideCells
};
inline constexpr std::int32_t kLeastCellUnits = INT32_MIN + 16;

// A trip or economy whose text's number does not fit a row (a typo's
// 1e12 km): kept aside by the record's index and column.
struct WideCell {
    std::int32_t recordIndex;
    std::int32_t column;
    double value;
};

// The list's rows, in memory suited to a million of them.
using ListRows = std::vector<ListRow, RowAllocator<ListRow>>;

// Controls of the summary panel.
inline constexpr int kPanelCaption = 1025;
inline constexpr int kPanelAverageEconomy = 1027;
inline constexpr int kPanelAverageUnit = 1028;
inline constexpr int kPanelBestEconomy = 1029;
inline constexpr int kPanelBestUnit = 1030;
inline constexpr int kPanelAverageConsumption = 1031;
inline constexpr int kPanelBestConsumption = 1032;
inline constexpr int kPanelAverageDays = 1037;
inline constexpr int kPanelNextDate = 1039;
inline constexpr int kPanelControls[] = {
    kPanelCaption,         kPanelAverageEconomy, kPanelAverageUnit,
    kPanelBestEconomy,     kPanelBestUnit,       kPanelAverageConsumption,
    kPanelBestConsumption, kPanelAverageDays,    kPanelNextDate};

// What the panel shows besides the figures, which are the accumulator's.
struct SummaryPanel {
    std::string caption = "mileage";        // 1025
    std::optional<std::int32_t> labelUnit;  // 1028/1030; "(unit)" until first set
    bool placeholdersSet = false;           // 1039 reads "(next)" until the first reset
    bool figuresShown = false;              // 1027/1029/1031/1032 follow the accumulator
};

struct LogView {
    DateFormatter formatDate;                       // short dates; empty = ISO
    std::int32_t unit = 0;                          // Unit the rows and figures are in
    std::optional<std::int32_t> economyHeaderUnit;  // column 4 reads "Mileage" until a log is read
    ListRows rows;                                  // in the list's current order
    std::vector<WideCell> wideCells;                // by record index, then column
    EconomyFigures accumulator;                     // the running figures, day figures included
    EconomyHistory history;
    SummaryPanel panel;
};

// The texts of "%.01f" (decimals 1) and "%.02f" (decimals 2), whatever the
// C locale: "nan", "inf" and 300-digit numbers included.
std::string FormatFixed(double value, int decimals);

// A date in the view's short date format.
std::string FormatViewDate(const LogView& view, int year, int month, int day);

// The text of a list cell, column 0 to 4; "" for any other column.
std::string CellText(const LogView& view, const ListRow& row, int column);
// The same text appended to `to`, with no string of its own on the way.
void AppendCellText(std::string& to, const LogView& view, const ListRow& row, int column);
// Writes the text of a number cell, column 1 to 4 (at most kFixedTextRoom
// bytes; nothing for any other column), and returns the end.
char* WriteNumberCell(char* out, const LogView& view, const ListRow& row, int column);
std::string CellText(const LogView& view, std::size_t row, int column);

// What the trip cell (column 2) and the economy cell (column 4) show. The
// values are numbers whose fixed text (1 and 2 decimals) is the cell's, and
// only meaningful where the cell shows a value. Defined below.
TripText RowTripText(const ListRow& row);
EconomyText RowEconomyText(const ListRow& row);
// The record is flagged "fill-ups were missed before this one": its economy
// cell is empty for that reason (the list says so in the cell's tooltip).
bool RowMissed(const ListRow& row);
double RowTrip(const LogView& view, const ListRow& row);
double RowEconomy(const LogView& view, const ListRow& row);
// Sets the cells from the numbers behind them (any double, shown exactly as
// the text of that double), once the row has its record index. `missed` goes
// with an empty economy only.
void SetRowTrip(LogView& view, ListRow& row, TripText text, double trip);
void SetRowEconomy(LogView& view, ListRow& row, EconomyText text, double economy,
                   bool missed = false);

// The text of a summary panel control (kPanelControls); "" for any other number.
std::string PanelText(const LogView& view, int control);

// Whether `row` shows `stored`: the record's date, and its odometer and fuel
// in the view's display units exactly as the row holds them (NaN included).
// The screen checks this before an edit or a deletion acts on the record at
// the row's tag, so a log changed on disk since it was read is caught.
bool RowShowsRecord(const LogView& view, const ListRow& row, FillUpRecord stored);

// The header of a list column ("날짜", "총주행", "주행", "주유량", then
// "Mileage" until a log has been read and "km/L" or "mpg" after).
std::string ColumnTitle(const LogView& view, int column);
inline constexpr int kListColumns = 5;

class LoadSort;

// Adds one record (as stored in the log; converted here to the view's unit):
// Accumulate's step for it (stats/economy_accumulator.h) becomes its list row,
// appended with tag = its index, and the panel shows the figures. Returns 1.
int AddFillUp(LogView& view, FillUpRecord record);

// AddFillUp for each of `records` in turn, exactly, for a load's blocks of
// records: the running figures stay out of memory between the records. With
// `sort`, each row goes to the list through it (the sort that goes along with
// a load, viewmodel/list_sort.h).
void AddFillUps(LogView& view, std::span<const FillUpRecord> records, LoadSort* sort = nullptr);

// AddFillUps without the list rows: the panel figures and the history alone,
// for a summary of a log that keeps no row in memory.
void AddFillUpFigures(LogView& view, std::span<const FillUpRecord> records);

// AddFillUps and AddFillUpFigures of records as the log stores them (24 bytes
// each, LogReader::NextStored), decoded on the way: a load makes no copy of
// its records.
void AddStoredFillUps(LogView& view, std::span<const std::uint8_t> stored, LoadSort* sort);
void AddStoredFillUpFigures(LogView& view, std::span<const std::uint8_t> stored);

// Steps of a load, in the order LoadLogIntoView runs them.
// 1028/1030 name the economy unit of `unit` ("km/L" for 0, else "mpg").
void SetUnitLabels(LogView& view, std::int32_t unit);
// Caption "mileage", the placeholders "0.00", "0.00", "---/100", "---/100",
// "0.0", "------", and an empty economy history.
void ResetSummaryPanel(LogView& view);
// Once the log is open: accumulator reset, no rows, column 4 header for `unit`,
// and `unit` becomes the one the next records are converted to.
void ResetLogView(LogView& view, std::int32_t unit);

namespace detail {

// The number of tenths (decimals 1) or hundredths (decimals 2) that the
// fixed text of `value` shows, or the cell code of a text that is no such
// number. Out of line: near a rounding tie, and for the rest.
std::int32_t CellUnitsFromText(double value, int decimals);
void KeepWideCell(LogView& view, std::int32_t recordIndex, std::int32_t column, double value);
double WideCellValue(const LogView& view, std::int32_t recordIndex, std::int32_t column);
double CellValue(const LogView& view, const ListRow& row, std::int32_t units, int column);

// The whole number of units (value × scale, scale a power of ten) that the
// fixed text of `value` shows, where |value × scale| is below `limit` (at
// most 2^50) and not near a rounding tie; false otherwise (NaN included).
// Below 2^50 the scaled value is within a few units of its last place of the
// exact one; away from a half it rounds the way the text does.
inline bool FixedTextUnits(double value, double scale, double limit, double* units) {
    const double scaled = value * scale;
    if (!(std::fabs(scaled) < limit)) return false;
    const double below = std::floor(scaled);
    const double fraction = scaled - below;
    const double margin = std::fabs(scaled) * 0x1p-50 + 0x1p-60;
    if (!(std::fabs(fraction - 0.5) > margin)) return false;
    // Picked, not branched on: which side of a half a cell falls is anyone's guess.
    *units = Pick(fraction < 0.5, below, below + 1.0);
    return true;
}

inline std::int32_t CellUnits(double value, int decimals) {
    double units;
    if (!FixedTextUnits(value, decimals == 1 ? 10.0 : 100.0, 0x1p30, &units))
        return CellUnitsFromText(value, decimals);
    if (units == 0.0 && std::signbit(value)) return kCellMinusZero;
    return static_cast<std::int32_t>(units);
}

}  // namespace detail

inline TripText RowTripText(const ListRow& row) {
    return row.tripTenths == kCellDashes ? TripText::Dashes : TripText::Value;
}

inline EconomyText RowEconomyText(const ListRow& row) {
    switch (row.economyHundredths) {
        case kCellDashes:
            return EconomyText::Dashes;
        case kCellEmpty:
        case kCellEmptyMissed:
            return EconomyText::Empty;
        default:
            return EconomyText::Value;
    }
}

inline bool RowMissed(const ListRow& row) {
    return row.economyHundredths == kCellEmptyMissed;
}

inline double RowTrip(const LogView& view, const ListRow& row) {
    return row.tripTenths >= kLeastCellUnits ? row.tripTenths / 10.0
                                             : detail::CellValue(view, row, row.tripTenths, 2);
}

inline double RowEconomy(const LogView& view, const ListRow& row) {
    return row.economyHundredths >= kLeastCellUnits
               ? row.economyHundredths / 100.0
               : detail::CellValue(view, row, row.economyHundredths, 4);
}

inline void SetRowTrip(LogView& view, ListRow& row, TripText text, double trip) {
    row.tripTenths = text == TripText::Dashes ? kCellDashes : detail::CellUnits(trip, 1);
    if (row.tripTenths == kCellWide) detail::KeepWideCell(view, row.recordIndex, 2, trip);
}

inline void SetRowEconomy(LogView& view, ListRow& row, EconomyText text, double economy,
                          bool missed) {
    // Every code worked out and one picked, with no branch on the text: a
    // load's partial fill-ups (dashes) come among full ones (values) at
    // random. The value's units are only worked out for a value.
    const std::int32_t empty = missed ? kCellEmptyMissed : kCellEmpty;
    const std::int32_t units =
        detail::CellUnits(detail::Pick(text == EconomyText::Value, economy, 0.0), 2);
    row.economyHundredths = text == EconomyText::Value    ? units
                            : text == EconomyText::Dashes ? kCellDashes
                                                          : empty;
    if (row.economyHundredths == kCellWide) detail::KeepWideCell(view, row.recordIndex, 4, economy);
}

}  // namespace fillora
