// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fast fixed-point texts against std::to_chars, which the list, the panel,
// the export and fillora-cli wrote before: the same bytes for every value.

#include "viewmodel/fixed_text.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "stats/day_number.h"
#include "viewmodel/log_view.h"

namespace fillora {
namespace {

std::string Reference(double value, int decimals) {
    char text[kFixedTextRoom];
    return std::string(
        text,
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr);
}

// Counts the values whose text differs and keeps the first few for the message.
class Differences {
public:
    void Check(double value, int decimals) {
        char text[kFixedTextRoom];
        const std::string_view fast(text, WriteFixed(text, value, decimals) - text);
        const std::string expected = Reference(value, decimals);
        ++checked_;
        if (fast == expected) return;
        if (++count_ <= 5) {
            char bits[32];
            std::snprintf(bits, sizeof bits, "%a", value);
            examples_ += std::string(bits) + " with " + std::to_string(decimals) + ": '" +
                         std::string(fast) + "' for '" + expected + "'\n";
        }
    }
    std::uint64_t count() const { return count_; }
    std::uint64_t checked() const { return checked_; }
    const std::string& examples() const { return examples_; }

private:
    std::uint64_t count_ = 0;
    std::uint64_t checked_ = 0;
    std::string examples_;
};

TEST(FixedTextTest, SpecialValuesAsToChars) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.0, 2, "0.00"},      {-0.0, 2, "-0.00"},
        {-0.001, 2, "-0.00"},  {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},    {2.5, 0, "2"},
        {3.5, 0, "4"},         {0.05, 1, "0.1"},
        {12.345, 2, "12.35"},  {1e300, 1, nullptr},
        {-1e300, 2, nullptr},  {inf, 2, "inf"},
        {-inf, 1, "-inf"},     {nan, 2, "nan"},
        {-nan, 2, "-nan"},     {9007199254740993.0, 1, nullptr},
        {4.9e-324, 2, "0.00"}, {1234567.891, 1, "1234567.9"},
        {99.995, 2, nullptr},  {0.5, 0, "0"},
    };
    for (const auto& c : cases) {
        const std::string expected = c.text ? std::string(c.text) : Reference(c.value, c.decimals);
        EXPECT_EQ(Reference(c.value, c.decimals), expected) << c.value;
        EXPECT_EQ(FormatFixed(c.value, c.decimals), expected) << c.value;
        std::string appended = "x";
        AppendFixed(appended, c.value, c.decimals);
        EXPECT_EQ(appended, "x" + expected);
    }
}

// Ten million values: every kind of double, the values a log holds, and the
// neighbours of every kind of rounding tie, at the decimals the texts use.
TEST(FixedTextTest, TenMillionValuesWriteTheBytesOfToChars) {
    std::mt19937_64 random(20270101);
    Differences differences;
    const auto decimalsOf = [&](std::uint64_t r) {
        return static_cast<int>(r % 10 < 8 ? 1 + r % 2 : r % 5);
    };
    // Any bit pattern: NaNs, infinities, subnormals, huge and tiny values.
    for (int i = 0; i < 2'000'000; ++i) {
        const std::uint64_t bits = random();
        differences.Check(std::bit_cast<double>(bits), decimalsOf(bits >> 7));
    }
    // Odometers, trips, fuel and economies as a log holds them, both signs.
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int i = 0; i < 2'000'000; ++i) {
        const std::uint64_t r = random();
        const double scale = std::pow(10.0, static_cast<double>(r % 9) - 1.0);
        double value = uniform(random) * scale;
        if (r & 0x100) value = std::round(value * 100.0) / 100.0;  // typed with two decimals
        if (r & 0x200) value = -value;
        differences.Check(value, decimalsOf(r >> 11));
    }
    // Around decimal ties: (k + 1/2) / 10^d and up to 4 ulps either side.
    for (int i = 0; i < 600'000; ++i) {
        const std::uint64_t r = random();
        const int decimals = decimalsOf(r);
        const double k = static_cast<double>(r >> 20 & ((std::uint64_t{1} << (r % 40 + 1)) - 1));
        double value = (k + 0.5) / std::pow(10.0, decimals);
        for (int step = 0; step < 4; ++step) value = std::nextafter(value, -1.0);
        for (int step = 0; step < 9; ++step, value = std::nextafter(value, 1e308))
            differences.Check(value, decimals);
    }
    // Exact binary ties (k/8, k/16, ... k/2^12) and their neighbours.
    for (int i = 0; i < 1'000'000; ++i) {
        const std::uint64_t r = random();
        const double value =
            std::ldexp(static_cast<double>(r >> 24), -static_cast<int>(3 + r % 10));
        const int decimals = static_cast<int>(r >> 4 & 3);
        differences.Check(value, decimals);
        differences.Check(std::nextafter(value, 0.0), decimals);
        differences.Check(-value, decimals);
    }
    // Near 2^53 ÷ 10^d, where the scaled value stops being exact, and random
    // magnitudes from 1e-25 to 1e25.
    for (int i = 0; i < 1'000'000; ++i) {
        const std::uint64_t r = random();
        const int decimals = decimalsOf(r);
        const double edge = 9007199254740992.0 / std::pow(10.0, decimals);
        differences.Check(edge * (1.0 + (uniform(random) - 0.5) * 1e-3), decimals);
        differences.Check(std::pow(10.0, uniform(random) * 50.0 - 25.0), decimals);
    }
    EXPECT_GE(differences.checked(), 10'000'000u);
    EXPECT_EQ(differences.count(), 0u) << differences.examples();
}

std::string ShortestReference(double value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string JsonReference(double value) {
    if (!std::isfinite(value)) return "null";
    char text[64];
    return std::string(text, nlohmann::detail::to_chars(text, text + sizeof text, value));
}

// WriteShortest against to_chars(value), and WriteJsonNumberText (where it
// writes) against the JSON library's own number writer.
class ShortestDifferences {
public:
    void Check(double value) {
        char text[kFixedTextRoom];
        const std::string_view fast(text, WriteShortest(text, value) - text);
        ++checked_;
        Compare(value, fast, ShortestReference(value), "");
        if (const char* end = WriteJsonNumberText(text, value)) {
            ++json_;
            Compare(value, std::string_view(text, end - text), JsonReference(value), "json ");
        }
    }
    std::uint64_t checked() const { return checked_; }
    std::uint64_t json() const { return json_; }
    std::uint64_t count() const { return count_; }
    const std::string& examples() const { return examples_; }

private:
    void Compare(double value, std::string_view fast, const std::string& expected,
                 const char* what) {
        if (fast == expected || ++count_ > 5) return;
        char bits[32];
        std::snprintf(bits, sizeof bits, "%a", value);
        examples_ +=
            what + std::string(bits) + ": '" + std::string(fast) + "' for '" + expected + "'\n";
    }
    std::uint64_t checked_ = 0, json_ = 0, count_ = 0;
    std::string examples_;
};

// The shortest texts: every kind of double, values typed with 0 to 9
// decimals, whole numbers with trailing zeros, odometers summed from tenths
// and fuel from hundredths as a log's totals come out (17 digits), exact
// ties between two shortest decimals, and the edges of the integer path
// (2^-7, 2^53, powers of two, subnormals, huge values), both signs.
TEST(FixedTextTest, TenMillionShortestTextsAsToCharsAndTheJsonLibrary) {
    std::mt19937_64 random(4217);
    ShortestDifferences differences;
    const auto check = [&](double value) { differences.Check(value); };
    for (const double value : {0.0,
                               0.01,
                               0.001,
                               0.0099999,
                               0.0001,
                               0.00012,
                               0.0078125,
                               0.0078125 * 1.5,
                               0.1,
                               0.3,
                               10000.0,
                               100000.0,
                               1200000.0,
                               12000000.0,
                               1e15,
                               1e16,
                               0x1p50,
                               0x1p50 - 1,
                               0x1p50 + 0.25,
                               0x1p52,
                               0x1p52 + 1,
                               0x1p53 - 1,
                               0x1p53,
                               1e300,
                               5e-324,
                               2.2250738585072014e-308,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()}) {
        check(value);
        check(-value);
    }
    for (int i = 0; i < 2'000'000; ++i) check(std::bit_cast<double>(random()));
    for (int digits = 1; digits <= 2000; ++digits)  // small values, where to_chars turns scientific
        for (int decimals = 0; decimals <= 10; ++decimals)
            check(static_cast<double>(digits) / std::pow(10.0, decimals));
    for (int i = 0; i < 2'000'000; ++i) {
        const std::uint64_t r = random();
        const int decimals = static_cast<int>(r % 10);
        const auto digits = static_cast<double>((r >> 8) % 100'000'000'000ull >> (r >> 4 & 15));
        double value = digits / std::pow(10.0, decimals);
        if (r & 0x80) value = -value;
        check(value);
        check(std::nextafter(value, 1e300));
    }
    // Typed with one to three decimals over every magnitude the typed path
    // takes (2^-7 to past 2^43, where the doubles grow 1/1000 apart), and
    // the doubles up to two either side, which are not typed numbers but
    // lie next to one.
    for (int i = 0; i < 1'000'000; ++i) {
        const std::uint64_t r = random();
        const int decimals = 1 + static_cast<int>(r % 3);
        const auto digits =
            static_cast<double>((r >> 8) % (std::uint64_t{1} << (1 + (r >> 2) % 57)));
        double value = digits / std::pow(10.0, decimals);
        for (int step = 0; step < 2; ++step) value = std::nextafter(value, 0.0);
        for (int step = 0; step < 5; ++step, value = std::nextafter(value, 1e300))
            check(r & 0x40 ? -value : value);
    }
    // Running totals of tenths and hundredths, to 10^9.
    double odometer = 0.0, fuel = 0.0;
    for (int i = 0; i < 2'000'000; ++i) {
        const std::uint64_t r = random();
        odometer += 250.0 + static_cast<double>(r % 5000) / 10.0;
        fuel = 20.0 + static_cast<double>(r >> 20 & 4095) / 100.0 + (i % 7 == 0 ? fuel : 0.0);
        if (fuel > 1e6) fuel = 0.0;
        check(odometer);
        check(fuel);
        if (odometer > 1e9) odometer = static_cast<double>(r >> 40);
    }
    // Few bits after the point under a large whole part: the value lies
    // half-way between two decimals of as many digits more often than not.
    for (int i = 0; i < 1'000'000; ++i) {
        const std::uint64_t r = random();
        const double value =
            std::ldexp(static_cast<double>(r >> 11 | 1), -static_cast<int>(1 + r % 12));
        check(value);
        check(std::nextafter(value, 0.0));
    }
    for (int i = 0; i < 1'000'000; ++i) {
        const std::uint64_t r = random();
        check(static_cast<double>(r % 100000) * std::pow(10.0, static_cast<double>(r >> 20 & 15)));
        check(
            std::ldexp(1.0 + static_cast<double>(r >> 12) * 0x1p-52, 49 + static_cast<int>(r & 3)));
        check(std::ldexp(1.0, static_cast<int>(r % 2100) - 1074));  // powers of two, subnormal too
    }
    EXPECT_GE(differences.checked(), 10'000'000u);
    EXPECT_GE(differences.json(), 8'000'000u);  // the JSON writer leaves few to the library
    EXPECT_EQ(differences.count(), 0u) << differences.examples();
}

// A list cell's integer (tenths, hundredths) as the fixed text of its number.
TEST(FixedTextTest, UnitsWriteTheFixedTextOfTheirNumber) {
    std::mt19937_64 random(31);
    for (int i = 0; i < 400'000; ++i) {
        const auto units = static_cast<std::int32_t>(random() >> (32 + random() % 32));
        const int decimals = 1 + i % 4;
        char text[kFixedTextRoom];
        const std::string written(text, WriteUnits(text, units, decimals));
        ASSERT_EQ(written,
                  FormatFixed(static_cast<double>(units) / std::pow(10.0, decimals), decimals))
            << units << " with " << decimals;
    }
}

// The digits of whole numbers, at every width up to twenty.
TEST(FixedTextTest, PaddedNumbersAsPrintf) {
    std::mt19937_64 random(77);
    for (int i = 0; i < 200'000; ++i) {
        const std::uint64_t value = random() >> (random() % 64);
        const int width = static_cast<int>(i % 22);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%0*llu", width,
                      static_cast<unsigned long long>(value));
        char text[32];
        std::memset(text, '#', sizeof text);
        char* end = WritePadded(text, value, width);
        ASSERT_EQ(std::string(text, end), expected) << value << " at " << width;
        ASSERT_EQ(*end, '#') << "written past the number";
    }
    // The small numbers' tables: every value of a record's fields.
    for (std::uint32_t value = 0; value <= 70'000; ++value) {
        char text[32];
        ASSERT_EQ(std::string(text, WriteSmallNumber(text, value)), std::to_string(value));
    }
}

// Every date of years 1 to 9999 as snprintf("%04d-%02d-%02d") wrote it, and
// none for a date that does not exist.
TEST(FixedTextTest, IsoDatesOfEveryDayAsSnprintf) {
    int written = 0;
    for (int year = 1; year <= 9999; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day) {
                if (!IsValidCalendarDate(year, month, day)) continue;
                char expected[32];
                std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", year, month, day);
                ASSERT_EQ(FormatIsoCalendarDate(year, month, day), expected);
                ++written;
            }
    EXPECT_EQ(written, 3652059);  // the days from 0001-01-01 to 9999-12-31
    for (const auto& [year, month, day] :
         {std::array{2023, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2024, 13, 1}, {2024, 4, 31}})
        EXPECT_EQ(FormatIsoCalendarDate(year, month, day), "")
            << year << "-" << month << "-" << day;
}

}  // namespace
}  // namespace fillora
