// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chooser's listing and sorting of a large folder, and the CSV section of
// a long log: the work a user waits for when opening a folder or exporting.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "bench_folder.h"
#include "chooser/chooser_listing.h"
#include "export/csv_export.h"
#include "logdata/fill_up_record.h"
#include "stats/economy_accumulator.h"
#include "viewmodel/log_view.h"

namespace {

namespace fs = std::filesystem;

// Fills `folder` with `files` logs and a tenth as many subfolders.
void FillFolder(const fillora::bench::BenchFolder& folder, int files) {
    for (int i = 0; i < files; ++i)
        std::ofstream(folder.file("car" + std::to_string(i) + ".flra")) << 'x';
    // Integer division: 1000 files get 100 subfolders, and fewer than ten files get none.
    for (int i = 0; i < files / 10; ++i)
        fs::create_directory(folder.file("folder" + std::to_string(i)));
}

void BM_ListAndSortFolder(benchmark::State& state) {
    const fillora::bench::BenchFolder scratch;
    FillFolder(scratch, static_cast<int>(state.range(0)));
    const std::string& folder = scratch.path();
    // Listing is timed together with sorting, so each pass sorts a freshly listed order, not one
    // already sorted by the pass before. The folder is filled once, outside the timing.
    for (auto _ : state) {
        auto entries = fillora::ListFolder(folder, "*.flra");
        // Only a negative result counts as "before", so entries that compare equal keep the order
        // the listing gave them.
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return fillora::CompareEntries(a, b, 1) < 0;
        });
        benchmark::DoNotOptimize(entries.data());
    }
    // Counts the files alone: at 1000 the 100 subfolders are left out of the rate.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListAndSortFolder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FormatCsvSection(benchmark::State& state) {
    fillora::LogView view;
    fillora::SetUnitLabels(view, 0);
    fillora::ResetSummaryPanel(view);
    fillora::ResetLogView(view, 0);
    for (int i = 0; i < state.range(0); ++i) {
        fillora::FillUpRecord r;
        // Evaluated left to right: the year advances every 365 records and wraps after 50 years,
        // so record 18250 is back in 2000 while the odometer keeps rising. Days stop at 28, which
        // is valid in every month.
        r.year = 2000 + i / 365 % 50;
        r.month = 1 + i % 12;
        r.day = 1 + i % 28;
        r.fullTank = i % 3 != 0;
        r.odometer = 1000.0 + 350.5 * i;
        r.fuelAmount = 30.25;
        fillora::AddFillUp(view, r);
    }
    // Holds the last section's size, which stands for every pass because each formats the same
    // view under the same name.
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string section = fillora::FormatCsvSection(view, "Car");
        bytes = section.size();
        benchmark::DoNotOptimize(section.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FormatCsvSection)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
