// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/entered_number.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace fillora {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsMark(char c) {
    return c == '.' || c == ',';
}

// Whether `digits` split at `mark` is a first group of one to three digits
// followed by groups of exactly three.
bool IsGrouped(std::string_view digits, char mark) {
    std::size_t group = 0;
    bool first = true;
    for (char c : digits) {
        if (c != mark) {
            ++group;
            continue;
        }
        if (first ? (group < 1 || group > 3) : group != 3) return false;
        first = false;
        group = 0;
    }
    return !first && group == 3;
}

std::string WithoutMark(std::string_view digits, char mark) {
    std::string kept;
    for (char c : digits)
        if (c != mark) kept.push_back(c);
    return kept;
}

EnteredNumber Number(std::string digits) {
    EnteredNumber number;
    number.digits = std::move(digits);
    if (number.digits.find_first_of("0123456789") == std::string::npos) return number;
    double value = 0.0;
    const char* begin = number.digits.data();
    const auto [ptr, ec] =
        std::from_chars(begin, begin + number.digits.size(), value, std::chars_format::fixed);
    (void)ptr;
    // A field holds 255 characters at most, far inside a double's range; keep
    // the value finite whatever comes.
    if (ec == std::errc() && std::isfinite(value)) number.value = value;
    return number;
}

EnteredNumber NoNumber() {
    EnteredNumber refused;
    refused.kind = EnteredNumberKind::NoNumber;
    return refused;
}

}  // namespace

EnteredNumber ReadEnteredNumber(std::string_view text, char decimalMark) {
    std::string kept;  // digits and marks, in their order
    kept.reserve(text.size());
    std::size_t points = 0, commas = 0;
    for (char c : text) {
        if (IsDigit(c)) {
            kept.push_back(c);
        } else if (IsMark(c)) {
            kept.push_back(c);
            ++(c == '.' ? points : commas);
        }
    }
    if (points + commas == 0) return Number(std::move(kept));

    if (points == 0 || commas == 0) {
        const char mark = points != 0 ? '.' : ',';
        if (points + commas >= 2) {
            if (!IsGrouped(kept, mark)) return NoNumber();
            return Number(WithoutMark(kept, mark));
        }
        const std::size_t at = kept.find(mark);
        std::string decimal = kept;
        decimal[at] = '.';
        const std::string_view whole(kept.data(), at);
        // Read either way where the mark could also group a thousand.
        if (mark != decimalMark && whole.size() >= 1 && whole.size() <= 3 && whole[0] != '0' &&
            kept.size() - at - 1 == 3) {
            EnteredNumber ambiguous;
            ambiguous.kind = EnteredNumberKind::Ambiguous;
            ambiguous.digits = std::move(decimal);
            ambiguous.otherReading = WithoutMark(kept, mark);
            return ambiguous;
        }
        return Number(std::move(decimal));
    }

    // Both marks: the last one is the decimal mark and comes once; the other
    // groups the whole part before it.
    const std::size_t at = kept.find_last_of(".,");
    const char decimal = kept[at];
    const char grouping = decimal == '.' ? ',' : '.';
    if ((decimal == '.' ? points : commas) != 1) return NoNumber();
    const std::string_view whole(kept.data(), at);
    if (!IsGrouped(whole, grouping)) return NoNumber();
    std::string number = WithoutMark(whole, grouping);
    number.push_back('.');
    number.append(kept, at + 1);
    return Number(std::move(number));
}

}  // namespace fillora
