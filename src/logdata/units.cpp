// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/units.h"

namespace fillora {

// Maps unit codes to fixed label text. The views point at string literals, so they stay valid for
// the whole run. The functions taking plain integers give even an unknown code a label.
std::string_view DistanceUnitLabel(DistanceUnit unit) {
    return unit == DistanceUnit::Kilometres ? "미터" : "마일";
}

std::string_view VolumeUnitLabel(VolumeUnit unit) {
    switch (unit) {
        case VolumeUnit::Litres:
            return "리터";
        case VolumeUnit::UsGallons:
            return "갤론 (USA)";
        case VolumeUnit::UkGallons:
            return "갤론 (UK)";
    }
    // Reached only by a value cast to VolumeUnit from outside its three enumerators.
    return "";
}

std::string_view DistanceUnitSymbol(std::uint8_t distanceUnit) {
    return distanceUnit == 0 ? "km" : "mi";
}

std::string_view VolumeUnitSymbol(std::uint8_t volumeUnit) {
    if (volumeUnit == 1) return "gal (US)";
    if (volumeUnit == 2) return "gal (UK)";
    return "L";
}

std::string_view EconomyLabel(std::int32_t unit) {
    return unit == 0 ? "km/L" : "mpg";
}

std::string_view ConsumptionLabel(std::int32_t unit) {
    return unit == 0 ? "L/100km" : "G/100M";
}

}  // namespace fillora
