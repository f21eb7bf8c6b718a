// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/money.h"

#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/compiled_locales.h"

namespace fillora {
namespace {

// Each row pairs a text with the exact digits and scale wanted, the value being digits / 10^scale.
// The scale keeps trailing zeros, so "0.10" must give 10 and 2, not 1 and 1. The random test below
// covers mixtures that this table does not list.
TEST(ParseDecimal, readsCNotationAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        std::int64_t digits;
        std::int32_t scale;
    };
    const Case cases[] = {
        {"12", true, 12, 0},
        {"12.", true, 12, 0},
        {".5", true, 5, 1},
        {"1.499", true, 1499, 3},
        {"0.10", true, 10, 2},
        {"000000000000000000001", true, 1, 0},  // leading zeros are no digits
        {"999999999999999999", true, 999999999999999999, 0},
        {"9999999999999999999", false, 0, 0},  // 19 digits
        {"0.0000000001", false, 0, 0},         // 10 decimals
        {"", false, 0, 0},
        {".", false, 0, 0},
        {"-1", false, 0, 0},
        {"+1", false, 0, 0},
        {"1,5", false, 0, 0},
        {"1.2.3", false, 0, 0},
        {"1e3", false, 0, 0},
        {" 1", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto got = ParseDecimal(c.text);
        // ASSERT ends the test on a mismatch, so the dereferences below do not run on an empty
        // result.
        ASSERT_EQ(got.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(got->digits, c.digits) << c.text;
            EXPECT_EQ(got->scale, c.scale) << c.text;
        }
    }
}

// The rules read one byte at a time, as a reference for texts of any length.
std::optional<Decimal> DecimalByRules(std::string_view text) {
    Decimal out;
    bool point = false, anyDigit = false;
    int significant = 0;
    for (const char c : text) {
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        anyDigit = true;
        // The scale grows before leading zeros are skipped, because a zero after the point still
        // moves the value: ".05" ends as digits 5, scale 2.
        if (point && ++out.scale > kMaxDecimalScale) return std::nullopt;
        // Zeros ahead of the first non-zero digit use up none of the digit limit, so a long run of
        // them still parses.
        if (out.digits == 0 && c == '0') continue;
        // Checked before the multiplication, so a text with too many digits is refused before it
        // can overflow the 64-bit digits.
        if (++significant > kMaxDecimalDigits) return std::nullopt;
        out.digits = out.digits * 10 + (c - '0');
    }
    // Refuses "" and ".", while "0" passes with digits 0.
    if (!anyDigit) return std::nullopt;
    return out;
}

TEST(ParseDecimal, readsEveryTextAsTheRulesDo) {
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(23);
    // Repeated zeros and points make leading zeros and second points common. '/' and ':' are the
    // neighbours of '0' and '9' in ASCII, so a digit range that is one too wide shows up.
    const char alphabet[] = "0000123456789...-e /:";
    for (int i = 0; i < 50000; ++i) {
        // Lengths run from 0 to 21, which reaches the empty text and texts past the 18-digit
        // limit.
        std::string text(random() % 22, '0');
        // The - 1 leaves out the literal's closing NUL.
        for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
        EXPECT_EQ(ParseDecimal(text), DecimalByRules(text)) << text;
    }
}

TEST(CurrencyDecimals, knowsTheMinorUnitOfCurrentCodes) {
    EXPECT_EQ(CurrencyDecimals("EUR"), 2);
    EXPECT_EQ(CurrencyDecimals("USD"), 2);
    EXPECT_EQ(CurrencyDecimals("KRW"), 0);
    EXPECT_EQ(CurrencyDecimals("JPY"), 0);
    EXPECT_EQ(CurrencyDecimals("KWD"), 3);
    EXPECT_EQ(CurrencyDecimals("AED"), 2);  // the first of the table
    EXPECT_EQ(CurrencyDecimals("ZMW"), 2);  // and the last
    // Wrong case, wrong length, an unknown code and a withdrawn one all give no value rather than
    // a default.
    for (const char* bad : {"eur", "EU", "EURO", "", "XYZ", "DEM"})
        EXPECT_FALSE(CurrencyDecimals(bad).has_value()) << bad;
    // Without a currency, amounts still get two decimals, although CurrencyDecimals("") has no
    // answer.
    EXPECT_EQ(AmountDecimals(""), 2);
}

// Totals are whole minor units: 1.499 x 40 = 59.96 gives 5996 at two decimals.
TEST(DerivedTotal, roundsTheExactProductHalfAwayFromZero) {
    struct Case {
        const char* unitPrice;
        double fuel;
        std::int32_t decimals;
        std::int64_t want;
    };
    const Case cases[] = {
        {"1.499", 40.0, 2, 5996},     // 59.96 exactly
        {"1.5", 0.1, 2, 15},          // 0.15: the double 0.1 read as 0.1, not 0.1000000000000000055
        {"1.25", 0.3, 2, 38},         // 0.375 -> 0.38 (half away from zero)
        {"1.25", 0.1, 2, 13},         // 0.125 -> 0.13
        {"1.249", 0.5, 2, 62},        // 0.6245 -> 0.62
        {"1659", 45.23, 0, 75037},    // KRW: 75036.57 -> 75037
        {"1659", 45.5, 0, 75485},     // 75484.5 -> 75485
        {"0.999", 33.333, 3, 33300},  // KWD: 33.299667 -> 33.300
        {"2", 0.0, 2, 0},
    };
    for (const Case& c : cases) {
        const auto price = ParseDecimal(c.unitPrice);
        ASSERT_TRUE(price);
        EXPECT_EQ(DerivedTotal(*price, c.fuel, c.decimals), c.want)
            << c.unitPrice << " x " << c.fuel;
    }
    const Decimal huge{999999999999999999, 0};
    EXPECT_FALSE(DerivedTotal(huge, 1e6, 2).has_value());  // past 64 bits
    EXPECT_FALSE(DerivedTotal(Decimal{1, 0}, -1.0, 2).has_value());
    EXPECT_FALSE(DerivedTotal(Decimal{1, 0}, std::numeric_limits<double>::quiet_NaN(), 2));
    EXPECT_EQ(DerivedTotal(Decimal{1, 0}, 1e-300, 2), 0);  // rounds to nothing, no overflow
    // A fuel stored as -0 (by another program) costs nothing, and has no unit price.
    EXPECT_EQ(DerivedTotal(Decimal{1499, 3}, -0.0, 2), 0);
    EXPECT_FALSE(DerivedUnitPrice(5996, 2, -0.0).has_value());
}

// Amounts are integers in minor units, and a conversion that does not fit 64 bits gives no value:
// 999999999999999999 x 100 is about 1e20, past the limit of about 9.2e18.
TEST(MinorUnits, convertAndPrintExactly) {
    EXPECT_EQ(ToMinorUnits(Decimal{45, 0}, 2), 4500);
    EXPECT_EQ(ToMinorUnits(Decimal{12345, 3}, 2), 1235);  // 12.345 -> 12.35
    EXPECT_EQ(ToMinorUnits(Decimal{12344, 3}, 2), 1234);
    EXPECT_FALSE(ToMinorUnits(Decimal{999999999999999999, 0}, 2).has_value());

    EXPECT_EQ(FormatMinorUnits(150, 2), "1.50");
    EXPECT_EQ(FormatMinorUnits(5, 2), "0.05");
    EXPECT_EQ(FormatMinorUnits(-5, 2), "-0.05");
    EXPECT_EQ(FormatMinorUnits(45000, 0), "45000");
    EXPECT_EQ(FormatMinorUnits(0, 3), "0.000");
    // The cast comes before the multiplication, which would overflow in 64 bits.
    const __int128 big = static_cast<__int128>(INT64_MAX) * 1000;
    EXPECT_EQ(FormatMinorUnits(big, 2), "92233720368547758070.00");

    // The input counts 1/10000. Trailing zeros go, but not below the currency's decimals: 1.4990
    // prints as 1.499, 1.5000 as 1.50.
    EXPECT_EQ(FormatTenThousandths(14990, 2), "1.499");
    EXPECT_EQ(FormatTenThousandths(15000, 2), "1.50");
    EXPECT_EQ(FormatTenThousandths(16590000, 0), "1659");
    EXPECT_EQ(FormatTenThousandths(12345, 0), "1.2345");
    EXPECT_EQ(FormatRatio(0.5L / 3, 2), "0.1667");
    EXPECT_EQ(FormatRatio(2.0L, 2), "2.00");
    EXPECT_EQ(FormatRatio(std::numeric_limits<long double>::quiet_NaN(), 2), "");
}

// The result is in ten-thousandths. 75037 / 45.23 gives 1659.0095, not the 1659 of the
// DerivedTotal case, because that total was rounded up from 75036.57.
TEST(DerivedUnitPrice, dividesTheTotalByTheFuel) {
    EXPECT_EQ(DerivedUnitPrice(5996, 2, 40.0), 14990);       // 59.96 / 40 = 1.499
    EXPECT_EQ(DerivedUnitPrice(75037, 0, 45.23), 16590095);  // 1659.0095...
    EXPECT_EQ(DerivedUnitPrice(100, 2, 3.0), 3333);          // 0.3333
    EXPECT_FALSE(DerivedUnitPrice(100, 2, 0.0).has_value());
}

// LC_ALL overrides the other two variables, so it is unset while the cases run. The loop uses
// EXPECT only, so a failed case still reaches the restore at the end.
TEST(LocaleCurrency, isTheCurrencyOfTheMonetaryLocaleElseNone) {
    const test::CompiledLocales locales({"de_DE", "ko_KR"});
    // Copies, because later setenv and unsetenv calls may invalidate the pointers getenv returned.
    std::string saved[3];
    const char* names[3] = {"LC_ALL", "LC_MONETARY", "LANG"};
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    ::unsetenv("LC_ALL");
    const struct {
        const char* monetary;
        const char* lang;
        const char* currency;
    } cases[] = {
        {"de_DE.UTF-8", "C", "EUR"},
        {"ko_KR.UTF-8", "C", "KRW"},
        {"ko_KR.UTF-8", "de_DE.UTF-8", "KRW"},  // LC_MONETARY, not the language, says
        {nullptr, "de_DE.UTF-8", "EUR"},        // else LANG
        {"C", "de_DE.UTF-8", ""},               // the C locale has none
        {nullptr, nullptr, ""},
        {"xx_YY.UTF-8", nullptr, ""},  // a locale that is not there: none, no failure
    };
    for (const auto& c : cases) {
        // A null value means the variable is unset, which differs from "C": an unset LC_MONETARY
        // lets LANG decide, "C" does not.
        for (const auto& [name, value] : {std::pair{"LC_MONETARY", c.monetary}, {"LANG", c.lang}})
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        EXPECT_EQ(LocaleCurrency(), c.currency)
            << (c.monetary ? c.monetary : "-") << " / " << (c.lang ? c.lang : "-");
        // A Currency setting goes before the locale's.
        EXPECT_EQ(NewAmountCurrency("USD"), "USD");
        EXPECT_EQ(NewAmountCurrency(""), c.currency);
    }
    // An empty copy stands for a variable that was unset or empty; both come back as unset, which
    // locale lookup treats alike.
    for (int i = 0; i < 3; ++i)
        saved[i].empty() ? ::unsetenv(names[i]) : ::setenv(names[i], saved[i].c_str(), 1);
}

}  // namespace
}  // namespace fillora
