// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/fillora_csv.h"

#include "stats/day_number.h"
#include "viewmodel/fixed_text.h"

#include <charconv>
#include <cstdio>

namespace fillora {
namespace {

// Turns a fill-up record into one line of comma-separated text and converts unit codes to text and
// back. The row writers share one convention: each takes the next free position in the caller's
// buffer and returns the position after its last byte, so calls chain and no terminator is needed.
// The string versions format into a local buffer and copy that range out.
std::optional<std::uint8_t> ParseByte(std::string_view text) {
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end check turns down "12x";
    // "256" parses but fails the range check.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::string ShortestNumberText(double value) {
    char text[kFixedTextRoom];
    return std::string(text, WriteShortest(text, value));
}

std::string StoredDistanceUnitText(std::uint8_t unit) {
    if (unit == 0) return "km";
    if (unit == 1) return "mi";
    return std::to_string(unit);
}

std::string StoredVolumeUnitText(std::uint8_t unit) {
    switch (unit) {
        case 0:
            return "L";
        case 1:
            return "USgal";
        case 2:
            return "UKgal";
        default:
            return std::to_string(unit);
    }
}

// Names match exactly, case and spaces included: "KM" falls through to the number parser and gives
// nothing.
std::optional<std::uint8_t> ParseStoredDistanceUnit(std::string_view text) {
    if (text == "km") return 0;
    if (text == "mi") return 1;
    const auto value = ParseByte(text);
    // The names stand for 0 and 1; a number there would not read back the same.
    if (value && *value > 1) return value;
    return std::nullopt;
}

std::optional<std::uint8_t> ParseStoredVolumeUnit(std::string_view text) {
    if (text == "L") return 0;
    if (text == "USgal") return 1;
    if (text == "UKgal") return 2;
    const auto value = ParseByte(text);
    // "2" gives nothing because that code is written as "UKgal", while "3" gives 3.
    if (value && *value > 2) return value;
    return std::nullopt;
}

char* WriteStoredDate(char* out, const FillUpRecord& r) {
    // Digit by digit where every part has its width: nearly every record.
    if (r.year <= 9999 && r.month <= 99 && r.day <= 99)
        return WriteIsoCalendarDate(out, r.year, r.month, r.day);
    out = WritePadded(out, r.year, 4);
    *out++ = '-';
    out = WritePadded(out, r.month, 2);
    *out++ = '-';
    return WritePadded(out, r.day, 2);
}

// Nothing here checks the room left, so `out` must have kFilloraCsvRowRoom bytes.
char* WriteFilloraCsvRow(char* out, const FillUpRecord& r) {
    // Captures `out` by reference, so text put here moves the same position the number writers
    // advance.
    const auto put = [&out](std::string_view text) {
        for (const char ch : text) *out++ = ch;
    };
    out = WriteStoredDate(out, r);
    *out++ = ',';
    out = WriteShortest(out, r.odometer);
    *out++ = ',';
    if (r.distanceUnit <= 1)
        put(r.distanceUnit == 0 ? "km" : "mi");
    else
        put(StoredDistanceUnitText(r.distanceUnit));
    *out++ = ',';
    out = WriteShortest(out, r.fuelAmount);
    *out++ = ',';
    // The usual units without a string of their own.
    if (r.volumeUnit == 0)
        put("L");
    else if (r.volumeUnit <= 2)
        put(r.volumeUnit == 1 ? "USgal" : "UKgal");
    else
        put(StoredVolumeUnitText(r.volumeUnit));
    *out++ = ',';
    out = WriteSmallNumber(out, r.fullTank);
    *out++ = ',';
    *out++ = IsMissedFillUp(r) ? '1' : '0';
    return out;
}

std::string FilloraCsvRow(const FillUpRecord& r) {
    char row[kFilloraCsvRowRoom];
    return std::string(row, WriteFilloraCsvRow(row, r));
}

}  // namespace fillora
