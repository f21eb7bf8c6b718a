// SPDX-License-Identifier: GPL-3.0-or-later

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/entered_number.h"

namespace fillora {
namespace {

// What a text reads as: a number, both readings of an ambiguous text, or no number.
struct Reading {
    EnteredNumberKind kind;
    std::string digits;
    std::string other;  // Ambiguous only
};

Reading Num(std::string digits) {
    return {EnteredNumberKind::Number, std::move(digits), {}};
}
Reading Both(std::string decimal, std::string grouping) {
    return {EnteredNumberKind::Ambiguous, std::move(decimal), std::move(grouping)};
}
const Reading kNone{EnteredNumberKind::NoNumber, {}, {}};

TEST(ReadEnteredNumber, readsEachTextOneWayInEveryLocaleOrRefusesIt) {
    const struct {
        const char* typed;
        Reading point;  // where the point is the decimal mark (en_US, ko_KR, C)
        Reading comma;  // where the comma is (de_DE, fr_FR)
    } cases[] = {
        // One mark once is the decimal mark, whichever it is.
        {"60000.5", Num("60000.5"), Num("60000.5")},
        {"60000,5", Num("60000.5"), Num("60000.5")},
        {"45.25", Num("45.25"), Num("45.25")},
        {"45,25", Num("45.25"), Num("45.25")},
        // Three digits after it could be a thousand where it is not the decimal mark.
        {"60.600", Num("60.600"), Both("60.600", "60600")},
        {"60,600", Both("60.600", "60600"), Num("60.600")},
        {"1,000", Both("1.000", "1000"), Num("1.000")},
        // ... but not after a first group that grouping cannot have.
        {"60000,600", Num("60000.600"), Num("60000.600")},
        {"0.500", Num("0.500"), Num("0.500")},
        {",600", Num(".600"), Num(".600")},
        {"60.6000", Num("60.6000"), Num("60.6000")},
        // Grouping: two marks of one kind, or the first of two kinds.
        {"1.234.567", Num("1234567"), Num("1234567")},
        {"1,234,567", Num("1234567"), Num("1234567")},
        {"60.600,5", Num("60600.5"), Num("60600.5")},
        {"12,345.6", Num("12345.6"), Num("12345.6")},
        {"1.234.567,89", Num("1234567.89"), Num("1234567.89")},
        // Marks where no number has them.
        {"1.2.3", kNone, kNone},
        {"1,2,3", kNone, kNone},
        {"1.234.", kNone, kNone},
        {"1234.567.890", kNone, kNone},
        {"1,2.3", kNone, kNone},
        {"1.234,5,6", kNone, kNone},
        {"1.234,567.8", kNone, kNone},
        // What the fields always read this way.
        {"", Num(""), Num("")},
        {"abc", Num(""), Num("")},
        {".", Num("."), Num(".")},
        {".5", Num(".5"), Num(".5")},
        {"5,", Num("5."), Num("5.")},
        {"-3", Num("3"), Num("3")},
        {"  4 0 . 2 5 ", Num("40.25"), Num("40.25")},
        {"60\u202f600,5", Num("60600.5"), Num("60600.5")},  // fr_FR's own grouping space
        {"１２3", Num("3"), Num("3")},                      // full-width digits are not digits here
        {"007.50", Num("007.50"), Num("007.50")},
    };
    for (const auto& c : cases) {
        for (const auto& [mark, want] : {std::pair{'.', c.point}, std::pair{',', c.comma}}) {
            SCOPED_TRACE(std::string("\"") + c.typed + "\" with the decimal mark " + mark);
            const EnteredNumber read = ReadEnteredNumber(c.typed, mark);
            EXPECT_EQ(read.kind, want.kind);
            EXPECT_EQ(read.digits, want.digits);
            EXPECT_EQ(read.otherReading, want.other);
            if (want.kind == EnteredNumberKind::Number) {
                const double value = want.digits.find_first_of("0123456789") == std::string::npos
                                         ? 0.0
                                         : std::stod(want.digits);
                EXPECT_EQ(read.value, value);
            } else {
                EXPECT_EQ(read.value, 0.0);
            }
        }
    }
}

TEST(ReadEnteredNumber, aFieldFullOfDigitsStaysFinite) {
    const std::string digits(255, '9');
    const EnteredNumber read = ReadEnteredNumber(digits, '.');
    EXPECT_EQ(read.kind, EnteredNumberKind::Number);
    EXPECT_GT(read.value, 9e254);
    EXPECT_TRUE(std::isfinite(read.value));
}

}  // namespace
}  // namespace fillora
