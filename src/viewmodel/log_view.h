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

// One list row: 48 bytes; its texts are made by CellText.
struct ListRow {
    double odometer = 0.0;  // display units
    double trip = 0.0;      // shown when tripText is Value
    double fuel = 0.0;
    double economy = 0.0;  // shown when economyText is Value
    std::int32_t recordIndex = 0;
    std::uint16_t year = 0;  // the record's date, as stored
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    TripText tripText = TripText::Dashes;
    EconomyText economyText = EconomyText::Empty;
    // The record is flagged "fill-ups were missed before this one": its economy
    // cell is empty for that reason (the list says so in the cell's tooltip).
    bool missed = false;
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
char* WriteNumberCell(char* out, const ListRow& row, int column);
std::string CellText(const LogView& view, std::size_t row, int column);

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

}  // namespace fillora
