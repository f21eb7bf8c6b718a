// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bytes of a log file, built in memory for tests that write logs straight
// to disk or compare a log with what it should hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "logdata/fill_up_record.h"

namespace fillora::test {

// The header (24 bytes of `headerFill`), the records, then `trailing` stray bytes.
inline std::vector<std::uint8_t> LogBytes(const std::vector<FillUpRecord>& records,
                                          std::uint8_t headerFill = 0, std::size_t trailing = 0) {
    std::vector<std::uint8_t> bytes(kHeaderSize, headerFill);
    for (const auto& r : records) {
        const RecordBytes b = EncodeRecord(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    for (std::size_t i = 0; i < trailing; ++i) bytes.push_back(static_cast<std::uint8_t>(0xA0 + i));
    return bytes;
}

}  // namespace fillora::test
