// SPDX-License-Identifier: GPL-3.0-or-later
//
// How a number field of the program reads what was typed, whatever the
// keyboard and the locale: pure C++, the locale's decimal mark passed in.
//
// The rules, which give the same value for a text in every locale wherever it
// can be read only one way:
// - Digits are '0'-'9' and the marks '.' and ','; every other character is
//   dropped: spaces (also the no-break ones a locale groups with, "60 600"),
//   letters, signs ("-3" is 3: the fields never held a sign). A text with no
//   digit is 0 (an empty field stores 0).
// - One mark ('.' or ','), once, is the decimal mark, whichever it is:
//   "60000.5" and "60000,5" are 60000.5 everywhere.
// - A mark two or more times is grouping ("1.234.567", "1,234,567"); so is the
//   first of two different marks when the second, the decimal mark, comes
//   once after it ("60.600,5", "12,345.6"). Grouping stands between groups of
//   three digits after a first group of one to three.
// - The one text that can be read two ways is refused: a single mark that is
//   not the locale's decimal mark, after one to three digits (not starting
//   with 0) and before exactly three ("60.600" where the comma is the decimal
//   mark, "60,600" where the point is). Everything else that breaks the rules
//   ("1.2.3", "1,2.3") is refused as no number.
#pragma once

#include <string>
#include <string_view>

namespace fillora {

enum class EnteredNumberKind {
    Number,     // `digits` and `value` hold the number
    Ambiguous,  // `digits` is one reading, `otherReading` the other
    NoNumber,   // the marks stand where no number has them
};

struct EnteredNumber {
    EnteredNumberKind kind = EnteredNumberKind::Number;
    // Number: the number as typed in C notation, digits with at most one '.'
    // ("60000.5", "007.50", ".5", "5."; "" when no digit was typed), for a
    // reader that keeps decimal text exactly. Ambiguous: the reading with the
    // mark as the decimal mark ("60.600").
    std::string digits;
    // Ambiguous: the reading with the mark as grouping ("60600").
    std::string otherReading;
    // Number: the value of `digits` (0 when there is no digit); finite, never
    // negative. Otherwise 0.
    double value = 0.0;
};

// Reads `text` (UTF-8) by the rules above; `decimalMark` ('.' or ',') is the
// decimal mark of the locale the field follows.
EnteredNumber ReadEnteredNumber(std::string_view text, char decimalMark);

}  // namespace fillora
