// SPDX-License-Identifier: GPL-3.0-or-later
//
// The units a record is stored in and the display unit systems, with the
// labels the program shows and the one conversion into display units.
#pragma once

#include <cstdint>
#include <string_view>

#include "logdata/fill_up_record.h"

namespace fillora {

enum class DistanceUnit : std::uint8_t { Kilometres = 0, Miles = 1 };
enum class VolumeUnit : std::uint8_t { Litres = 0, UsGallons = 1, UkGallons = 2 };
// The `Unit` setting; a 32-bit value that may hold anything, so it is kept as
// an integer wherever it is read from outside.
enum class EconomyUnit : std::int32_t {
    KmPerLitre = 0,
    MilesPerUsGallon = 1,
    MilesPerUkGallon = 2
};

// Labels of the entry dialog's unit radios ("미터", "마일"; "리터", "갤론 (USA)", "갤론 (UK)").
std::string_view DistanceUnitLabel(DistanceUnit unit);
std::string_view VolumeUnitLabel(VolumeUnit unit);
// The short unit written beside a stored value: "km" for distance unit 0, "mi"
// for any other (as the conversion reads it); "L", "gal (US)", "gal (UK)" for
// volume units 0, 1, 2, and "L" for any other.
std::string_view DistanceUnitSymbol(std::uint8_t distanceUnit);
std::string_view VolumeUnitSymbol(std::uint8_t volumeUnit);
// "km/L" for 0, "mpg" for every other value.
std::string_view EconomyLabel(std::int32_t unit);
// "L/100km" for 0, "G/100M" for every other value.
std::string_view ConsumptionLabel(std::int32_t unit);

// Rewrites odometer and fuelAmount of a loaded copy into the display units of
// `unit` (the `Unit` setting); the unit bytes keep the stored units. Apply it
// once, and never to a record that will be written back. Inline: a load
// converts every record.
inline void ConvertToDisplayUnits(FillUpRecord& r, std::int32_t unit) {
    // The factors are the handheld's own rounded constants; they are not derived
    // from one another, so a log shows the same figures it always did.
    switch (unit) {
        case 0:
            if (r.distanceUnit != 0) r.odometer *= 1.60934;
            if (r.volumeUnit == 1)
                r.fuelAmount *= 3.78541;
            else if (r.volumeUnit == 2)
                r.fuelAmount *= 4.54609;
            break;
        case 1:
            if (r.distanceUnit == 0) r.odometer *= 0.62137;
            if (r.volumeUnit == 0)
                r.fuelAmount *= 0.26417;
            else if (r.volumeUnit == 2)
                r.fuelAmount *= 1.20095;
            break;
        case 2:
            if (r.distanceUnit == 0) r.odometer *= 0.62137;
            if (r.volumeUnit == 0)
                r.fuelAmount *= 0.21997;
            else if (r.volumeUnit == 1)
                r.fuelAmount *= 0.833;
            break;
        default:
            break;
    }
}

}  // namespace fillora
