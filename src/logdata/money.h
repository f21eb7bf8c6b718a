// SPDX-License-Identifier: GPL-3.0-or-later
//
// Exact money: amounts are kept as the decimal text the user entered and
// computed in integers, in the minor units of their currency (cents for EUR,
// whole won for KRW), never in floating point. Amounts of different currencies
// are never added together; that is the caller's business, these routines
// know one amount at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fillora {

// A non-negative decimal number: digits / 10^scale.
struct Decimal {
    std::int64_t digits = 0;
    std::int32_t scale = 0;  // 0..kMaxDecimalScale
    bool operator==(const Decimal&) const = default;
};

// The most digits a decimal may have after the point.
inline constexpr std::int32_t kMaxDecimalScale = 9;
// The most significant digits of a decimal (all of them fit in 64 bits).
inline constexpr std::int32_t kMaxDecimalDigits = 18;

// Reads a number in C notation as stored: digits with at most one '.', at least
// one digit ("12", "12.", ".5", "1.499"); no sign, no exponent, no spaces, no
// group separators; at most kMaxDecimalDigits digits without leading zeros and
// kMaxDecimalScale after the point. nullopt for anything else.
// The form with `out` gives false for anything else.
bool ParseDecimal(std::string_view text, Decimal& out);
inline std::optional<Decimal> ParseDecimal(std::string_view text) {
    Decimal out;
    if (!ParseDecimal(text, out)) return std::nullopt;
    return out;
}

// The decimals an amount of `code` has (its minor unit: 2 for EUR and USD, 0
// for KRW and JPY, 3 for KWD), or nullopt for a code that is not a current
// ISO 4217 currency. Codes are three upper-case letters.
std::optional<std::int32_t> CurrencyDecimals(std::string_view code);

// Every current ISO 4217 code, in code order.
std::vector<std::string_view> CurrencyCodes();

// The decimals used for an amount of `code`: CurrencyDecimals, or 2 for an
// amount without a currency (or of a code this program does not know).
std::int32_t AmountDecimals(std::string_view code);

// The currency of the desktop's monetary locale (LC_MONETARY, as the
// environment sets it), or "" when it names none this program knows.
std::string LocaleCurrency();

// The currency new amounts are in: `setting` (the Currency setting) when it
// names one, else the locale's.
inline std::string NewAmountCurrency(const std::string& setting);

// a == b for two currencies as written, without a call for the few bytes of
// a code (a loop over many amounts compares them once each).
inline bool SameCurrencyText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() > 4) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Whether `code` is a current ISO 4217 currency code.
inline bool IsCurrencyCode(std::string_view code) {
    return CurrencyDecimals(code).has_value();
}

inline std::string NewAmountCurrency(const std::string& setting) {
    return setting.empty() ? LocaleCurrency() : setting;
}

// `value` in units of 10^-decimals, rounded half away from zero; nullopt if it
// does not fit in 64 bits. The forms with `out` give the value there and
// false for none, for a loop over many amounts (an optional built in memory
// and read back whole stalls its own load).
bool ToMinorUnits(Decimal value, std::int32_t decimals, std::int64_t& out);
inline std::optional<std::int64_t> ToMinorUnits(Decimal value, std::int32_t decimals) {
    std::int64_t out = 0;
    if (!ToMinorUnits(value, decimals, out)) return std::nullopt;
    return out;
}

// What `fuel` (a stored volume, written as the shortest decimal that reads back
// as the same double) costs at `unitPrice`: the exact product, rounded half away
// from zero to `decimals`. nullopt for a negative, infinite or NaN fuel and for
// a product past 64 bits.
bool DerivedTotal(Decimal unitPrice, double fuel, std::int32_t decimals, std::int64_t& out);
inline std::optional<std::int64_t> DerivedTotal(Decimal unitPrice, double fuel,
                                                std::int32_t decimals) {
    std::int64_t out = 0;
    if (!DerivedTotal(unitPrice, fuel, decimals, out)) return std::nullopt;
    return out;
}

// The price per unit of `fuel` that `total` (in minor units of `decimals`)
// comes to, in units of 10^-4 rounded half away from zero; nullopt for no fuel.
std::optional<std::int64_t> DerivedUnitPrice(std::int64_t total, std::int32_t decimals,
                                             double fuel);

// The shortest decimal that reads back as `value` (a stored volume), or
// nullopt for a negative, infinite or NaN value or one past kMaxDecimalDigits.
std::optional<Decimal> DecimalOfDouble(double value);

// `units` (of 10^-decimals) in C notation with exactly `decimals` decimals:
// FormatMinorUnits(150, 2) == "1.50", FormatMinorUnits(-5, 2) == "-0.05",
// FormatMinorUnits(45000, 0) == "45000".
std::string FormatMinorUnits(__int128 units, std::int32_t decimals);

// `units` of 10^-4 with trailing zeros dropped, but at least `atLeast`
// decimals: FormatTenThousandths(14990, 2) == "1.499", (15000, 2) == "1.50".
std::string FormatTenThousandths(__int128 units, std::int32_t atLeast);

// A ratio given to up to four decimals as FormatTenThousandths does; "" for
// a NaN or infinite one.
std::string FormatRatio(long double value, std::int32_t atLeast);

}  // namespace fillora
