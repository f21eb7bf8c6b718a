// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen on a long log: from building the window to the finished
// list on screen (progress dialog and column fit included, as by default), the
// reload after a change, a tap on a column header, and the process's peak
// memory. Offscreen, with settings of its own.
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <QTreeView>

#include "appsettings/app_settings.h"
#include "bench_logs.h"
#include "logdata/fill_up_record.h"
#include "mainscreen/main_screen.h"
#include "shell/app_context.h"

namespace fillora {
namespace {

// A log of `records` fill-ups as drivers keep them, some odometers in miles.
std::string LongLog(std::int64_t records) {
    setenv("FILLORA_REGISTRY", bench::Logs().File("registry.reg").c_str(), 1);
    return bench::Logs().Log(records, true);
}

long PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void BM_StartToFinishedList(benchmark::State& state) {
    const std::string log = LongLog(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AppContext context;
        context.title = QStringLiteral("Fillora");
        AppSettings settings;
        settings.dataPath = log;
        auto screen = std::make_unique<MainScreen>(context, settings, MainScreenHooks{});
        settings.dataPath = log;  // the registry of the first round holds nothing yet
        screen->Open();
        screen->repaint();  // the list drawn as the user sees it
        benchmark::DoNotOptimize(screen->ListView()->model()->rowCount());
        // Closing the screen (which saves the column widths) is no part of the start.
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssMegabytes());
}
BENCHMARK(BM_StartToFinishedList)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The reload after an entry, an edit or a deletion: the screen already shows
// the log and reads it again completely, progress dialog and column fit included.
void BM_ReloadAfterChange(benchmark::State& state) {
    const std::string log = LongLog(state.range(0));
    AppContext context;
    context.title = QStringLiteral("Fillora");
    AppSettings settings;
    MainScreen screen(context, settings, MainScreenHooks{});
    settings.dataPath = log;
    screen.Open();
    for (auto _ : state) {
        screen.ReloadLog();
        screen.repaint();
        benchmark::DoNotOptimize(screen.ListView()->model()->rowCount());
    }
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssMegabytes());
}
BENCHMARK(BM_ReloadAfterChange)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_HeaderSort(benchmark::State& state) {
    const std::string log = LongLog(100000);
    AppContext context;
    context.title = QStringLiteral("Fillora");
    AppSettings settings;
    MainScreen screen(context, settings, MainScreenHooks{});
    settings.dataPath = log;
    screen.Open();
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Each tap reverses the order, so every round does the whole work.
        screen.SortListByColumn(column);
        screen.repaint();
    }
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssMegabytes());
}
BENCHMARK(BM_HeaderSort)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
}  // namespace fillora
