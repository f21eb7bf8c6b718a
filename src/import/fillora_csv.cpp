// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/fillora_csv.h"

#include <charconv>
#include <cstdio>

namespace fillora {
namespace {

// Writes a fill-up record as one CSV row and reads unit texts back into their stored bytes. The
// two text functions and the two parsers mirror each other, so a unit name changed in one must be
// changed in its partner as well. ParseByte serves the parsers for units without a name; it takes
// decimal digits only, up to the value 255.
std::optional<std::uint8_t> ParseByte(std::string_view text) {
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the pointer test is what rejects
    // "12x"; "256" fails the range test.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::string ShortestNumberText(double value) {
    // The shortest form of a double needs at most 24 characters, so the call cannot run out of
    // room and its error code is not tested.
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string StoredDistanceUnitText(std::uint8_t unit) {
    if (unit == 0) return "km";
    if (unit == 1) return "mi";
    return std::to_string(unit);
}

std::string StoredVolumeUnitText(std::uint8_t unit) {
    switch (unit) {
        case 0:
            return "L";
        case 1:
            return "USgal";
        case 2:
            return "UKgal";
        default:
            return std::to_string(unit);
    }
}

std::optional<std::uint8_t> ParseStoredDistanceUnit(std::string_view text) {
    if (text == "km") return 0;
    if (text == "mi") return 1;
    const auto value = ParseByte(text);
    // The names stand for 0 and 1; a number there would not read back the same.
    if (value && *value > 1) return value;
    return std::nullopt;
}

std::optional<std::uint8_t> ParseStoredVolumeUnit(std::string_view text) {
    if (text == "L") return 0;
    if (text == "USgal") return 1;
    if (text == "UKgal") return 2;
    const auto value = ParseByte(text);
    // "2" is refused because that unit is written as "UKgal"; "3" gives 3.
    if (value && *value > 2) return value;
    return std::nullopt;
}

std::string FilloraCsvRow(const FillUpRecord& r) {
    char date[16];
    std::snprintf(date, sizeof date, "%04u-%02u-%02u", static_cast<unsigned>(r.year),
                  static_cast<unsigned>(r.month), static_cast<unsigned>(r.day));
    std::string row = date;
    row += ',';
    row += ShortestNumberText(r.odometer);
    row += ',';
    row += StoredDistanceUnitText(r.distanceUnit);
    row += ',';
    row += ShortestNumberText(r.fuelAmount);
    row += ',';
    row += StoredVolumeUnitText(r.volumeUnit);
    row += ',';
    row += std::to_string(r.fullTank);
    row += ',';
    row += IsMissedFillUp(r) ? '1' : '0';
    return row;
}

}  // namespace fillora
