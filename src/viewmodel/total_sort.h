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
#include <string_view>

#include "viewmodel/log_view.h"

namespace fillora {

// What the sort reads from one fill-up's total.
struct TotalSortKey {
    bool present = false;         // the fill-up has a total
    std::array<char, 3> code{};   // its currency code, zeros for none
    std::int64_t minorUnits = 0;  // the amount in the currency's minor units

    static TotalSortKey Of(std::string_view currency, std::int64_t minorUnits);
};

// Sorts `rows` by the keys of their records (`keys` by record index; a
// record past its end has no total), descending with `descending` (the
// currencies Z to A, the larger amounts first), rows without a total last.
void SortRowsByTotal(ListRows& rows, std::span<const TotalSortKey> keys, bool descending);

}  // namespace fillora
