// SPDX-License-Identifier: GPL-3.0-or-later
// The words exports use for units, in header texts ("Odo (km)", "Fill Amount
// (L)"), in unit columns ("mi", "US gal") and in settings ("KILOMETER",
// "US_GALLON"), read into the units a log stores. Internal to src/import.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fillora::import_detail {

inline constexpr std::uint8_t kKm = 0, kMiles = 1, kLitres = 0, kUsGallons = 1, kUkGallons = 2;

// km or miles, compared without regard to case: km, kilometer(s), kilometre(s),
// mi, mile(s); nothing for any other word.
std::optional<std::uint8_t> DistanceFromWord(std::string_view word);

// A volume unit named in a file: litres, US or UK gallons, gallons of either
// kind (`gallonsUnsaid`), or a unit a log cannot store (its name in `unstorable`).
struct VolumeWord {
    std::optional<std::uint8_t> unit;
    bool gallonsUnsaid = false;
    std::string unstorable;
    std::string unknownCode;  // a unit number no documentation lists
    bool storable() const { return unstorable.empty() && unknownCode.empty(); }
};
// L, l, litre(s), liter(s); US gal, US gallon(s), Gallons (US); UK gal, Imp gal,
// imperial gallon(s), Gallons (UK); gal, gallon(s) (which kind unsaid).
// Any other non-empty word is `unstorable`; "" gives nothing at all.
VolumeWord VolumeFromWord(std::string_view word);

// The text in the last parentheses of a header, lower case: "Odo (km)" gives
// "km", "Gallons (US)" gives "us"; "" where there are none.
std::string UnitInParentheses(std::string_view header);

}  // namespace fillora::import_detail
