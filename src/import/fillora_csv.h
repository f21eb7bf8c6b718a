// SPDX-License-Identifier: GPL-3.0-or-later
// The lossless CSV of a log: one row per stored record, in file order, that
// reads back to the same bytes. Header
//   date,odometer,distance_unit,fuel,volume_unit,full,missed
// ISO dates, numbers in the shortest form that reads back to the same double,
// units as `fillora-cli records` names them (km, mi; L, USgal, UKgal; any other
// stored value as its number), full = the stored full-tank byte, missed = 0 or 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logdata/fill_up_record.h"

namespace fillora {

inline constexpr std::string_view kFilloraCsvHeader =
    "date,odometer,distance_unit,fuel,volume_unit,full,missed";
// The columns that follow those since fill-ups have extras (extras_file.h),
// empty where a record has none: the table reads with or without them.
inline constexpr std::string_view kFilloraCsvExtrasColumns =
    ",total,unit_price,entered,currency,fuel_type,station,note";

// The shortest text that reads back as the same double ("12345.6", "0.1", "1e+300").
std::string ShortestNumberText(double value);

// "km", "mi", or the stored number; "L", "USgal", "UKgal", or the stored number.
std::string StoredDistanceUnitText(std::uint8_t unit);
std::string StoredVolumeUnitText(std::uint8_t unit);
// The reverse of the two above; nothing for any other text.
std::optional<std::uint8_t> ParseStoredDistanceUnit(std::string_view text);
std::optional<std::uint8_t> ParseStoredVolumeUnit(std::string_view text);

// One row of the table, without the line end.
std::string FilloraCsvRow(const FillUpRecord& record);
// Writes the same row (at most kFilloraCsvRowRoom bytes) and returns the end.
inline constexpr std::size_t kFilloraCsvRowRoom = 768;
char* WriteFilloraCsvRow(char* out, const FillUpRecord& record);
// Writes a stored date as "%04u-%02u-%02u" does (whatever the bytes hold) and returns the end.
char* WriteStoredDate(char* out, const FillUpRecord& record);

}  // namespace fillora
