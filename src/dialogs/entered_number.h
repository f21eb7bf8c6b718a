// SPDX-License-Identifier: GPL-3.0-or-later
//
// How the entry dialog turns what was typed into a number: everything but the
// digits and the decimal mark is dropped, the rest is read up to a second mark,
// and an empty field is 0. The mark is the point ("12,345.6" is 12345.6,
// "1.2.3" is 1.2) or, where the system writes decimal commas, the comma
// ("12.345,6" is 12345.6, "1,2,3" is 1.2).
#pragma once

#include <string>
#include <string_view>

namespace fillora {

// Keeps only '0'-'9' and `decimalMark` ('.' or ',') of `text`, the mark written
// as '.'; every other character (the other of the two, multibyte ones
// included) is dropped. `text` is UTF-8.
std::string FilterNumberText(std::string_view text, char decimalMark = '.');

// The value of a number field: FilterNumberText, then the leading
// digits[.digits]; 0 when no digit is left. Never negative, never NaN.
double ParseEnteredNumber(std::string_view text, char decimalMark = '.');

}  // namespace fillora
