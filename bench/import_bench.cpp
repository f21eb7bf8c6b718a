// SPDX-License-Identifier: GPL-3.0-or-later
// An import of N exported rows into a log of 100,000 records: reading and
// planning the file (duplicates looked up in the log), then the one rewrite
// that merges the new fill-ups in. The peak resident memory after each size
// shows how memory grows with the rows.
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_folder.h"
#include "import/import_plan.h"
#include "logdata/log_store.h"

namespace {

using namespace fillora;

constexpr std::int64_t kLogRecords = 100'000;

// A log of kLogRecords records, odometers 0, 10, 20, ...
std::vector<std::uint8_t> LogBytes() {
    std::vector<std::uint8_t> bytes(kHeaderSize, 0);
    for (std::int64_t i = 0; i < kLogRecords; ++i) {
        FillUpRecord r;
        r.year = static_cast<std::uint16_t>(1990 + i / 3000);
        r.month = static_cast<std::uint8_t>(1 + i % 12);
        r.day = static_cast<std::uint8_t>(1 + i % 28);
        r.fullTank = 1;
        r.odometer = 10.0 * static_cast<double>(i);
        r.fuelAmount = 35.0 + static_cast<double>(i % 10);
        const auto b = EncodeRecord(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

// A LubeLogger export of `rows` fill-ups, newest first, whose odometers fall
// between the log's (5, 15, 25, ...), with grouped numbers and a currency.
std::string Export(std::int64_t rows) {
    std::string text =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n";
    char line[160];
    for (std::int64_t i = rows - 1; i >= 0; --i) {
        const double odometer = 10.0 * static_cast<double>(i) + 5.0;
        std::snprintf(line, sizeof line, "%d/%d/%d,\"%.1f\",%.2f,$%d.50,,%s,False,,\n",
                      static_cast<int>(1 + i % 12), static_cast<int>(1 + i % 28),
                      static_cast<int>(1990 + i / 3000), odometer, 30.0 + i % 7,
                      static_cast<int>(40 + i % 30), i % 4 ? "True" : "False");
        text += line;
    }
    return text;
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

ImportRequest Request(const std::string& log) {
    ImportRequest request;
    request.into = log;
    request.distanceUnit = 0;
    request.volumeUnit = 0;
    request.read.baseName = "bench";
    return request;
}

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ImportIntoLog(benchmark::State& state) {
    const bench::BenchFolder folder;
    const std::string log = folder.file("Bench.flra");
    const auto bytes = LogBytes();
    const std::string file = Export(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Write(log, bytes);
        state.ResumeTiming();
        const ImportPlan plan = PlanImport(file, Request(log));
        if (!plan.ok()) state.SkipWithError("the plan failed");
        const ImportOutcome outcome = CarryOutImport(plan);
        if (!outcome.ok || outcome.logs[0].added != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("import failed");
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
    state.counters["peak_MiB"] = PeakResidentMiB();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The read and plan alone, and the second import of the same file, which finds
// every fill-up present and writes nothing.
void BM_PlanOnly(benchmark::State& state) {
    const bench::BenchFolder folder;
    const std::string log = folder.file("Bench.flra");
    Write(log, LogBytes());
    const std::string file = Export(state.range(0));
    for (auto _ : state) {
        const ImportPlan plan = PlanImport(file, Request(log));
        benchmark::DoNotOptimize(plan.logs.data());
    }
    state.counters["peak_MiB"] = PeakResidentMiB();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_PlanOnly)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportIntoLog)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
