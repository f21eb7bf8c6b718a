// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen on a long log: from building the window to the finished
// list on screen (progress dialog and column fit included, as by default), the
// reload after a change, a tap on a column header, and the process's peak
// memory. Offscreen, with settings of its own.
#include <sys/resource.h>
#include <unistd.h>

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
#include "mainscreen/log_list_model.h"
#include "mainscreen/main_screen.h"
#include "platform/locale_date.h"
#include "shell/app_context.h"
#include "viewmodel/load_log.h"
#include "viewmodel/log_view.h"

namespace fillora {
namespace {

// A log of `records` fill-ups as drivers keep them, some odometers in miles.
std::string LongLog(std::int64_t records) {
    setenv("FILLORA_REGISTRY", bench::Logs().File("registry.reg").c_str(), 1);
    return bench::Logs().Log(records, true);
}

// What the process holds now (VmRSS), in MiB as ru_maxrss counts them.
long RssMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

long PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The same log with every fill-up priced in its extras file.
std::string PricedLongLog(std::int64_t records) {
    LongLog(records);
    return bench::Logs().PricedLog(records);
}

void StartToFinishedList(benchmark::State& state, const std::string& log, bool totalColumn) {
    for (auto _ : state) {
        AppContext context;
        context.title = QStringLiteral("Fillora");
        AppSettings settings;
        settings.dataPath = log;
        auto screen = std::make_unique<MainScreen>(context, settings, MainScreenHooks{});
        settings.dataPath = log;  // the registry of the first round holds nothing yet
        settings.showTotalColumn = totalColumn ? 1 : 0;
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

void BM_StartToFinishedList(benchmark::State& state) {
    StartToFinishedList(state, LongLog(state.range(0)), false);
}
BENCHMARK(BM_StartToFinishedList)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A log whose every fill-up is priced: the start also looks for prices that
// match no fill-up and, with the totals column on (range(1)), shows each
// fill-up's total. Run it alone for its peak memory.
void BM_StartToFinishedListPriced(benchmark::State& state) {
    StartToFinishedList(state, PricedLongLog(state.range(0)), state.range(1) != 0);
}
BENCHMARK(BM_StartToFinishedListPriced)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

struct TitledContext {
    TitledContext() { context.title = QStringLiteral("Fillora"); }
    AppContext context;
};

// A main screen that shows `log`, with settings of its own.
struct ShownLog : TitledContext {
    explicit ShownLog(const std::string& log) : screen(context, settings, MainScreenHooks{}) {
        settings.dataPath = log;
        screen.Open();
    }
    AppSettings settings;
    MainScreen screen;
};

// The reload after an entry, an edit or a deletion: the screen already shows
// the log and reads it again completely, progress dialog and column fit included.
void BM_ReloadAfterChange(benchmark::State& state) {
    ShownLog shown(LongLog(state.range(0)));
    MainScreen& screen = shown.screen;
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

// Taps on the header of column range(0) of a list of `records` rows.
void HeaderTaps(benchmark::State& state, std::int64_t records) {
    ShownLog shown(LongLog(records));
    MainScreen& screen = shown.screen;
    const int column = static_cast<int>(state.range(0));
    state.counters["rss_before_MB"] = static_cast<double>(RssMegabytes());
    for (auto _ : state) {
        // Each tap reverses the order, so every round does the whole work.
        screen.SortListByColumn(column);
        screen.repaint();
    }
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssMegabytes());
}

void BM_HeaderSort(benchmark::State& state) {
    HeaderTaps(state, 100000);
}
BENCHMARK(BM_HeaderSort)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(6);

// A tap on a header of a million-row list; run it alone for the sort's own
// peak memory (the rows, the sort's keys, nothing held twice).
void BM_HeaderSortMillion(benchmark::State& state) {
    HeaderTaps(state, 1000000);
}
BENCHMARK(BM_HeaderSortMillion)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(4);

// A tap on the header of column range(0) of a million-row list in odometer
// order: a sort into an order of another column, not a reversal. (Between
// rounds, untimed, a tap on the odometer's header puts the list back.)
void BM_OtherColumnSortMillion(benchmark::State& state) {
    ShownLog shown(LongLog(1000000));
    MainScreen& screen = shown.screen;
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        screen.SortListByColumn(1);
        screen.repaint();
        state.ResumeTiming();
        screen.SortListByColumn(column);
        screen.repaint();
    }
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssMegabytes());
}
BENCHMARK(BM_OtherColumnSortMillion)
    ->Arg(0)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// The list's cells as the view draws them: every cell of 100,000 rows asked
// of the model (one QString each, the dates in the system's short format),
// and, for comparison, the same number cells written into one buffer with
// the dates in ISO form (no QString, no locale).
LogView LoadedView(bool localeDates) {
    LogView view;
    if (localeDates) view.formatDate = FormatLocaleShortDate;
    LoadLogIntoView(view, LongLog(100000), {0});
    return view;
}

void BM_ListCellData(benchmark::State& state) {
    LogView view = LoadedView(true);
    LogListModel model(view);
    model.SetDateText(LocaleShortDateText);
    const int rows = model.rowCount();
    for (auto _ : state) {
        qsizetype length = 0;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < kListColumns; ++column)
                length += model.data(model.index(row, column)).toString().size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * rows * kListColumns);
}
BENCHMARK(BM_ListCellData)->Unit(benchmark::kMillisecond);

void BM_ListCellBytes(benchmark::State& state) {
    const LogView view = LoadedView(false);
    std::string out;
    for (auto _ : state) {
        out.clear();
        for (const ListRow& row : view.rows)
            for (int column = 0; column < kListColumns; ++column)
                AppendCellText(out, view, row, column);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(view.rows.size()) *
                            kListColumns);
}
BENCHMARK(BM_ListCellBytes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fillora
