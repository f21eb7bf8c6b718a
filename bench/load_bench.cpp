// SPDX-License-Identifier: GPL-3.0-or-later
//
// The whole load of a log into the view record (read, convert, accumulate,
// sort; texts on demand), beside a plain read-and-decode of the same file, for
// logs of 1,000, 100,000 and 1,000,000 records, and the summary alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_logs.h"
#include "floor_decode.h"
#include "logdata/extras_file.h"
#include "logdata/extras_store.h"
#include "logdata/fill_up_record.h"
#include "logdata/log_reader.h"
#include "stats/cost_figures.h"
#include "viewmodel/fixed_text.h"
#include "viewmodel/list_sort.h"
#include "viewmodel/load_log.h"

namespace {

using namespace fillora;
using bench::Logs;

// The floor of any load: open, read in 64 KiB blocks and decode every field
// of every record, as the least C program would (floor_decode.h).
void BM_PlainReadAndDecode(benchmark::State& state) {
    bench::MeasureFloor(state, Logs().Log(state.range(0)), state.range(0));
}
BENCHMARK(BM_PlainReadAndDecode)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// Our own reader over the same file: open, lock, read in blocks, decode.
void BM_LogReaderReadAndDecode(benchmark::State& state) {
    const std::string& path = Logs().Log(state.range(0));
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
BENCHMARK(BM_LogReaderReadAndDecode)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The screen's whole load: placeholders, reset, every record through
// AddFillUp, the sort by odometer.
void BM_WholeLoad(benchmark::State& state) {
    const std::string& path = Logs().Log(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        LogView view;
        const LoadResult result = LoadLogIntoView(view, path, {0});
        if (!result.ok()) state.SkipWithError("load failed");
        bytes = view.rows.capacity() * sizeof(ListRow);
        benchmark::DoNotOptimize(view.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["row_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.range(0));
}
BENCHMARK(BM_WholeLoad)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A reload into the view that already shows the log, as the screen does after
// every change: the rows' memory is reused rather than fetched afresh.
void BM_Reload(benchmark::State& state) {
    const std::string& path = Logs().Log(state.range(0));
    LogView view;
    LoadLogIntoView(view, path, {0});
    for (auto _ : state) {
        if (!LoadLogIntoView(view, path, {0}).ok()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(view.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Reload)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same with one odometer in fifty stored in miles, which reads high among
// kilometres: the load's sort has rows to put in their places.
void BM_WholeLoadOutOfOrder(benchmark::State& state) {
    const std::string& path = Logs().Log(state.range(0), true);
    for (auto _ : state) {
        LogView view;
        if (!LoadLogIntoView(view, path, {0}).ok()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(view.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholeLoadOutOfOrder)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The load followed by every cell text, as a CSV export or a full table would
// ask for them: what formatting on demand costs when everything is shown.
void BM_WholeLoadAndAllTexts(benchmark::State& state) {
    const std::string& path = Logs().Log(state.range(0));
    for (auto _ : state) {
        LogView view;
        LoadLogIntoView(view, path, {0});
        std::size_t length = 0;
        for (const ListRow& row : view.rows)
            for (int c = 0; c < kListColumns; ++c) length += CellText(view, row, c).size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholeLoadAndAllTexts)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The shortest texts of every stored odometer and fuel amount of a log (the
// odometers 17 digits, as sums of tenths come out; with a second argument of
// 1 the log of odometers as typed, one decimal), as records writes them,
// beside std::to_chars writing the same bytes.
std::vector<double> StoredNumbers(std::int64_t count, std::int64_t typed) {
    std::vector<FillUpRecord> records;
    ReadAllRecords(Logs().Log(count, false, typed != 0), records);
    std::vector<double> numbers;
    for (const FillUpRecord& r : records) {
        numbers.push_back(r.odometer);
        numbers.push_back(r.fuelAmount);
    }
    return numbers;
}

void BM_ShortestTexts(benchmark::State& state) {
    const std::vector<double> numbers = StoredNumbers(state.range(0), state.range(1));
    char text[kFixedTextRoom];
    for (auto _ : state) {
        std::size_t length = 0;
        for (const double value : numbers) length += WriteShortest(text, value) - text;
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(BM_ShortestTexts)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

void BM_ShortestTextsByToChars(benchmark::State& state) {
    const std::vector<double> numbers = StoredNumbers(state.range(0), state.range(1));
    char text[kFixedTextRoom];
    for (auto _ : state) {
        std::size_t length = 0;
        for (const double value : numbers)
            length += std::to_chars(text, text + sizeof text, value).ptr - text;
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(BM_ShortestTextsByToChars)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// A header tap on a numeric column that reverses the order (the worst case of
// the sort: nothing is in order yet).
void BM_ResortDescending(benchmark::State& state) {
    LogView view;
    LoadLogIntoView(view, Logs().Log(state.range(0)), {0});
    int key = -2;
    for (auto _ : state) {
        SortListRows(view, key);
        key = -key;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResortDescending)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A header tap on the fuel column: keys in no particular order.
void BM_ResortByFuel(benchmark::State& state) {
    LogView view;
    LoadLogIntoView(view, Logs().Log(state.range(0)), {0});
    int key = 4;
    for (auto _ : state) {
        SortListRows(view, key);
        key = -key;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResortByFuel)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// What `fillora-cli show --summary` costs in-process: the panel and the
// history without rows.
void BM_SummaryLoad(benchmark::State& state) {
    const std::string& path = Logs().Log(state.range(0), true);
    LoadOptions options{0};
    options.rows = false;
    for (auto _ : state) {
        LogView view;
        if (!LoadLogIntoView(view, path, options).ok()) state.SkipWithError("load failed");
        const double average = AverageEconomy(view.accumulator);
        benchmark::DoNotOptimize(average);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SummaryLoad)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

const std::string& PricedLog(std::int64_t count) {
    return Logs().PricedLog(count);
}

// The costs a view of a priced log needs on top of the load, as `show` adds
// them: the log read again with its extras, matched, and the figures of every
// currency.
std::size_t AddCosts(const std::string& path, std::int32_t unit) {
    LogPrices log;
    if (!ReadLogPrices(path, log)) return 0;
    CostFigures costs(unit);
    AddStoredCosts(costs, log.records, unit, [&log](std::size_t i) { return log.PriceOf(i); });
    return costs.PerCurrency().size();
}

// The whole load of a fully priced log with its costs, beside BM_WholeLoad.
void BM_WholeLoadWithExtras(benchmark::State& state) {
    const std::string& path = PricedLog(state.range(0));
    for (auto _ : state) {
        LogView view;
        if (!LoadLogIntoView(view, path, {0}).ok()) state.SkipWithError("load failed");
        if (AddCosts(path, 0) != 1) state.SkipWithError("no costs");
        benchmark::DoNotOptimize(view.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholeLoadWithExtras)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// `show --summary` of a fully priced log, costs included, beside BM_SummaryLoad.
void BM_SummaryLoadWithCosts(benchmark::State& state) {
    const std::string& path = PricedLog(state.range(0));
    LoadOptions options{0};
    options.rows = false;
    for (auto _ : state) {
        LogView view;
        if (!LoadLogIntoView(view, path, options).ok()) state.SkipWithError("load failed");
        if (AddCosts(path, 0) != 1) state.SkipWithError("no costs");
        benchmark::DoNotOptimize(view.accumulator);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SummaryLoadWithCosts)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
