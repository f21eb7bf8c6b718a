// SPDX-License-Identifier: GPL-3.0-or-later
//
// Building small logs on disk for the log store tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "logdata/fill_up_record.h"
#include "logdata/log_store.h"
#include "support/log_bytes.h"
#include "support/temp_dir.h"

namespace fillora::test {

inline FillUpRecord Fill(double odometer, double fuel = 40.0, std::uint8_t distanceUnit = 0,
                         std::uint8_t fullTank = 1) {
    FillUpRecord r;
    r.year = 2024;
    r.month = 5;
    r.day = 17;
    r.distanceUnit = distanceUnit;
    r.fullTank = fullTank;
    r.odometer = odometer;
    r.fuelAmount = fuel;
    return r;
}

// 2005-03-14, kilometres, litres, full, odometer 12345.6, fuel 40.25 (named apart from the
// stats fixture's WorkedExample, a whole log: one name for both would be one function).
inline FillUpRecord WorkedExampleRecord() {
    FillUpRecord r;
    r.year = 2005;
    r.month = 3;
    r.day = 14;
    r.fullTank = 1;
    r.odometer = 12345.6;
    r.fuelAmount = 40.25;
    return r;
}

// The odometers of a log's records in file order, read straight from its bytes.
inline std::vector<double> Odometers(const std::vector<std::uint8_t>& bytes) {
    std::vector<double> out;
    for (std::size_t pos = kHeaderSize; pos + kRecordSize <= bytes.size(); pos += kRecordSize) {
        out.push_back(DecodeRecord(bytes.data() + pos).odometer);
    }
    return out;
}

// Every name in `folder` but `keep`: temporary files a rewrite left behind.
inline std::vector<std::string> OtherFiles(const std::filesystem::path& folder,
                                           const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The folder's lock file stays once a writer has made it.
        if (entry.path().filename() != keep && entry.path().filename() != kLockFileName)
            names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace fillora::test
