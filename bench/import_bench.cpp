// SPDX-License-Identifier: GPL-3.0-or-later
// An import of N exported rows into a log of 100,000 records: reading and
// planning the file (duplicates looked up in the log), then the one rewrite
// that merges the new fill-ups in. The peak resident memory after each size
// shows how memory grows with the rows.
//
// Then the whole `fillora-cli import` of 1,000,000 rows into an empty folder,
// in a process of its own, beside its floor: reading the CSV once in 64 KiB
// blocks, writing the log it makes and syncing it. The child's peak memory is
// put against the file's size.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_folder.h"
#include "import/import_plan.h"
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
// and a currency; written to `path`, its size in bytes.
std::size_t WriteExport(const std::string& path, std::int64_t rows) {
    std::string text =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n";
    text.reserve(static_cast<std::size_t>(rows) * 48);
    const double firstDay = *DayNumber(1990, 1, 1);
    char line[160];
    for (std::int64_t i = rows - 1; i >= 0; --i) {
        const CalendarDate d = *DateOfDayNumber(firstDay + static_cast<double>(i / 2));
        std::snprintf(line, sizeof line, "%d/%d/%d,\"%.1f\",%.2f,$%d.50,,%s,False,,\n", d.month,
                      d.day, d.year, 10.0 * static_cast<double>(i) + 5.0, 30.0 + i % 7,
                      static_cast<int>(40 + i % 30), i % 4 ? "True" : "False");
        text += line;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return text.size();
}

// The least any program does for the same result: the CSV read once in 64 KiB
// blocks (its lines counted, so the read is not skipped), a log of that many
// records written in 64 KiB blocks, and synced.
void ImportFloor(const std::string& csv, const std::string& log) {
    const int in = ::open(csv.c_str(), O_RDONLY | O_CLOEXEC);
    static char buffer[1 << 16];
    std::size_t lines = 0;
    for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) > 0;)
        for (ssize_t i = 0; i < got; ++i) lines += buffer[i] == '\n';
    ::close(in);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    std::memset(buffer, 0, sizeof buffer);
    std::size_t left = kHeaderSize + (lines - 1) * kRecordSize;
    while (left > 0) {
        const std::size_t n = std::min(left, sizeof buffer);
        if (::write(out, buffer, n) != static_cast<ssize_t>(n)) std::abort();
        left -= n;
    }
    ::fsync(out);
    ::close(out);
}

void BM_ImportFloor(benchmark::State& state) {
    const bench::BenchFolder folder;
    const std::string csv = folder.file("export.csv");
    const std::size_t size = WriteExport(csv, state.range(0));
    for (auto _ : state) {
        ImportFloor(csv, folder.file("Floor.flra"));
        state.PauseTiming();
        ::unlink(folder.file("Floor.flra").c_str());
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// fillora-cli import of the export into an empty folder, the whole process;
// its peak memory beside the file's size.
void BM_CliImport(benchmark::State& state) {
    const bench::BenchFolder folder;
    const std::string csv = folder.file("export.csv");
    const std::size_t size = WriteExport(csv, state.range(0));
    double peak = 0;
    for (auto _ : state) {
        std::vector<std::string> args = {FILLORA_CLI_PATH, "import", csv,       "--folder",
                                         folder.path(),    "--km",   "--litres"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
            state.SkipWithError("cannot start fillora-cli");
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("fillora-cli import failed");
        peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
        state.PauseTiming();
        ::unlink(folder.file("export.flra").c_str());
        state.ResumeTiming();
    }
    const double fileMiB = static_cast<double>(size) / (1024.0 * 1024.0);
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_MiB"] = peak;
    state.counters["peak_per_file"] = peak / fileMiB;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ImportFloor)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliImport)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_PlanOnly)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportIntoLog)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
