// SPDX-License-Identifier: GPL-3.0-or-later
//
// The report: its figures of a long log beside the summary load that
// `fillora-cli show --summary` runs (the report should take at most twice as
// long), and the main screen's switch from the list to the report view on
// screen. Offscreen, with settings of its own.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QTableView>

#include "appsettings/app_settings.h"
#include "bench_logs.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/main_screen_ids.h"
#include "report/report_view.h"
#include "shell/app_context.h"
#include "viewmodel/load_log.h"
#include "viewmodel/report_periods.h"

namespace fillora {
namespace {

// A log as drivers keep them, some odometers in miles.
const std::string& LongLog(std::int64_t records) {
    setenv("FILLORA_REGISTRY", bench::Logs().File("registry.reg").c_str(), 1);
    return bench::Logs().Log(records, true);
}

// A fleet's log: a million fill-ups over thirty years, many a day, so that
// the report has the months of a real calendar (the generated logs above
// advance a few days a record: a million records span thousands of years).
const std::string& FleetLog() {
    static const std::string path = [] {
        const std::string file = bench::Logs().File("fleet.flra");
        std::vector<FillUpRecord> records(1000000);
        double odometer = 1000.0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            FillUpRecord& r = records[i];
            const std::size_t day = i / 92;  // about 30 years of days
            r.year = static_cast<std::uint16_t>(1995 + day / 360);
            r.month = static_cast<std::uint8_t>(1 + day / 30 % 12);
            r.day = static_cast<std::uint8_t>(1 + day % 30);
            odometer += 300.0 + static_cast<double>(i % 97);
            r.odometer = odometer;
            r.fuelAmount = 25.0 + static_cast<double>(i % 13);
            r.fullTank = i % 5 != 0;
        }
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) std::abort();
        std::vector<std::uint8_t> bytes(kHeaderSize + kRecordSize * records.size(), 0);
        for (std::size_t i = 0; i < records.size(); ++i)
            EncodeRecord(records[i], bytes.data() + RecordOffset(i));
        if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
            std::abort();
        return file;
    }();
    return path;
}

void BM_ReportFiguresFleet(benchmark::State& state) {
    for (auto _ : state) {
        LogReport report;
        if (!LoadReport(report, FleetLog(), 0)) state.SkipWithError("report failed");
        benchmark::DoNotOptimize(report.total.intervalDistance);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ReportFiguresFleet)->Unit(benchmark::kMillisecond);

void BM_SummaryLoadFleet(benchmark::State& state) {
    LoadOptions options{0};
    options.rows = false;
    for (auto _ : state) {
        LogView view;
        if (!LoadLogIntoView(view, FleetLog(), options).ok()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(AverageEconomy(view.accumulator));
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_SummaryLoadFleet)->Unit(benchmark::kMillisecond);

// The report's figures: one pass over the log, every month and the whole log.
void BM_ReportFigures(benchmark::State& state) {
    const std::string& path = LongLog(state.range(0));
    for (auto _ : state) {
        LogReport report;
        if (!LoadReport(report, path, 0)) state.SkipWithError("report failed");
        benchmark::DoNotOptimize(report.total.intervalDistance);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReportFigures)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// What `fillora-cli show --summary` does in-process, on the same log: the
// measure the report is held to.
void BM_SummaryLoadBeside(benchmark::State& state) {
    const std::string& path = LongLog(state.range(0));
    LoadOptions options{0};
    options.rows = false;
    for (auto _ : state) {
        LogView view;
        if (!LoadLogIntoView(view, path, options).ok()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(AverageEconomy(view.accumulator));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SummaryLoadBeside)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// From the list to the report on screen: the log read for the report, the
// table and the charts laid out and painted.
void BM_SwitchToReport(benchmark::State& state) {
    const std::string& log = LongLog(state.range(0));
    AppContext context;
    context.title = QStringLiteral("Fillora");
    AppSettings settings;
    MainScreen screen(context, settings, MainScreenHooks{});
    settings.dataPath = log;
    screen.resize(1000, 800);
    screen.Open();
    for (auto _ : state) {
        screen.DispatchCommand(kCommandReport);
        screen.repaint();
        benchmark::DoNotOptimize(screen.Report()->Table()->model()->rowCount());
        state.PauseTiming();
        screen.DispatchCommand(kCommandReport);  // back to the list
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchToReport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace fillora
