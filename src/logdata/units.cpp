#include "logdata/units.h"

namespace fillora {

std::string_view DistanceUnitLabel(DistanceUnit unit) {
    return unit == DistanceUnit::Kilometres ? "미터" : "마일";
}

std::string_view VolumeUnitLabel(VolumeUnit unit) {
    switch (unit) {
        case VolumeUnit::Litres: return "리터";
        case VolumeUnit::UsGallons: return "갤론 (USA)";
        case VolumeUnit::UkGallons: return "갤론 (UK)";
    }
    return "";
}

std::string_view EconomyUnitSettingsLabel(EconomyUnit unit) {
    switch (unit) {
        case EconomyUnit::KmPerLitre: return "km/L";
        case EconomyUnit::MilesPerUsGallon: return "mile/gallon (USA)";
        case EconomyUnit::MilesPerUkGallon: return "mile/gallon (UK)";
    }
    return "";
}

std::string_view EconomyLabel(std::int32_t unit) { return unit == 0 ? "km/L" : "mpg"; }

std::string_view ConsumptionLabel(std::int32_t unit) { return unit == 0 ? "L/100km" : "G/100M"; }

void ConvertToDisplayUnits(FillUpRecord& r, std::int32_t unit) {
    // The factors are the handheld's own rounded constants; they are not derived
    // from one another, so a log shows the same figures it always did.
    switch (unit) {
        case 0:
            if (r.distanceUnit != 0) r.odometer *= 1.60934;
            if (r.volumeUnit == 1) r.fuelAmount *= 3.78541;
            else if (r.volumeUnit == 2) r.fuelAmount *= 4.54609;
            break;
        case 1:
            if (r.distanceUnit == 0) r.odometer *= 0.62137;
            if (r.volumeUnit == 0) r.fuelAmount *= 0.26417;
            else if (r.volumeUnit == 2) r.fuelAmount *= 1.20095;
            break;
        case 2:
            if (r.distanceUnit == 0) r.odometer *= 0.62137;
            if (r.volumeUnit == 0) r.fuelAmount *= 0.21997;
            else if (r.volumeUnit == 1) r.fuelAmount *= 0.833;
            break;
        default:
            break;
    }
}

}  // namespace fillora
