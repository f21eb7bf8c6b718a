// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/fixed_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace fillora {
namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr std::uint64_t kIntegerPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                                 100000, 1000000, 10000000, 100000000};

// Below 2^53 every integer is a double and the scaled value's floor and
// fraction are exact.
constexpr double kExactIntegers = 9007199254740992.0;

// "00" to "99": two digits a step.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* WriteDigits(char* out, std::uint64_t value) {
    char reversed[20];
    char* at = reversed + sizeof reversed;
    while (value >= 100) {
        const std::uint64_t pair = value % 100;
        value /= 100;
        at -= 2;
        at[0] = kDigitPairs[2 * pair];
        at[1] = kDigitPairs[2 * pair + 1];
    }
    if (value >= 10) {
        at -= 2;
        at[0] = kDigitPairs[2 * value];
        at[1] = kDigitPairs[2 * value + 1];
    } else {
        *--at = static_cast<char>('0' + value);
    }
    while (at != reversed + sizeof reversed) *out++ = *at++;
    return out;
}

// Exactly `count` digits of `value` (below 10^count), leading zeros kept.
char* WriteFraction(char* out, std::uint64_t value, int count) {
    for (int i = count; i >= 2; i -= 2) {
        const std::uint64_t pair = value % 100;
        value /= 100;
        out[i - 2] = kDigitPairs[2 * pair];
        out[i - 1] = kDigitPairs[2 * pair + 1];
    }
    if (count % 2 == 1) out[0] = static_cast<char>('0' + value);
    return out + count;
}

}  // namespace

char* WriteFixed(char* out, double value, int decimals) {
    if (decimals >= 0 && decimals <= 8) {
        const double magnitude = std::fabs(value);
        // One rounding: scaled is value × 10^decimals within half an ulp
        // (10^decimals is exact), so the exact product lies within
        // scaled × 2^-53 of it. Where scaled is farther than twice that from
        // the half between two integers, the exact product rounds to the
        // same integer as scaled does.
        const double scaled = magnitude * kPowersOfTen[decimals];
        if (scaled < kExactIntegers) {  // false for NaN and infinities too
            const auto whole = static_cast<std::uint64_t>(scaled);        // its floor
            const double fraction = scaled - static_cast<double>(whole);  // exact below 2^53
            const double margin = scaled * 0x1p-51;
            if (std::fabs(fraction - 0.5) > margin) {
                const std::uint64_t units = whole + (fraction > 0.5 ? 1 : 0);
                if (std::signbit(value)) *out++ = '-';
                if (decimals == 0) return WriteDigits(out, units);
                const std::uint64_t unit = kIntegerPowersOfTen[decimals];
                out = WriteDigits(out, units / unit);
                *out++ = '.';
                return WriteFraction(out, units % unit, decimals);
            }
        }
    }
    return std::to_chars(out, out + kFixedTextRoom, value, std::chars_format::fixed, decimals).ptr;
}

char* WriteShortest(char* out, double value) {
    const double magnitude = std::fabs(value);
    // The fewest decimals j whose nearest integer N to value × 10^j reads back
    // as value (N / 10^j, both exact, rounds to it as reading the text N
    // with the point j places from its right would). Below 2^50 the scaled
    // value is within 1/8 of the exact product and the rounding interval
    // holds at most one such N, so N is the only candidate with j decimals,
    // and no text with fewer decimals reads back. From 0.01 on and without
    // four trailing zeros of a whole number, the fixed form is shorter than
    // the scientific one, which to_chars would take instead.
    if (magnitude >= 0.01 && magnitude < 0x1p50) {
        for (int j = 0; j <= 8; ++j) {
            const double scaled = magnitude * kPowersOfTen[j];
            if (scaled >= 0x1p50) break;
            // Exact below 2^50, where scaled has no bit below 1/8.
            const auto units = static_cast<std::uint64_t>(scaled + 0.5);
            if (static_cast<double>(units) / kPowersOfTen[j] != magnitude) continue;
            if (j == 0 && units % 10000 == 0) break;
            if (std::signbit(value)) *out++ = '-';
            if (j == 0) return WriteDigits(out, units);
            const std::uint64_t unit = kIntegerPowersOfTen[j];
            out = WriteDigits(out, units / unit);
            *out++ = '.';
            return WriteFraction(out, units % unit, j);
        }
    } else if (magnitude == 0.0) {
        if (std::signbit(value)) *out++ = '-';
        *out++ = '0';
        return out;
    }
    return std::to_chars(out, out + kFixedTextRoom, value).ptr;
}

char* WritePadded(char* out, std::uint64_t value, int width) {
    std::uint64_t bound = 1;
    for (int digits = 1; digits < width; ++digits) {
        bound *= 10;
        if (value < bound) *out++ = '0';
    }
    return WriteDigits(out, value);
}

void AppendFixed(std::string& to, double value, int decimals) {
    char text[kFixedTextRoom];
    to.append(text, WriteFixed(text, value, decimals));
}

}  // namespace fillora
