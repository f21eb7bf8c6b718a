// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/money.h"

#include <algorithm>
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

constexpr __int128 Pow10(std::int32_t n) {
    __int128 p = 1;
    for (std::int32_t i = 0; i < n; ++i) p *= 10;
    return p;
}

constexpr __int128 kInt64Max = std::numeric_limits<std::int64_t>::max();

// `value` / 10^`shift`, rounded half away from zero (value >= 0).
__int128 DivideRounded(__int128 value, std::int32_t shift) {
    const __int128 divisor = Pow10(shift);
    return (value + divisor / 2) / divisor;
}

// value * 10^(target - scale), rounded half away from zero; nullopt past 64 bits.
// Both value and the scales keep the result's intermediate within 128 bits.
std::optional<std::int64_t> Rescale(__int128 value, std::int32_t scale, std::int32_t target) {
    __int128 result;
    if (scale <= target) {
        const __int128 factor = Pow10(target - scale);
        if (value > kInt64Max / factor) return std::nullopt;
        result = value * factor;
    } else {
        result = DivideRounded(value, scale - target);
    }
    if (result > kInt64Max) return std::nullopt;
    return static_cast<std::int64_t>(result);
}

}  // namespace

std::optional<Decimal> ParseDecimal(std::string_view text) {
    Decimal out;
    bool point = false;
    bool anyDigit = false;
    std::int32_t significant = 0;
    for (const char c : text) {
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        anyDigit = true;
        if (point && ++out.scale > kMaxDecimalScale) return std::nullopt;
        if (out.digits == 0 && c == '0') continue;  // a leading zero adds no digit
        if (++significant > kMaxDecimalDigits) return std::nullopt;
        out.digits = out.digits * 10 + (c - '0');
    }
    if (!anyDigit) return std::nullopt;
    return out;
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

std::optional<std::int64_t> ToMinorUnits(Decimal value, std::int32_t decimals) {
    return Rescale(value.digits, value.scale, decimals);
}

std::optional<Decimal> DecimalOfDouble(double value) {
    if (!std::isfinite(value) || value < 0.0) return std::nullopt;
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

std::optional<std::int64_t> DerivedTotal(Decimal unitPrice, double fuel, std::int32_t decimals) {
    const std::optional<Decimal> volume = DecimalOfDouble(fuel);
    if (!volume) return std::nullopt;
    // Both under 10^18: the product stays inside 128 bits. A tiny volume can have
    // hundreds of decimals; past 10^38 the product rounds to nothing.
    const __int128 product = static_cast<__int128>(unitPrice.digits) * volume->digits;
    const std::int32_t scale = unitPrice.scale + volume->scale;
    if (scale - decimals > 38) return 0;
    return Rescale(product, scale, decimals);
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
