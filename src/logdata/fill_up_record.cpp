// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/fill_up_record.h"

#include <bit>
#include <cstring>

namespace fillora {
namespace {

// Converts fill-up records to and from their on-disk bytes with shifts, so the host's byte order
// does not matter. Encoder and decoder must agree on the offsets: the year at 0, six single bytes
// from 2, the doubles at 8 and 16. The year 2024 (0x07E8) is stored as E8 07. Values are not
// range-checked in either direction.
void PutU16(std::uint8_t* out, std::uint16_t v) {
    out[0] = static_cast<std::uint8_t>(v & 0xff);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutF64(std::uint8_t* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::uint16_t GetU16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

double GetF64(const std::uint8_t* in) {
    std::uint64_t bits = 0;
    // Each byte is widened before the shift, because a byte promoted to int could not be shifted
    // by 32 or more.
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

}  // namespace

void EncodeRecord(const FillUpRecord& r, std::uint8_t* out) {
    PutU16(out, r.year);
    out[2] = r.month;
    out[3] = r.day;
    out[4] = r.distanceUnit;
    out[5] = r.volumeUnit;
    out[6] = r.fullTank;
    out[7] = r.reserved;
    PutF64(out + 8, r.odometer);
    PutF64(out + 16, r.fuelAmount);
}

RecordBytes EncodeRecord(const FillUpRecord& record) {
    RecordBytes bytes{};
    EncodeRecord(record, bytes.data());
    return bytes;
}

FillUpRecord DecodeRecord(const std::uint8_t* in) {
    FillUpRecord r;
    r.year = GetU16(in);
    r.month = in[2];
    r.day = in[3];
    r.distanceUnit = in[4];
    r.volumeUnit = in[5];
    r.fullTank = in[6];
    r.reserved = in[7];
    r.odometer = GetF64(in + 8);
    r.fuelAmount = GetF64(in + 16);
    return r;
}

}  // namespace fillora
