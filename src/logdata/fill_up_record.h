// SPDX-License-Identifier: GPL-3.0-or-later
//
// One fill-up as stored in a log file, and the log file's header.
// Both are 24 bytes on disk, little-endian; they are encoded and decoded
// field by field so the layout never depends on the compiler's struct packing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fillora {

inline constexpr std::size_t kRecordSize = 24;
inline constexpr std::size_t kHeaderSize = 24;

// The byte offset of record `index` in a log file.
constexpr std::uint64_t RecordOffset(std::uint64_t index) {
    return kHeaderSize + kRecordSize * index;
}

struct FillUpRecord {
    std::uint16_t year = 0;         // four-digit calendar year
    std::uint8_t month = 0;         // 1-12
    std::uint8_t day = 0;           // 1-31
    std::uint8_t distanceUnit = 0;  // DistanceUnit: 0 kilometres, any other value miles
    std::uint8_t volumeUnit = 0;    // VolumeUnit: 0 litres, 1 US gallons, 2 UK gallons
    std::uint8_t fullTank = 0;      // non-zero = filled to full, 0 = partial fill
    std::uint8_t reserved = 0;      // flags: kMissedFillUpFlag; every other bit written as 0
    double odometer = 0.0;          // in distanceUnit
    double fuelAmount = 0.0;        // in volumeUnit

    bool operator==(const FillUpRecord&) const = default;
};

// Bit 0 of `reserved`: fill-ups were missed before this one, so the distance
// since the previous record has no valid economy. Logs written before the flag
// existed hold 0 there and read as before.
inline constexpr std::uint8_t kMissedFillUpFlag = 0x01;

inline bool IsMissedFillUp(const FillUpRecord& record) {
    return (record.reserved & kMissedFillUpFlag) != 0;
}
inline void SetMissedFillUp(FillUpRecord& record, bool missed) {
    record.reserved = static_cast<std::uint8_t>(missed ? record.reserved | kMissedFillUpFlag
                                                       : record.reserved & ~kMissedFillUpFlag);
}

using RecordBytes = std::array<std::uint8_t, kRecordSize>;

// 24 reserved bytes at the start of every non-empty log; readers ignore them.
struct LogFileHeader {
    std::array<std::uint8_t, kHeaderSize> reserved{};
};

// Writes `record` as its 24 on-disk bytes (reserved is written as stored).
void EncodeRecord(const FillUpRecord& record, std::uint8_t* out);
RecordBytes EncodeRecord(const FillUpRecord& record);

// Reads a record from 24 on-disk bytes.
FillUpRecord DecodeRecord(const std::uint8_t* bytes);

}  // namespace fillora
