// SPDX-License-Identifier: GPL-3.0-or-later
// An import of N exported rows into a log of 100,000 records: reading and
// planning the file (duplicates looked up in the log), then the one rewrite
// that merges the new fill-ups in. The peak resident memory after each size
// shows how memory grows with the rows.
//
// Then the whole `fillora-cli import` of 1,000,000 rows into an empty folder,
// in a process of its own, beside its floor (floor_import.c: the least a C
// program does for the same log). The child's peak memory is put against the
// file's size.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_folder.h"
#include "import/import_plan.h"
#include "logdata/extras_file.h"
#include "logdata/log_store.h"
#include "stats/day_number.h"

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

// A LubeLogger export of `rows` fill-ups of one car, newest first, one every
// other day from 1990 on, the odometer growing with them, with grouped numbers
// and, when `priced`, a cost in dollars on every row; written to `path`, its
// size in bytes.
std::size_t WriteExport(const std::string& path, std::int64_t rows, bool priced) {
    std::string text =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n";
    text.reserve(static_cast<std::size_t>(rows) * 48);
    const double firstDay = *DayNumber(1990, 1, 1);
    char line[160], cost[16] = "";
    for (std::int64_t i = rows - 1; i >= 0; --i) {
        const CalendarDate d = *DateOfDayNumber(firstDay + static_cast<double>(i / 2));
        if (priced) std::snprintf(cost, sizeof cost, "$%d.50", static_cast<int>(40 + i % 30));
        std::snprintf(line, sizeof line, "%d/%d/%d,\"%.1f\",%.2f,%s,,%s,False,,\n", d.month, d.day,
                      d.year, 10.0 * static_cast<double>(i) + 5.0, 30.0 + i % 7, cost,
                      i % 4 ? "True" : "False");
        text += line;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return text.size();
}

struct ChildRun {
    bool ok = false;
    double seconds = 0;  // from start to the end of the process
    double peakMiB = 0;
};

// `args` as a process of its own, its output thrown away.
ChildRun RunChild(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool started =
        posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return run;
    int status = 0;
    rusage usage{};
    const bool waited = wait4(pid, &status, 0, &usage) == pid;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(x), {}) ==
           std::string(std::istreambuf_iterator<char>(y), {});
}

// The floor of an import (floor_import.c: the CSV read once, every row's
// fields read, the log written and synced, nothing more) beside the whole
// `fillora-cli import` of the same export into an empty folder, each a
// process of its own, in turn. Arguments: the rows, and whether every row has
// a price. The time is fillora-cli's; vs_floor is its time over the floor's,
// and its peak memory is put against the file's size. Both must write the
// same log.
void BM_CliImport(benchmark::State& state) {
    const bench::BenchFolder folder;
    const std::string csv = folder.file("export.csv");
    const std::size_t size = WriteExport(csv, state.range(0), state.range(1) != 0);
    const std::string log = folder.file("export.flra"), floorLog = folder.file("floor.flra");
    double floorSeconds = 0, cliSeconds = 0, peak = 0;
    bool compared = false;
    for (auto _ : state) {
        const ChildRun floor = RunChild({FLOOR_IMPORT_PATH, csv, floorLog});
        const ChildRun cli = RunChild(
            {FILLORA_CLI_PATH, "import", csv, "--folder", folder.path(), "--km", "--litres"});
        if (!floor.ok || !cli.ok) {
            state.SkipWithError(floor.ok ? "fillora-cli import failed" : "the floor failed");
            break;
        }
        state.SetIterationTime(cli.seconds);
        floorSeconds += floor.seconds;
        cliSeconds += cli.seconds;
        peak = std::max(peak, cli.peakMiB);
        state.PauseTiming();
        if (!compared && !SameBytes(log, floorLog)) {
            state.SkipWithError("the floor wrote another log than fillora-cli");
            break;
        }
        compared = true;
        ::unlink(log.c_str());
        ::unlink(ExtrasPathOf(log).c_str());
        ::unlink(floorLog.c_str());
        state.ResumeTiming();
    }
    const double runs =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double fileMiB = static_cast<double>(size) / (1024.0 * 1024.0);
    state.counters["file_MiB"] = fileMiB;
    state.counters["floor_ms"] = 1000.0 * floorSeconds / runs;
    state.counters["vs_floor"] = floorSeconds > 0 ? cliSeconds / floorSeconds : 0;
    state.counters["peak_MiB"] = peak;
    state.counters["peak_per_file"] = peak / fileMiB;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Without prices, and with a price on every row.
BENCHMARK(BM_CliImport)
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

BENCHMARK(BM_PlanOnly)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportIntoLog)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
