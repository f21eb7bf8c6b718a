// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/entered_number.h"

#include <charconv>
#include <cmath>

namespace fillora {

std::string FilterNumberText(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.') kept.push_back(c);
    }
    return kept;
}

double ParseEnteredNumber(std::string_view text) {
    const std::string kept = FilterNumberText(text);
    // The number ends at the second point; from_chars reads "5." and ".5" as
    // the user means them and never looks at a sign or an exponent, as none
    // can be left after the filter.
    std::size_t end = kept.find('.');
    if (end != std::string::npos) end = kept.find('.', end + 1);
    const std::string_view number(kept.data(), end == std::string::npos ? kept.size() : end);
    if (number.find_first_of("0123456789") == std::string_view::npos) return 0.0;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::fixed);
    (void)ptr;
    // 255 digits at most reach the filter, so a range error cannot happen in
    // practice; keep the value finite whatever comes.
    if (ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

}  // namespace fillora
