// SPDX-License-Identifier: GPL-3.0-or-later
//
// The order of the list's rows under the column of what each fill-up cost.
// Amounts of different currencies are never compared as numbers: the rows
// are grouped by currency code (A to Z, an amount without a currency before
// every code), and within a currency ordered by the amount. Rows without a
// total come last in either direction, so a tap on the header shows the
// priced fill-ups first. Rows that compare equal keep their order.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "viewmodel/log_view.h"

namespace fillora {

// What the sort reads from one fill-up's total.
// Also enough to write the total's text again (TotalText) whenever its
// currency is written as a code of up to three bytes and its decimals fit.
struct TotalSortKey {
    bool present = false;         // the fill-up has a total
    std::array<char, 3> code{};   // its currency code, zeros for none
    std::uint8_t codeLength = 0;  // the bytes of `code` in use
    std::uint8_t decimals = 0;    // the currency's minor unit, as the amount has it
    std::int64_t minorUnits = 0;  // the amount in the currency's minor units

    static TotalSortKey Of(std::string_view currency, std::int64_t minorUnits);
    // Of, also keeping the decimals for the text.
    static TotalSortKey Of(std::string_view currency, std::int64_t minorUnits,
                           std::int32_t decimals);
    // Whether TotalText gives back the text of a total of `currency` and `decimals`.
    static bool Writes(std::string_view currency, std::int32_t decimals);
};

// A total's text as the list shows it: the amount with its currency's
// decimals, then a space and the code ("61.50 EUR"); "" without a total.
std::string TotalText(const TotalSortKey& key);

// Sorts `rows` by the keys of their records (`keys` by record index; a
// record past its end has no total), descending with `descending` (the
// currencies Z to A, the larger amounts first), rows without a total last.
void SortRowsByTotal(ListRows& rows, std::span<const TotalSortKey> keys, bool descending);

}  // namespace fillora
