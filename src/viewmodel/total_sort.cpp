// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/total_sort.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "logdata/money.h"

namespace fillora {

// Builds compact keys from totals, writes a key back as text and reorders the list's rows by such
// keys. While comparing, the sort leaves the rows alone: it orders a list of positions, finds each
// position's key through the row's record index, and moves the rows only once the order is
// settled. A currency code is cut to the key's three bytes, so Writes tells whether a total fits a
// key whole.
TotalSortKey TotalSortKey::Of(std::string_view currency, std::int64_t minorUnits) {
    TotalSortKey key;
    key.present = true;
    std::copy_n(currency.begin(), std::min(currency.size(), key.code.size()), key.code.begin());
    key.codeLength = static_cast<std::uint8_t>(std::min(currency.size(), key.code.size()));
    key.minorUnits = minorUnits;
    return key;
}

TotalSortKey TotalSortKey::Of(std::string_view currency, std::int64_t minorUnits,
                              std::int32_t decimals) {
    TotalSortKey key = Of(currency, minorUnits);
    // A count outside 0 to 255 is dropped and the field stays 0; a plain cast would turn 300 into
    // 44.
    if (decimals >= 0 && decimals <= UINT8_MAX) key.decimals = static_cast<std::uint8_t>(decimals);
    return key;
}

bool TotalSortKey::Writes(std::string_view currency, std::int32_t decimals) {
    return currency.size() <= std::tuple_size_v<decltype(code)> && decimals >= 0 &&
           decimals <= UINT8_MAX;
}

std::string TotalText(const TotalSortKey& key) {
    if (!key.present) return {};
    std::string text = FormatMinorUnits(key.minorUnits, key.decimals);
    if (key.codeLength != 0) (text += ' ').append(key.code.data(), key.codeLength);
    return text;
}

void SortRowsByTotal(ListRows& rows, std::span<const TotalSortKey> keys, bool descending) {
    static const TotalSortKey kNone;
    const auto keyOf = [&](std::uint32_t position) -> const TotalSortKey& {
        const std::int32_t record = rows[position].recordIndex;
        return record >= 0 && static_cast<std::size_t>(record) < keys.size()
                   ? keys[static_cast<std::size_t>(record)]
                   : kNone;
    };
    // The new order as positions (4 bytes a row, not a second list of rows).
    std::vector<std::uint32_t> from(rows.size());
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(from.begin(), from.end(), [&](std::uint32_t a, std::uint32_t b) {
        const TotalSortKey& x = keyOf(a);
        const TotalSortKey& y = keyOf(b);
        if (x.present != y.present) return x.present;  // without a total: last
        if (!x.present) return false;
        // Unused code bytes are zeros, so an empty code sorts before every letter and the length
        // need not be compared.
        const auto left = std::tie(x.code, x.minorUnits);
        const auto right = std::tie(y.code, y.minorUnits);
        // Descending swaps the operands instead of negating the result: equal keys then still
        // compare false both ways, which stable_sort needs to keep their order.
        return descending ? right < left : left < right;
    });
    // The rows move in place along the permutation's cycles; a position done
    // points at itself.
    for (std::size_t start = 0; start < from.size(); ++start) {
        if (from[start] == start) continue;
        // The first write of a cycle overwrites this row, so it is saved for the last one. With
        // from = {2, 0, 1}, row 2 goes to 0, row 1 to 2, and the saved row 0 to 1.
        const ListRow first = rows[start];
        std::size_t at = start;
        for (;;) {
            const std::size_t next = from[at];
            from[at] = static_cast<std::uint32_t>(at);
            if (next == start) {
                rows[at] = first;
                break;
            }
            rows[at] = rows[next];
            at = next;
        }
    }
}

}  // namespace fillora
