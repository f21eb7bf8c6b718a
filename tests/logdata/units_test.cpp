// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/units.h"

#include <gtest/gtest.h>

namespace fillora {
namespace {

// unit is the display setting and the two bytes say in which units the record was entered. The
// want values are what the record must hold after the conversion.
struct ConversionCase {
    std::int32_t unit;
    std::uint8_t distanceUnit, volumeUnit;
    double odometer, fuel;
    double wantOdometer, wantFuel;
};

// Settings 0, 1 and 2 each have their own factors, while 3 and -1 leave the amounts alone. With
// setting 2, 10 of volume unit 1 become 8.33.
TEST(ConvertToDisplayUnits, usesTheFixedFactors) {
    const ConversionCase cases[] = {
        {0, 1, 1, 100, 10, 100 * 1.60934, 10 * 3.78541},
        {0, 0, 2, 100, 10, 100, 10 * 4.54609},
        {0, 7, 7, 100, 10, 100 * 1.60934, 10},  // any non-zero distance is miles; volume 7 stays
        {1, 0, 0, 100, 10, 100 * 0.62137, 10 * 0.26417},
        {1, 1, 1, 100, 10, 100, 10},
        {1, 1, 2, 100, 10, 100, 10 * 1.20095},
        {2, 1, 1, 100, 10, 100, 10 * 0.833},
        {2, 0, 0, 100, 10, 100 * 0.62137, 10 * 0.21997},
        {3, 1, 1, 100, 10, 100, 10},
        {-1, 0, 0, 100, 10, 100, 10},
    };
    for (const auto& c : cases) {
        FillUpRecord r;
        r.distanceUnit = c.distanceUnit;
        r.volumeUnit = c.volumeUnit;
        r.odometer = c.odometer;
        r.fuelAmount = c.fuel;
        ConvertToDisplayUnits(r, c.unit);
        EXPECT_DOUBLE_EQ(r.odometer, c.wantOdometer) << "unit " << c.unit;
        EXPECT_DOUBLE_EQ(r.fuelAmount, c.wantFuel) << "unit " << c.unit;
        // The unit bytes still name the entered units afterwards, so a record must be converted
        // only once: a second call would scale the amounts again.
        EXPECT_EQ(r.distanceUnit, c.distanceUnit);
        EXPECT_EQ(r.volumeUnit, c.volumeUnit);
    }
}

TEST(UnitLabels, everyNonZeroUnitShowsMilesPerGallon) {
    EXPECT_EQ(EconomyLabel(0), "km/L");
    EXPECT_EQ(ConsumptionLabel(0), "L/100km");
    for (std::int32_t unit : {1, 2, 7, -3}) {
        EXPECT_EQ(EconomyLabel(unit), "mpg");
        EXPECT_EQ(ConsumptionLabel(unit), "G/100M");
    }
}

}  // namespace
}  // namespace fillora
