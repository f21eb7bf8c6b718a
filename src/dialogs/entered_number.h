// SPDX-License-Identifier: GPL-3.0-or-later
//
// How the entry dialog turns what was typed into a number: everything but the
// digits and the decimal point is dropped ("12,345.6" is 12345.6), the rest is
// read up to a second point ("1.2.3" is 1.2), and an empty field is 0.
#pragma once

#include <string>
#include <string_view>

namespace fillora {

// Keeps only '0'-'9' and '.' of `text` (UTF-8; other characters, multibyte ones
// included, are dropped).
std::string FilterNumberText(std::string_view text);

// The value of a number field: FilterNumberText, then the leading
// digits[.digits]; 0 when no digit is left. Never negative, never NaN.
double ParseEnteredNumber(std::string_view text);

}  // namespace fillora
