// SPDX-License-Identifier: GPL-3.0-or-later
// Generated logs for the benchmarks, as drivers keep them: dates a few days
// apart, the odometer rising, one fill-up in five partial, 8% of the fuel
// in gallons. With `someInMiles` one odometer in fifty is stored in miles, so
// the list is out of odometer order once converted and the load's sort has
// work. The odometers are sums of tenths (17 significant digits, the worst
// case for a number's text); with `typed` each is instead the double nearest
// its one-decimal reading, as a user types it (the same readings rounded to
// tenths; the same dates, fuel and flags). Written once per program into a
// folder removed when it ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "logdata/extras_file.h"
#include "logdata/fill_up_record.h"

namespace fillora::bench {

class BenchLogs {
public:
    const std::string& Log(std::int64_t count, bool someInMiles = false, bool typed = false) {
        const std::string id =
            std::to_string(someInMiles ? -count - 1 : count) + (typed ? "typed" : "");
        auto found = paths_.find(id);
        if (found != paths_.end()) return found->second;
        const std::string path = folder_.file("log" + id + ".flra");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) std::abort();
        std::vector<std::uint8_t> bytes(kHeaderSize, 0);
        double odometer = 12000.0;
        std::int64_t tenths = 120000;
        int year = 1990, month = 1, day = 1;
        std::uint32_t seed = 12345;
        const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (std::int64_t i = 0; i < count; ++i) {
            FillUpRecord r;
            day += 3 + static_cast<int>(next() % 9);
            if (day > 28) {
                day -= 28;
                if (++month > 12) {
                    month = 1;
                    if (++year > 9999) year = 1990;
                }
            }
            r.year = static_cast<std::uint16_t>(year);
            r.month = static_cast<std::uint8_t>(month);
            r.day = static_cast<std::uint8_t>(day);
            const std::uint32_t step = next() % 5000;
            odometer += 250.0 + step / 10.0;
            tenths += 2500 + step;
            r.odometer = typed ? static_cast<double>(tenths) / 10.0 : odometer;
            // As typed: the double nearest a two-decimal amount.
            r.fuelAmount = static_cast<double>(2000 + next() % 3000) / 100.0;
            r.fullTank = next() % 5 != 0;
            r.distanceUnit = someInMiles && next() % 50 == 0;
            r.volumeUnit = next() % 100 < 8 ? 1 : 0;
            const std::size_t at = bytes.size();
            bytes.resize(at + kRecordSize);
            EncodeRecord(r, bytes.data() + at);
            if (bytes.size() >= (std::size_t{1} << 22)) Write(f, bytes);
        }
        Write(f, bytes);
        if (std::fclose(f) != 0) std::abort();
        return paths_[id] = path;
    }

    // A copy of Log(count, true) with every fill-up priced in its extras
    // file, as a user who enters each receipt keeps it. The file is written
    // in parts, so making it adds little to a benchmark's peak memory.
    const std::string& PricedLog(std::int64_t count) {
        auto found = priced_.find(count);
        if (found != priced_.end()) return found->second;
        const std::string& plain = Log(count, true);
        const std::string path = folder_.file("priced" + std::to_string(count) + ".flra");
        std::vector<RecordBytes> records(static_cast<std::size_t>(count));
        std::FILE* in = std::fopen(plain.c_str(), "rb");
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!in || !out) std::abort();
        std::vector<std::uint8_t> header(kHeaderSize);
        if (std::fread(header.data(), 1, header.size(), in) != header.size() ||
            std::fread(records.data(), kRecordSize, records.size(), in) != records.size())
            std::abort();
        std::fclose(in);
        Write(out, header);
        if (std::fwrite(records.data(), kRecordSize, records.size(), out) != records.size() ||
            std::fclose(out) != 0)
            std::abort();
        const std::vector<std::uint32_t> occurrence = Occurrences(records);
        std::FILE* f = std::fopen(ExtrasPathOf(path).c_str(), "wb");
        if (!f) std::abort();
        constexpr std::size_t kPart = 4096;
        for (std::size_t from = 0; from == 0 || from < records.size(); from += kPart) {
            ExtrasTable table;
            for (std::size_t i = from; i < records.size() && i < from + kPart; ++i) {
                ExtrasRow& row = table.rows.emplace_back();
                row.key = {records[i], occurrence[i]};
                row.extras.unitPrice = "1." + std::to_string(400 + i % 300);
                row.extras.entered = "unit_price";
                row.extras.currency = "EUR";
                row.extras.fuel = "E10";
                row.extras.station = i % 3 ? "Shell, Main St" : "Aral";
            }
            std::string text = SerializeExtras(table);
            // The first line and the header once, at the top.
            if (from != 0) text.erase(0, kExtrasFirstLine.size() + kExtrasHeader.size() + 2);
            if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
        }
        if (std::fclose(f) != 0) std::abort();
        return priced_[count] = path;
    }

    std::string File(const std::string& name) const { return folder_.file(name); }

private:
    static void Write(std::FILE* f, std::vector<std::uint8_t>& bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        bytes.clear();
    }

    BenchFolder folder_;
    std::map<std::string, std::string> paths_;
    std::map<std::int64_t, std::string> priced_;
};

inline BenchLogs& Logs() {
    static BenchLogs logs;
    return logs;
}

}  // namespace fillora::bench
