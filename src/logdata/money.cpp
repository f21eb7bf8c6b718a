// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/money.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include <langinfo.h>
#include <locale.h>

namespace fillora {

namespace {

struct CurrencyEntry {
    char code[4];
    std::int32_t decimals;
};

constexpr CurrencyEntry kCurrencies[] = {
#include "logdata/currency_table.inc"
};

constexpr __int128 Pow10Loop(std::int32_t n) {
    __int128 p = 1;
    for (std::int32_t i = 0; i < n; ++i) p *= 10;
    return p;
}

constexpr std::array<__int128, 39> kPowersOf10 = [] {
    std::array<__int128, 39> powers{};
    for (std::int32_t i = 0; i < 39; ++i) powers[static_cast<std::size_t>(i)] = Pow10Loop(i);
    return powers;
}();

constexpr __int128 Pow10(std::int32_t n) {
    return n >= 0 && n < 39 ? kPowersOf10[static_cast<std::size_t>(n)] : Pow10Loop(n);
}

constexpr __int128 kInt64Max = std::numeric_limits<std::int64_t>::max();

// v / 10^shift for a shift of at most kShortShift: most amounts fit in 64
// bits and shift by a few places, where dividing by a constant is a
// multiplication.
constexpr std::int32_t kShortShift = 6;
std::uint64_t DivideByPowerOf10(std::uint64_t v, std::int32_t shift) {
    switch (shift) {
        case 0:
            return v;
        case 1:
            return v / 10;
        case 2:
            return v / 100;
        case 3:
            return v / 1000;
        case 4:
            return v / 10000;
        case 5:
            return v / 100000;
        default:
            return v / 1000000;
    }
}

// `value` / 10^`shift`, rounded half away from zero (value >= 0).
__int128 DivideRounded(__int128 value, std::int32_t shift) {
    const __int128 divisor = Pow10(shift);
    const __int128 rounded = value + divisor / 2;
    if (rounded >= 0 && rounded <= static_cast<__int128>(UINT64_MAX) && shift <= kShortShift)
        return DivideByPowerOf10(static_cast<std::uint64_t>(rounded), shift);
    return rounded / divisor;
}

// value * 10^(target - scale), rounded half away from zero, into `out`;
// false past 64 bits. Both value and the scales keep the result's
// intermediate within 128 bits. (A flag and an out-parameter, where an
// optional built in memory and read back whole stalls the load of it.)
bool RescaleInto(__int128 value, std::int32_t scale, std::int32_t target, std::int64_t& out) {
    // An amount in 63 bits going to a few decimals fewer, as most do: in 64
    // bits (the half added cannot carry past them).
    if (value >= 0 && value <= kInt64Max && scale > target && scale - target <= kShortShift) {
        const std::int32_t shift = scale - target;
        const auto half = static_cast<std::uint64_t>(Pow10(shift) / 2);
        out = static_cast<std::int64_t>(
            DivideByPowerOf10(static_cast<std::uint64_t>(value) + half, shift));
        return true;
    }
    __int128 result;
    if (scale <= target && value >= 0 && target - scale <= 18) {
        // In 64 bits: a product past them does not fit the result either.
        if (value > kInt64Max) return false;
        return !__builtin_mul_overflow(static_cast<std::int64_t>(value),
                                       static_cast<std::int64_t>(Pow10(target - scale)), &out);
    }
    if (scale <= target) {
        const __int128 factor = Pow10(target - scale);
        if (value > kInt64Max / factor) return false;
        result = value * factor;
    } else {
        result = DivideRounded(value, scale - target);
    }
    if (result > kInt64Max) return false;
    out = static_cast<std::int64_t>(result);
    return true;
}

}  // namespace

bool ParseDecimal(std::string_view text, Decimal& result) {
    // Up to 17 bytes hold at most 17 digits, fewer than kMaxDecimalDigits, and
    // leading zeros add nothing to the value: one pass without those counts.
    if (text.size() <= 17) {
        std::uint64_t digits = 0;
        std::size_t point = text.size();
        bool ok = !text.empty();
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto d = static_cast<unsigned char>(text[i] - '0');
            if (d <= 9) {
                digits = digits * 10 + d;
            } else if (text[i] == '.' && point == text.size()) {
                point = i;
            } else {
                ok = false;
            }
        }
        const std::size_t scale = point == text.size() ? 0 : text.size() - point - 1;
        // A lone point is no number; nor are more decimals than kMaxDecimalScale.
        if (!ok || text.size() == (point == text.size() ? 0 : 1) ||
            scale > static_cast<std::size_t>(kMaxDecimalScale))
            return false;
        result = {static_cast<std::int64_t>(digits), static_cast<std::int32_t>(scale)};
        return true;
    }
    Decimal out;
    bool point = false;
    bool anyDigit = false;
    std::int32_t significant = 0;
    for (const char c : text) {
        if (c == '.') {
            if (point) return false;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        anyDigit = true;
        if (point && ++out.scale > kMaxDecimalScale) return false;
        if (out.digits == 0 && c == '0') continue;  // a leading zero adds no digit
        if (++significant > kMaxDecimalDigits) return false;
        out.digits = out.digits * 10 + (c - '0');
    }
    if (!anyDigit) return false;
    result = out;
    return true;
}

std::optional<std::int32_t> CurrencyDecimals(std::string_view code) {
    if (code.size() != 3) return std::nullopt;
    const auto* end = std::end(kCurrencies);
    const auto* it = std::lower_bound(
        std::begin(kCurrencies), end, code,
        [](const CurrencyEntry& e, std::string_view c) { return std::string_view(e.code, 3) < c; });
    if (it == end || std::string_view(it->code, 3) != code) return std::nullopt;
    return it->decimals;
}

std::vector<std::string_view> CurrencyCodes() {
    std::vector<std::string_view> codes;
    for (const CurrencyEntry& e : kCurrencies) codes.emplace_back(e.code, 3);
    return codes;
}

std::string LocaleCurrency() {
    const locale_t locale = ::newlocale(LC_MONETARY_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return {};
    // "EUR " in glibc: the code and the separator that follows it.
    std::string code = ::nl_langinfo_l(INT_CURR_SYMBOL, locale);
    ::freelocale(locale);
    if (code.size() > 3) code.resize(3);
    return IsCurrencyCode(code) ? code : std::string();
}

std::int32_t AmountDecimals(std::string_view code) {
    return CurrencyDecimals(code).value_or(2);
}

bool ToMinorUnits(Decimal value, std::int32_t decimals, std::int64_t& out) {
    return RescaleInto(value.digits, value.scale, decimals, out);
}

// The shortest decimal that reads back as `value` when it has at most a few
// decimals and few digits, as a fuel mostly has, or nullopt for another
// value. A decimal m / 10^s with m < 2^53 and s <= 22 reads back as the one
// division m / 10^s (both exact as doubles, the quotient rounded once), so
// the test is exact; and below 2^51 at most one m of each s reads back as
// `value`, so the first s that has one gives what the digits would.
std::optional<Decimal> ShortDecimalOfDouble(double value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5};
    constexpr std::int32_t kScales = static_cast<std::int32_t>(std::size(kPowers));
    constexpr double kLimit = 2251799813685248.0;  // 2^51
    constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer
    // Which scales put `value` within a few units of the last place of an
    // integer (a decimal that reads back does), all at once, without a branch
    // that depends on the digits; then the exact test of each, fewest first.
    double nearest[kScales];
    unsigned candidates = 0;
    for (std::int32_t s = 0; s < kScales; ++s) {
        const double scaled = value * kPowers[s];
        nearest[s] = (scaled + kRound) - kRound;
        const double off = scaled - nearest[s];
        const double tolerance = scaled * 0x1p-48 + 0x1p-60;
        candidates |=
            static_cast<unsigned>(scaled < kLimit && off <= tolerance && -off <= tolerance) << s;
    }
    for (; candidates != 0; candidates &= candidates - 1) {
        const int s = __builtin_ctz(candidates);
        const auto m = static_cast<std::int64_t>(nearest[s]);
        if (static_cast<double>(m) / kPowers[s] != value) continue;
        Decimal out{m, s};
        // The fewest decimals: a lower s read back already unless rounding hid it.
        while (out.scale > 0 && out.digits % 10 == 0) {
            out.digits /= 10;
            --out.scale;
        }
        return out;
    }
    return std::nullopt;
}

// `value` as m / 1000 when that reads back as it, which a fuel of at most
// three decimals does (the most a pump shows): one exact test (ShortDecimalOfDouble's,
// for one scale). Below 2^51 / 1000 no other m / 1000 reads back as `value`,
// and a shorter decimal that does is m / 1000 with its trailing zeros dropped:
// the same number. False for any other value, and for -0.
namespace {
bool ThousandthsOf(double value, Decimal& out) {
    constexpr double kLimit = 2251799813685248.0 / 1000.0;  // 2^51 / 1000
    constexpr double kRound = 6755399441055744.0;           // 1.5 * 2^52
    if (!(value >= 0.0 && value < kLimit) || std::signbit(value)) return false;
    const double m = (value * 1000.0 + kRound) - kRound;
    if (m / 1000.0 != value) return false;
    out = {static_cast<std::int64_t>(m), 3};
    return true;
}
}  // namespace

std::optional<Decimal> DecimalOfDouble(double value) {
    if (Decimal quick; ThousandthsOf(value, quick)) {
        while (quick.scale > 0 && quick.digits % 10 == 0) {
            quick.digits /= 10;
            --quick.scale;
        }
        return quick;
    }
    if (!std::isfinite(value) || value < 0.0) return std::nullopt;
    // A negative zero is no amount of fuel below zero: its digits ("-0") are
    // not a decimal's.
    if (value == 0.0) return Decimal{};
    if (const std::optional<Decimal> quick = ShortDecimalOfDouble(value)) return quick;
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) return std::nullopt;
    Decimal out;
    bool point = false;
    std::int32_t significant = 0;
    for (const char* p = buf; p != res.ptr; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (point) ++out.scale;
        if (out.digits == 0 && *p == '0') continue;
        if (++significant > kMaxDecimalDigits) return std::nullopt;
        out.digits = out.digits * 10 + (*p - '0');
    }
    return out;
}

bool DerivedTotal(Decimal unitPrice, double fuel, std::int32_t decimals, std::int64_t& out) {
    // The product is rounded from its value: thousandths with trailing zeros
    // are as good as the shortest decimal, and need no more work.
    Decimal volume;
    if (!ThousandthsOf(fuel, volume)) {
        const std::optional<Decimal> shortest = DecimalOfDouble(fuel);
        if (!shortest) return false;
        volume = *shortest;
    }
    const std::int32_t shift = unitPrice.scale + volume.scale - decimals;
    // A price and a volume under 2^32 each, a few decimals more than the
    // total has: the product and the half added stay inside 64 bits.
    if (unitPrice.digits >= 0 && static_cast<std::uint64_t>(unitPrice.digits) >> 32 == 0 &&
        static_cast<std::uint64_t>(volume.digits) >> 32 == 0 && shift > 0 && shift <= kShortShift) {
        const std::uint64_t product = static_cast<std::uint64_t>(unitPrice.digits) *
                                      static_cast<std::uint64_t>(volume.digits);
        const std::uint64_t rounded =
            DivideByPowerOf10(product + static_cast<std::uint64_t>(Pow10(shift) / 2), shift);
        if (rounded > static_cast<std::uint64_t>(kInt64Max)) return false;
        out = static_cast<std::int64_t>(rounded);
        return true;
    }
    // Both under 10^18: the product stays inside 128 bits. A tiny volume can have
    // hundreds of decimals; past 10^38 the product rounds to nothing.
    const __int128 product = static_cast<__int128>(unitPrice.digits) * volume.digits;
    const std::int32_t scale = unitPrice.scale + volume.scale;
    if (scale - decimals > 38) {
        out = 0;
        return true;
    }
    return RescaleInto(product, scale, decimals, out);
}

std::optional<std::int64_t> DerivedUnitPrice(std::int64_t total, std::int32_t decimals,
                                             double fuel) {
    const std::optional<Decimal> volume = DecimalOfDouble(fuel);
    if (!volume || volume->digits == 0 || total < 0) return std::nullopt;
    // total / 10^decimals / (digits / 10^scale), in units of 10^-4.
    const std::int32_t exponent = 4 - decimals + volume->scale;
    if (exponent >= 0 && exponent <= 19) {
        const __int128 numerator = static_cast<__int128>(total) * Pow10(exponent);
        const __int128 q = (numerator + volume->digits / 2) / volume->digits;
        if (q <= kInt64Max) return static_cast<std::int64_t>(q);
        return std::nullopt;
    }
    // A volume with more decimals than 128 bits can scale by: long double suffices for a
    // display value this far from any amount that was paid.
    const long double ratio =
        static_cast<long double>(total) / std::pow(10.0L, decimals) / fuel * 10000.0L;
    if (!std::isfinite(ratio) || ratio >= 9.2e18L) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(ratio));
}

std::string FormatMinorUnits(__int128 units, std::int32_t decimals) {
    const bool negative = units < 0;
    unsigned __int128 magnitude =
        negative ? static_cast<unsigned __int128>(-(units + 1)) + 1 : units;
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    while (static_cast<std::int32_t>(digits.size()) <= decimals) digits.push_back('0');
    std::string out;
    if (negative) out.push_back('-');
    for (std::size_t i = digits.size(); i-- > 0;) {
        out.push_back(digits[i]);
        if (decimals > 0 && i == static_cast<std::size_t>(decimals)) out.push_back('.');
    }
    return out;
}

std::string FormatTenThousandths(__int128 units, std::int32_t atLeast) {
    std::string text = FormatMinorUnits(units, 4);
    const std::int32_t keep = std::clamp(atLeast, 0, 4);
    std::size_t trim = 0;
    while (trim < static_cast<std::size_t>(4 - keep) && text[text.size() - 1 - trim] == '0') ++trim;
    text.resize(text.size() - trim);
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string FormatRatio(long double value, std::int32_t atLeast) {
    const long double scaled = std::round(value * 10000.0L);
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e30L) return {};
    return FormatTenThousandths(static_cast<__int128>(scaled), atLeast);
}

}  // namespace fillora
