// SPDX-License-Identifier: GPL-3.0-or-later
//
// Numbers as the list, the panel, the CSV export and fillora-cli
// write them, fast: a million rows are several million of these texts.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Writes the shortest text that reads back as `value`, the very bytes of
// std::to_chars(first, last, value) ("12345.6", "1e+20", "-0", "nan"), and
// returns the end; at most kFixedTextRoom bytes. Values of up to eight
// decimals from 0.01 to 2^50 are made from integers; the rest asks to_chars.
char* WriteShortest(char* out, double value);

// Writes `value` in decimal with at least `width` digits, zeros in front
// (printf's "%0*u"), and returns the end.
char* WritePadded(char* out, std::uint64_t value, int width);

}  // namespace fillora
