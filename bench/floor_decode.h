// SPDX-License-Identifier: GPL-3.0-or-later
//
// The floor of every read of a log: the least any program must do to read a
// log and decode every field of every record. Open, read in 64 KiB blocks,
// take each field's bytes (two-byte year, five one-byte fields, two doubles)
// and fold them into a sum so that nothing is optimised away. No lock, no
// checks, no conversion: what we measure our own loads against. The same loop
// is the C program floor_read.c, for whole-process comparisons.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace fillora::bench {

struct FloorSums {
    double odometer = 0.0;
    double fuel = 0.0;
    std::uint64_t fields = 0;
    std::uint64_t records = 0;
};

inline FloorSums FloorReadAndDecode(const char* path) {
    FloorSums sums;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return sums;
    constexpr std::size_t kBlock = 65536 - 65536 % 24;  // whole records per read
    static unsigned char buffer[kBlock];
    std::size_t have = 0;
    bool header = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer + have, kBlock - have);
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
        std::size_t at = 0;
        if (header) {
            if (have < 24) continue;
            at = 24;
            header = false;
        }
        for (; at + 24 <= have; at += 24) {
            const unsigned char* r = buffer + at;
            std::uint16_t year;
            double odometer, fuel;
            std::memcpy(&year, r, 2);
            std::memcpy(&odometer, r + 8, 8);
            std::memcpy(&fuel, r + 16, 8);
            sums.fields += year + r[2] + r[3] + r[4] + r[5] + r[6] + r[7];
            sums.odometer += odometer;
            sums.fuel += fuel;
            ++sums.records;
        }
        std::memmove(buffer, buffer + at, have - at);
        have -= at;
    }
    ::close(fd);
    return sums;
}

// The floor as a benchmark over the log at `path` of `records` records.
inline void MeasureFloor(benchmark::State& state, const std::string& path, std::int64_t records) {
    for (auto _ : state) {
        const FloorSums sums = FloorReadAndDecode(path.c_str());
        if (sums.records != static_cast<std::uint64_t>(records)) state.SkipWithError("short read");
        benchmark::DoNotOptimize(sums);
    }
    state.SetItemsProcessed(state.iterations() * records);
}

}  // namespace fillora::bench
