// SPDX-License-Identifier: GPL-3.0-or-later
// The export files of tests/import/fixtures, made up in the shape of each
// app's real exports.
#pragma once

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "import/import_file.h"
#include "support/temp_dir.h"

namespace fillora::test {

inline std::string FixturePath(const std::string& name) {
    return std::string(FILLORA_SOURCE_DIR) + "/tests/import/fixtures/" + name;
}

inline std::string Fixture(const std::string& name) {
    const auto bytes = ReadBytes(FixturePath(name));
    return std::string(bytes.begin(), bytes.end());
}

// One fill-up as a line of text, for tables of expectations:
// "2024-06-21 45210 38.2 full" with " missed", " km"/" mi" and
// " L"/" USgal"/" UKgal"/" gal?" where the file says them, " tank2".
inline std::string Describe(const ImportedFillUp& f) {
    const FillUpRecord& r = f.record;
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", r.year, r.month, r.day);
    std::ostringstream out;
    out << date << ' ' << r.odometer << ' ' << r.fuelAmount << (r.fullTank ? " full" : " partial");
    if (IsMissedFillUp(r)) out << " missed";
    if (f.distanceKnown) out << (r.distanceUnit ? " mi" : " km");
    if (f.volumeKnown) out << (r.volumeUnit == 0 ? " L" : r.volumeUnit == 1 ? " USgal" : " UKgal");
    if (f.gallonsUnsaid) out << " gal?";
    if (f.tank == 2) out << " tank2";
    return out.str();
}

inline std::vector<std::string> Describe(const ImportedVehicle& v) {
    std::vector<std::string> out;
    for (const auto& f : v.fillUps) out.push_back(Describe(f));
    return out;
}

// A Fuelly export of `rows` fill-ups shared out among `vehicles` cars ("Car 1",
// "Car 2", …), one a day from 2000-01-01, each car's odometer going up by 400:
// a file as large as a test needs, in the shape of the fixture fuelly.csv.
inline std::string GeneratedFuellyExport(std::size_t rows, int vehicles = 1) {
    std::string text =
        "car_name,model,mpg,odometer,miles,gallons,price,city_percentage,fuelup_date,"
        "date_added,tags,notes,missed_fuelup,partial_fuelup\n";
    text.reserve(rows * 64);
    char line[160];
    for (std::size_t i = 0; i < rows; ++i) {
        const int car = static_cast<int>(i % static_cast<std::size_t>(vehicles)) + 1;
        const std::size_t day = i;
        std::snprintf(line, sizeof line, "Car %d,,0,%zu,0,%.1f,,,%04zu-%02zu-%02zu,,,,0,0\n", car,
                      1000 + 400 * (i / static_cast<std::size_t>(vehicles)),
                      9.5 + static_cast<double>(i % 7), 2000 + day / 336, 1 + day / 28 % 12,
                      1 + day % 28);
        text += line;
    }
    return text;
}

}  // namespace fillora::test

namespace fillora {

// For the failure messages of the tests: the kind's number and the values.
inline std::ostream& operator<<(std::ostream& out, const ImportError& e) {
    out << "fault " << static_cast<int>(e.fault);
    for (const auto& v : e.values) out << " '" << v << "'";
    return out;
}

inline std::ostream& operator<<(std::ostream& out, const RowProblem& p) {
    out << "line " << p.line << ": fault " << static_cast<int>(p.fault) << " field "
        << static_cast<int>(p.field);
    for (const auto& v : p.values) out << " '" << v << "'";
    return out;
}

}  // namespace fillora
