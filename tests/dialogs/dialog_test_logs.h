// SPDX-License-Identifier: GPL-3.0-or-later
//
// Small logs for the record dialog tests, built and read back byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logdata/fill_up_record.h"
#include "logdata/log_test_files.h"
#include "support/temp_dir.h"

namespace fillora::test {

inline FillUpRecord Dated(int year, int month, int day, double odometer, double fuel,
                          std::uint8_t distanceUnit, std::uint8_t volumeUnit,
                          std::uint8_t fullTank) {
    FillUpRecord r{};
    r.year = static_cast<std::uint16_t>(year);
    r.month = static_cast<std::uint8_t>(month);
    r.day = static_cast<std::uint8_t>(day);
    r.distanceUnit = distanceUnit;
    r.volumeUnit = volumeUnit;
    r.fullTank = fullTank;
    r.odometer = odometer;
    r.fuelAmount = fuel;
    return r;
}

// The records of a log in file order, straight from its bytes.
inline std::vector<FillUpRecord> StoredRecords(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    std::vector<FillUpRecord> out;
    for (std::size_t pos = kHeaderSize; pos + kRecordSize <= bytes.size(); pos += kRecordSize) {
        out.push_back(DecodeRecord(bytes.data() + pos));
    }
    return out;
}

inline std::vector<double> StoredOdometers(const std::string& path) {
    return Odometers(ReadBytes(path));
}

}  // namespace fillora::test
