// SPDX-License-Identifier: GPL-3.0-or-later
//
// One fill-up as stored in a log file, and the log file's header.
// Both are 24 bytes on disk, little-endian; they are encoded and decoded
// field by field so the layout never depends on the compiler's struct packing.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

namespace detail {

// Little-endian fields as single loads and stores where the machine is
// little-endian; byte by byte elsewhere. Inline: a load decodes every record.
inline std::uint16_t GetU16(const std::uint8_t* in) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint16_t v;
        std::memcpy(&v, in, sizeof v);
        return v;
    } else {
        return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
    }
}

inline double GetF64(const std::uint8_t* in) {
    std::uint64_t bits;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bits, in, sizeof bits);
    } else {
        bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    }
    return std::bit_cast<double>(bits);
}

inline void PutU16(std::uint8_t* out, std::uint16_t v) {
    out[0] = static_cast<std::uint8_t>(v & 0xff);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutF64(std::uint8_t* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &bits, sizeof bits);
    } else {
        for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

}  // namespace detail

// Writes `record` as its 24 on-disk bytes (reserved is written as stored).
inline void EncodeRecord(const FillUpRecord& r, std::uint8_t* out) {
    detail::PutU16(out, r.year);
    out[2] = r.month;
    out[3] = r.day;
    out[4] = r.distanceUnit;
    out[5] = r.volumeUnit;
    out[6] = r.fullTank;
    out[7] = r.reserved;
    detail::PutF64(out + 8, r.odometer);
    detail::PutF64(out + 16, r.fuelAmount);
}

inline RecordBytes EncodeRecord(const FillUpRecord& record) {
    RecordBytes bytes{};
    EncodeRecord(record, bytes.data());
    return bytes;
}

// Reads a record from 24 on-disk bytes.
inline FillUpRecord DecodeRecord(const std::uint8_t* in) {
    FillUpRecord r;
    r.year = detail::GetU16(in);
    r.month = in[2];
    r.day = in[3];
    r.distanceUnit = in[4];
    r.volumeUnit = in[5];
    r.fullTank = in[6];
    r.reserved = in[7];
    r.odometer = detail::GetF64(in + 8);
    r.fuelAmount = detail::GetF64(in + 16);
    return r;
}

}  // namespace fillora
