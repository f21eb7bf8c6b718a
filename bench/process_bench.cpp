// SPDX-License-Identifier: GPL-3.0-or-later
// What a process of its own costs: fillora-cli's summary and start-up, and the
// peak memory of a whole load of 1,000,000 and 10,000,000 records, beside a
// plain read of the same log. A child's peak memory counts the pages it
// shares with its parent at the start, so this program keeps its own small
// and runs nothing else.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_logs.h"
#include "floor_decode.h"
#include "logdata/log_reader.h"
#include "viewmodel/load_log.h"

namespace {

using namespace fillora;
using bench::Logs;

double OwnPeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The floor of any load: open, read in 64 KiB blocks and decode every field
// of every record, as the least C program would (floor_decode.h).
void BM_PlainReadAndDecode(benchmark::State& state) {
    bench::MeasureFloor(state, Logs().Log(state.range(0), true), state.range(0));
}
BENCHMARK(BM_PlainReadAndDecode)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Our own reader over the same file: open, lock, read in blocks, decode.
void BM_LogReaderReadAndDecode(benchmark::State& state) {
    const std::string& path = Logs().Log(state.range(0), true);
    std::vector<FillUpRecord> block(4096);
    for (auto _ : state) {
        LogReader reader;
        if (!reader.Open(path)) state.SkipWithError("cannot open");
        double sum = 0.0;
        while (std::size_t got = reader.ReadBlock(block))
            for (std::size_t i = 0; i < got; ++i) sum += block[i].odometer;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LogReaderReadAndDecode)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Runs `program` with `arguments`, output to /dev/null; returns its peak
// resident memory in MB, or -1 when it failed; `cpuSeconds`, when given,
// receives its user and system time.
double RunProgram(std::string program, const std::vector<std::string>& arguments,
                  double* cpuSeconds = nullptr) {
    setenv("FILLORA_REGISTRY", Logs().File("registry.reg").c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    if (cpuSeconds) *cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double RunCli(const std::vector<std::string>& arguments, double* cpuSeconds = nullptr) {
    return RunProgram(FILLORA_CLI_PATH, arguments, cpuSeconds);
}

// The whole `fillora-cli show --summary` process on a log, start-up included,
// and its peak memory, which should not grow with the log.
void BM_CliShowSummary(benchmark::State& state) {
    const std::string& path = Logs().Log(state.range(0), true);
    double peak = 0;
    for (auto _ : state) {
        peak = RunCli({"show", "--summary", path});
        if (peak < 0) state.SkipWithError("fillora-cli failed");
    }
    state.counters["peak_rss_MB"] = peak;
    state.counters["parent_rss_MB"] = OwnPeakMegabytes();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CliShowSummary)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The commands that write a text for every record of a 1,000,000-record log
// (output to /dev/null), each beside the floor as a process of its own
// (floor_read: 64 KiB reads, every field decoded) run in turn with it: the
// CPU time of each and the command's as a multiple of the floor's. 0 to 4 on
// the log of 17-digit odometers, 5 to 9 the same commands on the log of
// odometers as typed (one decimal).
void BM_CliTexts(benchmark::State& state) {
    static const std::vector<std::vector<std::string>> kCommands = {{"show", "--json"},
                                                                    {"records"},
                                                                    {"records", "--json"},
                                                                    {"records", "--csv"},
                                                                    {"export", "--dates", "iso"}};
    const bool typed = state.range(0) >= static_cast<std::int64_t>(kCommands.size());
    const std::string& path = Logs().Log(1000000, true, typed);
    std::vector<std::string> arguments =
        kCommands[static_cast<std::size_t>(state.range(0)) % kCommands.size()];
    arguments.insert(arguments.begin() + 1, path);
    const std::string csv = path.substr(0, path.size() - 5) + ".CSV";  // export's, beside the log
    double command = 0, floor = 0, peak = 0;
    for (auto _ : state) {
        double seconds = 0;
        peak = RunCli(arguments, &seconds);
        command += seconds;
        if (peak < 0) state.SkipWithError("fillora-cli failed");
        state.PauseTiming();
        ::unlink(csv.c_str());
        if (RunProgram(FLOOR_READ_PATH, {path}, &seconds) < 0) state.SkipWithError("floor failed");
        floor += seconds;
        state.ResumeTiming();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.SetLabel(arguments[0] + (arguments.size() > 2 ? " " + arguments[2] : std::string()) +
                   (typed ? ", typed" : ""));
    state.counters["cpu_ms"] = 1000 * command / runs;
    state.counters["floor_cpu_ms"] = 1000 * floor / runs;
    state.counters["x_floor"] = floor > 0 ? command / floor : 0;
    state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(BM_CliTexts)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start-up of fillora-cli alone, on a command that prints no dates.
void BM_CliStartUp(benchmark::State& state) {
    for (auto _ : state)
        if (RunCli({"--help"}) < 0) state.SkipWithError("fillora-cli failed");
}
BENCHMARK(BM_CliStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peak memory of a whole load (out of odometer order, so the sort has
// work), measured in a child process that does nothing else.
void BM_PeakMemoryOfWholeLoad(benchmark::State& state) {
    const std::string& path = Logs().Log(state.range(0), true);
    double peak = 0;
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            LogView view;
            _exit(LoadLogIntoView(view, path, {0}).ok() ? 0 : 1);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            state.SkipWithError("load failed");
        peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    state.counters["peak_rss_MB"] = peak;
    state.counters["parent_rss_MB"] = OwnPeakMegabytes();
}
BENCHMARK(BM_PeakMemoryOfWholeLoad)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
