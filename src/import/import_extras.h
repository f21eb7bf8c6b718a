// SPDX-License-Identifier: GPL-3.0-or-later
// What a row of an export says beside the fill-up (total, price per unit,
// currency, fuel, station, note), kept as the log's extras. Internal to
// src/import.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace fillora::import_detail
