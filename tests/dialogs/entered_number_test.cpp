// SPDX-License-Identifier: GPL-3.0-or-later

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/entered_number.h"

namespace fillora {
namespace {

TEST(ParseEnteredNumber, keepsDigitsAndPointAndStopsAtASecondPoint) {
    const struct {
        const char* typed;
        double value;
    } cases[] = {
        {"12,345.6", 12345.6},  // the comma is dropped, not read as a decimal mark
        {"1.2.3", 1.2},         // the number ends at the second point
        {"", 0.0},              // an empty field stores 0
        {"abc", 0.0},
        {".", 0.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-3", 3.0},    // no sign survives the filter
        {"1e5", 15.0},  // nor an exponent
        {"  4 0 . 2 5 ", 40.25},
        {"１２3", 3.0},  // full-width digits are not digits here
        {"007.50", 7.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseEnteredNumber(c.typed), c.value) << '"' << c.typed << '"';
    }
}

TEST(ParseEnteredNumber, aFieldFullOfDigitsStaysFinite) {
    const std::string digits(255, '9');
    const double value = ParseEnteredNumber(digits);
    EXPECT_GT(value, 9e254);
    EXPECT_TRUE(std::isfinite(value));
}

}  // namespace
}  // namespace fillora
