// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/fixed_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "stats/day_number.h"

namespace fillora {
namespace {

using Wide = unsigned __int128;

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

constexpr std::uint64_t kIntegerPowersOfTen[] = {1u,
                                                 10u,
                                                 100u,
                                                 1000u,
                                                 10000u,
                                                 100000u,
                                                 1000000u,
                                                 10000000u,
                                                 100000000u,
                                                 1000000000u,
                                                 10000000000u,
                                                 100000000000u,
                                                 1000000000000u,
                                                 10000000000000u,
                                                 100000000000000u,
                                                 1000000000000000u,
                                                 10000000000000000u,
                                                 100000000000000000u,
                                                 1000000000000000000u,
                                                 10000000000000000000u};

// Below 2^53 every integer is a double and the scaled value's floor and
// fraction are exact.
constexpr double kExactIntegers = 9007199254740992.0;

using detail::kDigitPairs;

// How many decimal digits `value` has (1 for 0).
[[gnu::always_inline]] inline int DigitCount(std::uint64_t value) {
    // floor(log10(2^bits)) from the bit width, then one comparison; an odd
    // number has as many digits as the even one below it, and 0 one.
    value |= 1;
    const int guess = static_cast<int>((64 - std::countl_zero(value)) * 1233) >> 12;
    return guess + (value >= kIntegerPowersOfTen[guess] ? 1 : 0);
}

inline void PutPair(char* at, std::uint32_t pair) {
    std::memcpy(at, kDigitPairs + 2 * pair, 2);
}

// The eight digits of `value` (below 10^8), leading zeros kept, as the bytes
// of a little-endian word, the first digit lowest: both halves of four
// digits, then their pairs, then their digits, split side by side.
[[gnu::always_inline]] inline std::uint64_t EightDigits(std::uint32_t value) {
    const std::uint64_t halves = std::uint64_t{value / 10000} | std::uint64_t{value % 10000} << 32;
    const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
    const std::uint64_t pairs = ((halves - 100 * hundreds) << 16) + hundreds;
    std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
    tens += (pairs - 10 * tens) << 8;
    return tens + 0x3030303030303030ull;
}

inline void PutWord(char* at, std::uint64_t word) {
    if constexpr (std::endian::native != std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(at, &word, 8);
}

// Writes the `count` (1 to 20) digits of `value` (below 10^count), leading
// zeros kept, and returns the end. Below eight digits it stores a whole word
// and so writes up to seven bytes past the end.
[[gnu::always_inline]] inline char* PutDigitsOver(char* out, std::uint64_t value, int count) {
    const auto word = [](std::uint64_t part, int digits) {
        return EightDigits(static_cast<std::uint32_t>(part)) >> (8 * (8 - digits));
    };
    if (count <= 8) {
        PutWord(out, word(value, count));
        return out + count;
    }
    // The lower words last, over what the ones before wrote past their digits.
    const std::uint64_t low = value % 100000000;
    value /= 100000000;
    if (count <= 10) {
        // One or two digits before the last eight: from the pairs' table.
        if (count == 9)
            *out = static_cast<char>('0' + value);
        else
            PutPair(out, static_cast<std::uint32_t>(value));
    } else if (count <= 16) {
        PutWord(out, word(value, count - 8));
    } else {
        PutWord(out, word(value / 100000000, count - 16));
        PutWord(out + count - 16, EightDigits(static_cast<std::uint32_t>(value % 100000000)));
    }
    PutWord(out + count - 8, EightDigits(static_cast<std::uint32_t>(low)));
    return out + count;
}

// The `count` digits of `value` (below 10^count), leading zeros kept, and
// nothing past them: below eight digits, two stores that overlap.
inline char* PutDigitsExactly(char* out, std::uint64_t value, int count) {
    if (count >= 8) return PutDigitsOver(out, value, count);
    const std::uint64_t word = EightDigits(static_cast<std::uint32_t>(value)) >> (8 * (8 - count));
    if constexpr (std::endian::native == std::endian::little) {
        if (count >= 4) {
            const auto first = static_cast<std::uint32_t>(word);
            const auto last = static_cast<std::uint32_t>(word >> (8 * (count - 4)));
            std::memcpy(out, &first, 4);
            std::memcpy(out + count - 4, &last, 4);
        } else if (count >= 2) {
            const auto first = static_cast<std::uint16_t>(word);
            const auto last = static_cast<std::uint16_t>(word >> (8 * (count - 2)));
            std::memcpy(out, &first, 2);
            std::memcpy(out + count - 2, &last, 2);
        } else {
            out[0] = static_cast<char>(word);
        }
    } else {
        for (int i = 0; i < count; ++i) out[i] = static_cast<char>(word >> (8 * i));
    }
    return out + count;
}

// The digits of `value`: below 100 from the pairs' table, else eight a
// word (writing up to seven bytes past the end).
[[gnu::always_inline]] inline char* WriteDigits(char* out, std::uint64_t value) {
    if (value < 100) {
        if (value < 10) {
            *out = static_cast<char>('0' + value);
            return out + 1;
        }
        PutPair(out, static_cast<std::uint32_t>(value));
        return out + 2;
    }
    return PutDigitsOver(out, value, DigitCount(value));
}

// `units` / 10^decimals in one word where it has at most seven digits
// (count of them, leading zeros included, at least decimals + 1) with its
// point: the digits' word split at the point and the point put between.
[[gnu::always_inline]] inline char* PutSmallWithPoint(char* out, std::uint64_t units, int count,
                                                      int decimals) {
    std::uint64_t word = EightDigits(static_cast<std::uint32_t>(units)) >> (8 * (8 - count));
    const int wholeCount = count - decimals;
    const std::uint64_t whole = word & ((std::uint64_t{1} << (8 * wholeCount)) - 1);
    word = whole | std::uint64_t{'.'} << (8 * wholeCount) |
           (word >> (8 * wholeCount)) << (8 * (wholeCount + 1));
    PutWord(out, word);
    return out + count + 1;
}

// whole.fraction with `decimals` (1 to 19) digits after the point.
[[gnu::always_inline]] inline char* PutWholeAndFraction(char* out, std::uint64_t whole,
                                                        std::uint64_t fraction, int decimals) {
    out = PutDigitsOver(out, whole, DigitCount(whole));
    *out = '.';
    // The list's one and two decimals without a word of eight.
    if (decimals == 1) {
        out[1] = static_cast<char>('0' + fraction);
        return out + 2;
    }
    if (decimals == 2) {
        PutPair(out + 1, static_cast<std::uint32_t>(fraction));
        return out + 3;
    }
    return PutDigitsOver(out + 1, fraction, decimals);
}

// Divides `digits` (not zero) by ten as long as it ends in a zero, counting
// the zeros into `exponent`. n is a multiple of 10^i when n × 5^-i (mod
// 2^64), turned right by i bits, is at most (2^64 - 1) / 10^i; that is then
// the quotient.
[[gnu::always_inline]] inline void DropTrailingZeros(std::uint64_t& digits, int& exponent) {
    const auto step = [&](std::uint64_t inverse, int i, std::uint64_t bound) {
        const std::uint64_t q = std::rotr(digits * inverse, i);
        if (q > bound) return false;
        digits = q;
        exponent += i;
        return true;
    };
    while (step(0xc767074b22e90e21u, 8, 184467440737u)) {  // 5^-8, (2^64 - 1) / 10^8
    }
    step(0xd288ce703afb7e91u, 4, 1844674407370955u);     // 5^-4, (2^64 - 1) / 10^4
    step(0x8f5c28f5c28f5c29u, 2, 184467440737095516u);   // 5^-2
    step(0xcccccccccccccccdu, 1, 1844674407370955161u);  // 5^-1
}

// Exactly `count` digits of `value` (below 10^count), leading zeros kept.
char* WriteFraction(char* out, std::uint64_t value, int count) {
    for (int i = count; i >= 2; i -= 2) {
        PutPair(out + i - 2, static_cast<std::uint32_t>(value % 100));
        value /= 100;
    }
    if (count % 2 == 1) out[0] = static_cast<char>('0' + value);
    return out + count;
}

// ceil(k × log10 2): the decimals at which the gap between the doubles of
// m × 2^-k (m of 53 bits) is at least one unit.
constexpr int DecimalsFor(int k) {
    return k == 0 ? 0 : ((k * 78913) >> 18) + 1;
}

// The typed numbers: the doubles nearest a decimal of one to three
// decimals. Where the doubles lie closer than 1/1000 (k >= 10 for |value| =
// m / 2^k), a value's rounding interval holds at most one decimal of three
// decimals, the nearest, n / 1000: if it holds one, that is the shortest
// text, with its trailing zeros dropped (a shorter one would be it), and
// never a whole number (which is a double of its own). In units of
// 2^-k / 1000 (the gap between the doubles there is 1000, the interval
// reaches 500 either side), all in 64 bits: m × 1000 < 2^63. No decimal of
// three decimals lies on an end ((2m ± 1) × 1000 is no multiple of 2^11),
// so whether an end reads back does not matter. The caller has seen that m
// is not a power of two (whose lower neighbour is nearer).
[[gnu::always_inline]] inline std::uint64_t TypedThousandths(std::uint64_t m, int k) {
    return (m * 1000 + (std::uint64_t{1} << (k - 1))) >> k;
}
// How far n / 1000 lies from the value in those units, or more than 500
// where k < 10 (and the value is left to the general search).
[[gnu::always_inline]] inline std::uint64_t TypedDistance(std::uint64_t m, int k) {
    if (k < 10) return 1000;
    const std::uint64_t scaled = m * 1000;
    const std::uint64_t product = TypedThousandths(m, k) << k;
    return product > scaled ? product - scaled : scaled - product;
}
// Clear of both ends by 1/128 of the gap (1000 / 128, rounded up); the
// three-decimal neighbours, 2^k >= 1024 away, lie outside the interval.
constexpr std::uint64_t kTypedClearReach = 500 - 8;

// Of 1 to 999 thousandths, their text after the point without trailing
// zeros ("34" for 340) and, in the last byte, its length.
struct ThousandthsTable {
    char entry[1000][4];
    constexpr ThousandthsTable() : entry{} {
        for (int n = 1; n < 1000; ++n) {
            const char digits[3] = {static_cast<char>('0' + n / 100),
                                    static_cast<char>('0' + n / 10 % 10),
                                    static_cast<char>('0' + n % 10)};
            const int length = n % 100 == 0 ? 1 : n % 10 == 0 ? 2 : 3;
            for (int i = 0; i < 3; ++i) entry[n][i] = i < length ? digits[i] : '0';
            entry[n][3] = static_cast<char>(length);
        }
    }
};
constexpr ThousandthsTable kThousandths;

// Writes a typed number's shortest text, the same in to_chars' and the JSON
// library's layout (fixed: 2^-7 <= |value| < 2^43, never whole), and returns
// the end; nullptr for any other value, or where `clearOnly` and its digits
// are not clear (ShortestDecimal::clear). Writes up to eight bytes past the
// whole part and three past the end.
[[gnu::always_inline]] inline char* WriteTyped(char* out, double value, bool clearOnly) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int k = 1075 - static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (k < 10 || k > 59 || fraction == 0) return nullptr;
    const std::uint64_t m = fraction | std::uint64_t{1} << 52;
    if (TypedDistance(m, k) > (clearOnly ? kTypedClearReach : 499)) return nullptr;
    const std::uint64_t whole = m >> k;
    const std::uint64_t thousandths = TypedThousandths(m, k) - whole * 1000;
    if (thousandths - 1 >= 999) return nullptr;  // a whole number: none is typed here
    if (bits >> 63) *out++ = '-';
    out = WriteDigits(out, whole);
    *out = '.';
    const char* const text = kThousandths.entry[thousandths];
    std::memcpy(out + 1, text, 4);
    return out + 1 + text[3];
}

// units / 10^decimals with 3 to 8 decimals, apart from the list's one and
// two, which then need no frame.
[[gnu::noinline]] char* PutManyDecimals(char* out, std::uint64_t units, int decimals) {
    const std::uint64_t unit = kIntegerPowersOfTen[decimals];
    out = WriteDigits(out, units / unit);
    *out++ = '.';
    return WriteFraction(out, units % unit, decimals);
}

// The few that are not made from integers, apart, so that the common ones
// need no frame.
[[gnu::noinline]] char* FixedByToChars(char* out, double value, int decimals) {
    return std::to_chars(out, out + kFixedTextRoom, value, std::chars_format::fixed, decimals).ptr;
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
            // Its floor, through a signed integer: one instruction each way.
            const auto signedWhole = static_cast<std::int64_t>(scaled);
            const auto whole = static_cast<std::uint64_t>(signedWhole);
            const double fraction = scaled - static_cast<double>(signedWhole);  // exact below 2^53
            const double margin = scaled * 0x1p-51;
            if (std::fabs(fraction - 0.5) > margin) {
                const std::uint64_t units = whole + (fraction > 0.5 ? 1 : 0);
                if (std::signbit(value)) *out++ = '-';
                // The list's one and two decimals with constant divisors.
                switch (decimals) {
                    case 0:
                        return WriteDigits(out, units);
                    case 1:
                        out = WriteDigits(out, units / 10);
                        out[0] = '.';
                        out[1] = static_cast<char>('0' + units % 10);
                        return out + 2;
                    case 2:
                        out = WriteDigits(out, units / 100);
                        out[0] = '.';
                        PutPair(out + 1, static_cast<std::uint32_t>(units % 100));
                        return out + 3;
                    default:
                        return PutManyDecimals(out, units, decimals);
                }
            }
        }
    }
    return FixedByToChars(out, value, decimals);
}

char* WriteUnits(char* out, std::int64_t units, int decimals) {
    if (units < 0) *out++ = '-';
    const std::uint64_t magnitude =
        units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    if (decimals == 1) {
        out = WriteDigits(out, magnitude / 10);
        out[0] = '.';
        out[1] = static_cast<char>('0' + magnitude % 10);
        return out + 2;
    }
    if (decimals == 2) {
        out = WriteDigits(out, magnitude / 100);
        out[0] = '.';
        PutPair(out + 1, static_cast<std::uint32_t>(magnitude % 100));
        return out + 3;
    }
    const std::uint64_t unit = kIntegerPowersOfTen[decimals];
    out = WriteDigits(out, magnitude / unit);
    *out++ = '.';
    return WriteFraction(out, magnitude % unit, decimals);
}

namespace {

// FindShortestDecimal, inline where the texts are written.
// Without `typed`, the caller has already seen that the value is no typed
// number (WriteTyped), and the search goes straight to the general way.
template <bool typed = true>
[[gnu::always_inline]] inline bool FindShortest(double value, ShortestDecimal& out) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    // |value| = m / 2^k with m of 53 bits. Below 2^53 and from 2^-7 on, k is
    // 0 to 59 and every product below fits in 128 bits.
    const int k = 1075 - biased;
    if (k < 0 || k > 59) return false;  // also zero, subnormals, infinities and NaN
    const std::uint64_t m = fraction | std::uint64_t{1} << 52;

    // A whole number below 2^53 is its own shortest text: the doubles around
    // it are less than one apart, or exactly one with it the nearer.
    if (k == 0 || (m & ((std::uint64_t{1} << k) - 1)) == 0) {
        std::uint64_t digits = m >> k;
        int exponent = 0;
        while (digits % 10 == 0) {
            digits /= 10;
            ++exponent;
        }
        out = {digits, DigitCount(digits), exponent, m >> k, true};
        return true;
    }
    // The power of two's lower neighbour is nearer than its upper one.
    if (fraction == 0) return false;

    // Most numbers were typed with one to three decimals.
    if (const std::uint64_t distance = TypedDistance(m, k); typed && distance < 500) {
        std::uint64_t digits = TypedThousandths(m, k);
        int exponent = -3;
        // At most two zeros: n × 5^-1 turned right by one is n / 10 when it
        // is at most (2^64 - 1) / 10.
        for (int i = 0; i < 2; ++i) {
            const std::uint64_t tenth = std::rotr(digits * 0xcccccccccccccccdu, 1);
            if (tenth > 1844674407370955161u) break;
            digits = tenth;
            ++exponent;
        }
        out = {digits, DigitCount(digits), exponent, m >> k, distance <= kTypedClearReach};
        return true;
    }

    // At j decimals, in units of 2^-k: the value is m × 10^j and the ends of
    // its rounding interval (m ± 1/2) × 2^-k lie 10^j / 2 either side (they
    // read back as the value when m is even: from_chars rounds a tie to
    // even); a decimal N of j decimals is N × 2^k. At j the interval is at
    // least one decimal wide, at j - 1 narrower than one. Distances from the
    // value are below 10 × 2^k and so fit in 64 bits up to k = 59.
    const int j = DecimalsFor(k);
    const std::uint64_t unit = kIntegerPowersOfTen[j];
    const Wide center = Wide{m} * unit;
    const std::uint64_t halfWidth = unit / 2;
    // How far a decimal's end may come inside the ends and still read back.
    const std::uint64_t reach = halfWidth - ((m & 1) ? 1 : 0);
    const std::uint64_t whole = m >> k;
    const auto offset = [&](std::uint64_t decimal) {  // decimal × 2^k - the value
        return static_cast<std::int64_t>((decimal << k) - static_cast<std::uint64_t>(center));
    };
    const auto magnitude = [](std::int64_t d) {
        return d < 0 ? -static_cast<std::uint64_t>(d) : static_cast<std::uint64_t>(d);
    };
    // Clear of both ends by 1/128 of the gap between the doubles (10^j / 64).
    const std::uint64_t clearReach = halfWidth - (unit + 127) / 128;

    // The interval holds at most one decimal of j - 1 decimals: the multiple
    // of ten at or below its upper end, if it is inside. That one is then the
    // shortest, its trailing zeros dropped (no shorter one lies in the
    // interval without being it), and the decimals beside it lie outside.
    // The 128-bit shifts by k (1 to 59) of numbers whose result fits in 64 bits.
    const auto down = [k](Wide x) {
        return static_cast<std::uint64_t>(x >> 64) << (64 - k) | static_cast<std::uint64_t>(x) >> k;
    };
    const std::uint64_t top = down(center + halfWidth);
    const std::uint64_t tens = top - top % 10;
    const std::uint64_t tensDistance = magnitude(offset(tens));
    if (tensDistance <= reach) {
        std::uint64_t digits = tens / 10;
        int exponent = 1 - j;
        DropTrailingZeros(digits, exponent);
        out = {digits, DigitCount(digits), exponent, whole, tensDistance <= clearReach};
        return true;
    }
    // Else the decimal of j decimals nearest to the value, inside the
    // interval, which is at least one decimal wide and centred on the value;
    // not a multiple of ten, or the one above would have been found.
    std::uint64_t nearest = down(center);
    const std::uint64_t rest = static_cast<std::uint64_t>(center) & ((std::uint64_t{1} << k) - 1);
    const std::uint64_t half = std::uint64_t{1} << (k - 1);
    if (rest > half || (rest == half && (nearest & 1))) ++nearest;
    // The neighbour on the value's other side must be outside the interval
    // or farther from the value by 1/128 of the gap between the doubles.
    const std::uint64_t distance = magnitude(offset(nearest));
    const std::uint64_t spacing = std::uint64_t{1} << k;
    const bool clear = distance <= clearReach &&
                       (spacing - distance > halfWidth || spacing - 2 * distance > unit / 128);
    out = {nearest, DigitCount(nearest), -j, whole, clear};
    return true;
}

// WriteDecimalFixed, inline where the texts are written.
[[gnu::always_inline]] inline char* PutDecimalFixed(char* out, const ShortestDecimal& d) {
    if (d.exponent >= 0) {
        out = PutDigitsOver(out, d.digits, d.count);
        std::memset(out, '0', static_cast<std::size_t>(d.exponent));
        return out + d.exponent;
    }
    const int decimals = -d.exponent;
    if (d.count > decimals && d.count <= 7)
        return PutSmallWithPoint(out, d.digits, d.count, decimals);
    // The whole part and the decimals apart, with no division between them.
    if (d.count > decimals)
        return PutWholeAndFraction(out, d.whole, d.digits - d.whole * kIntegerPowersOfTen[decimals],
                                   decimals);
    // "0." and the zeros between the point and the digits.
    const int zeros = decimals - d.count;
    out[0] = '0';
    out[1] = '.';
    std::memset(out + 2, '0', static_cast<std::size_t>(zeros));
    return PutDigitsOver(out + 2 + zeros, d.digits, d.count);
}

}  // namespace

bool FindShortestDecimal(double value, ShortestDecimal& out) {
    return FindShortest(value, out);
}

char* WriteDecimalFixed(char* out, const ShortestDecimal& d) {
    return PutDecimalFixed(out, d);
}

char* WriteDecimalScientific(char* out, const ShortestDecimal& d) {
    // The digits one place on, then the first moved before the point.
    PutDigitsOver(out + 1, d.digits, d.count);
    out[0] = out[1];
    if (d.count > 1) {
        out[1] = '.';
        out += d.count + 1;
    } else {
        out += 1;
    }
    int exponent = d.exponent + d.count - 1;
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    if (exponent < 0) exponent = -exponent;
    if (exponent >= 100) {
        *out++ = static_cast<char>('0' + exponent / 100);
        exponent %= 100;
    }
    PutPair(out, static_cast<std::uint32_t>(exponent));
    return out + 2;
}

char* WriteShortest(char* out, double value) {
    if (char* end = WriteTyped(out, value, false)) return end;
    ShortestDecimal d;
    if (FindShortest<false>(value, d)) {
        if (std::signbit(value)) *out++ = '-';
        // to_chars takes the shorter of the two notations, fixed at a tie.
        const int point = d.count + d.exponent;  // digits before the point
        const int fixedLength = d.exponent >= 0 ? point
                                : point > 0     ? d.count + 1
                                                : 2 - point + d.count;
        const int scientificExponent = point - 1;
        const int scientificLength =
            d.count + (d.count > 1 ? 1 : 0) + 2 +
            (scientificExponent >= 100 || scientificExponent <= -100 ? 3 : 2);
        return fixedLength <= scientificLength ? PutDecimalFixed(out, d)
                                               : WriteDecimalScientific(out, d);
    }
    if (value == 0.0) {
        if (std::signbit(value)) *out++ = '-';
        *out++ = '0';
        return out;
    }
    return std::to_chars(out, out + kFixedTextRoom, value).ptr;
}

char* WriteJsonNumberText(char* out, double value) {
    if (char* end = WriteTyped(out, value, true)) return end;
    ShortestDecimal d;
    if (!FindShortest<false>(value, d) || !d.clear) {
        if (value != 0.0) return nullptr;  // NaN too
        d = {0, 1, 0, 0, true};
    }
    if (std::signbit(value)) *out++ = '-';
    // The library's layout: fixed notation for 10^-4 <= |value| < 10^15, a
    // whole number with ".0"; else scientific with at least two exponent digits.
    const int point = d.count + d.exponent;
    if (point > 15 || point <= -4) return WriteDecimalScientific(out, d);
    out = PutDecimalFixed(out, d);
    if (d.exponent >= 0) {
        out[0] = '.';
        out[1] = '0';
        out += 2;
    }
    return out;
}

char* WritePadded(char* out, std::uint64_t value, int width) {
    if (width > 20) {  // more zeros than any number has digits
        std::memset(out, '0', static_cast<std::size_t>(width - 20));
        out += width - 20;
        width = 20;
    }
    // The zeros in front are the number's own leading zeros at that width.
    return PutDigitsExactly(out, value, std::max(DigitCount(value), width));
}

char* detail::WriteLargerNumber(char* out, std::uint64_t value) {
    if (value < 10000) {
        PutPair(out, value / 100);
        PutPair(out + 2, value % 100);
        return out + 4;
    }
    return PutDigitsOver(out, value, DigitCount(value));
}

void AppendFixed(std::string& to, double value, int decimals) {
    char text[kFixedTextRoom];
    to.append(text, WriteFixed(text, value, decimals));
}

}  // namespace fillora
