// SPDX-License-Identifier: GPL-3.0-or-later
//
// A log read that fails part-way, for as long as the object lives: every log
// reader delivers `records` records and then reports a read error.
#pragma once

#include <cstdint>

#include "logdata/log_reader.h"

namespace fillora::test {

class ReadFailureAfter {
public:
    explicit ReadFailureAfter(std::uint64_t records)
        : previous_(detail::SetReadFailureAfter(records)) {}
    ~ReadFailureAfter() { detail::SetReadFailureAfter(previous_); }
    ReadFailureAfter(const ReadFailureAfter&) = delete;
    ReadFailureAfter& operator=(const ReadFailureAfter&) = delete;

private:
    std::uint64_t previous_;
};

}  // namespace fillora::test
