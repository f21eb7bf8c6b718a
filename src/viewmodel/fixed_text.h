// SPDX-License-Identifier: GPL-3.0-or-later
//
// Numbers as the list, the panel, the CSV export and fillora-cli
// write them, fast: a million rows are several million of these texts.
#pragma once

#include <cstddef>
#include <string>

namespace fillora {

// Room enough for any text WriteFixed writes: the longest double in fixed
// notation (309 digits), its sign, the point and up to 20 decimals.
inline constexpr std::size_t kFixedTextRoom = 336;

// Writes `value` with `decimals` (0 to 20) digits after the point, the very
// bytes std::to_chars(..., std::chars_format::fixed, decimals) writes ("nan",
// "-inf", "-0.00" and 300-digit numbers included), and returns the end. The
// text is made from integers wherever the scaled value is far enough from a
// rounding tie to round the same way as its exact decimal expansion; near a
// tie, for huge values and for more decimals it asks to_chars.
char* WriteFixed(char* out, double value, int decimals);

// Appends the same text to `to`.
void AppendFixed(std::string& to, double value, int decimals);

}  // namespace fillora
