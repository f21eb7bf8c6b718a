// SPDX-License-Identifier: GPL-3.0-or-later
// What a row of an export says beside the fill-up (total, price per unit,
// currency, fuel, station, note), kept as the log's extras. Internal to
// src/import.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_rows.h"
#include "logdata/extras_file.h"

namespace fillora::import_detail {

// An amount as an export writes it ("$66.10", "66,10", "1.234,56" with
// `decimalComma`) in the notation extras keep ("66.10"); "" for none: empty,
// zero, negative or not a number.
std::string ExtrasAmount(std::string_view text, bool decimalComma);
// The same for an app that always writes decimals: its last '.' or ',' is the mark.
std::string ExtrasAmountWithDecimals(std::string_view text);

// Keeps `extras` for the fill-up of `line`: a currency that is no ISO 4217 code
// and a total with more decimals than its currency are dropped, line breaks in
// texts become spaces, and "entered" says the total where there is one, else
// the price per unit. Nothing is kept when nothing is left.
void KeepExtras(FileBuilder& builder, std::size_t vehicle, std::size_t line, FillUpExtras extras);

// The columns of a table that hold what goes to the extras; the station may be
// in several (a name, an address, a city), joined with ", ".
struct ExtrasColumns {
    std::optional<std::size_t> total, unitPrice, currency, fuel, note;
    std::vector<std::optional<std::size_t>> station;
    // Adds them to the columns a reader uses, so they are not called left out.
    void AddTo(std::vector<std::optional<std::size_t>>& used) const;
};
// KeepExtras of what those columns hold in `row` (amounts read with the
// file's decimal mark, --decimal-comma).
void KeepExtras(FileBuilder& builder, std::size_t vehicle, std::size_t line, const CsvTable& table,
                std::size_t row, const ExtrasColumns& columns);

}  // namespace fillora::import_detail
