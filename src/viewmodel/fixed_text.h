// SPDX-License-Identifier: GPL-3.0-or-later
//
// Numbers as the list, the panel, the CSV export and fillora-cli
// write them, fast: a million rows are several million of these texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Writes units / 10^decimals (decimals 1 to 8) with `decimals` digits after
// the point ("-12.3" for -123 with 1, "0.05" for 5 with 2), and returns the
// end: WriteFixed's text of the double nearest to that number, from the
// integer alone.
char* WriteUnits(char* out, std::int64_t units, int decimals);

// Appends the same text to `to`.
void AppendFixed(std::string& to, double value, int decimals);

// Writes the shortest text that reads back as `value`, the very bytes of
// std::to_chars(first, last, value) ("12345.6", "1e+20", "-0", "nan"), and
// returns the end; it writes nothing outside the kFixedTextRoom bytes from
// `out` (but may past the text's end, as WriteFixed and the two below may). Values from 2^-7 to
// 2^53 are made from integers (FindShortestDecimal); the rest asks to_chars.
char* WriteShortest(char* out, double value);

// Writes `value` in decimal with at least `width` digits, zeros in front
// (printf's "%0*u"), and returns the end.
char* WritePadded(char* out, std::uint64_t value, int width);

namespace detail {
// Of 0 to 999, its digits and, in the last byte, how many.
struct SmallNumberTable {
    char entry[1000][4];
    constexpr SmallNumberTable() : entry{} {
        for (int n = 0; n < 1000; ++n) {
            const int length = n >= 100 ? 3 : n >= 10 ? 2 : 1;
            for (int i = 0, rest = n; i < length; ++i, rest /= 10)
                entry[n][length - 1 - i] = static_cast<char>('0' + rest % 10);
            entry[n][3] = static_cast<char>(length);
        }
    }
};
inline constexpr SmallNumberTable kSmallNumbers;
// WriteSmallNumber from 1000 on.
char* WriteLargerNumber(char* out, std::uint64_t value);
}  // namespace detail

// Writes `value` in decimal ("7", "2024"), the text of WritePadded(out,
// value, 1), from tables where it is below 10000 (a record's year, month,
// day, units), and returns the end. May write up to seven bytes past it.
// Inline: a record has six of them.
inline char* WriteSmallNumber(char* out, std::uint64_t value) {
    if (value >= 1000) return detail::WriteLargerNumber(out, value);
    const char* const text = detail::kSmallNumbers.entry[value];
    std::memcpy(out, text, 4);
    return out + text[3];
}

// A decimal number: digits × 10^exponent, `digits` without trailing zeros.
struct ShortestDecimal {
    std::uint64_t digits = 0;
    int count = 0;  // how many decimal digits `digits` has
    int exponent = 0;
    // Where exponent < 0: the number's whole part, digits × 10^exponent
    // rounded down (the value's own, when it is the shortest text of one).
    std::uint64_t whole = 0;
    // The digits lie farther than 1/128 of the gap between the doubles there
    // from either end of the value's rounding interval, and the nearest other
    // decimal of as many digits is farther from the value than these by more
    // than that too: any method that looks for the shortest digits nearest to
    // the value and errs by less finds the same ones.
    bool clear = false;
};

// Finds the shortest digits that read back as |value| and, of those, the ones
// nearest to it (the even ones at a tie), as std::to_chars chooses them, from
// integers alone. False where it does not try: outside 2^-7 to 2^53, for
// powers of two below 1, zero, subnormals, infinities and NaN.
bool FindShortestDecimal(double value, ShortestDecimal& out);

// Writes `d` in fixed notation, without sign: its digits followed by zeros
// ("1200"), with the point among them ("12.5") or before them ("0.0125").
char* WriteDecimalFixed(char* out, const ShortestDecimal& d);

// Writes `d` in scientific notation, without sign: "1.25e-07", "1e+20".
char* WriteDecimalScientific(char* out, const ShortestDecimal& d);

// Writes `value` as nlohmann::json writes a double ("12345.6", "60000.0",
// "-0.0", "1.5e+16", "0.0001", "1e-05") and returns the end, wherever its
// digits come out clear (ShortestDecimal::clear), so that the library's own
// shortest digits are these; nullptr where the caller must ask the library:
// other values, and those that are not finite (which it writes as null).
char* WriteJsonNumberText(char* out, double value);

}  // namespace fillora
