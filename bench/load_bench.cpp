// The whole load of a log into the view record (read, convert, accumulate,
// sort; texts on demand), beside a plain read-and-decode of the same file, for
// logs of 1,000, 100,000 and 1,000,000 records.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "logdata/fill_up_record.h"
#include "logdata/log_reader.h"
#include "viewmodel/list_sort.h"
#include "viewmodel/load_log.h"

namespace {

using namespace fillora;

// A folder of generated logs, removed when the program ends.
class BenchLogs {
public:
    // A log of `count` fill-ups as a driver keeps them: dates a few days apart,
    // odometer rising, one in four a partial fill, now and then gallons. With
    // `someInMiles` one in ten odometers is stored in miles, so the list is no
    // longer in odometer order once converted and the load's sort has work.
    const std::string& Log(std::int64_t count, bool someInMiles = false) {
        const std::int64_t id = someInMiles ? -count : count;
        auto found = paths_.find(id);
        if (found != paths_.end()) return found->second;
        const std::string path = folder_.file("log" + std::to_string(id) + ".flra");
        std::vector<std::uint8_t> bytes(kHeaderSize + kRecordSize * static_cast<std::size_t>(count), 0);
        double odometer = 12000.0;
        int year = 1990, month = 1, day = 1;
        std::uint32_t seed = 12345;
        const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (std::int64_t i = 0; i < count; ++i) {
            FillUpRecord r;
            day += 3 + static_cast<int>(next() % 9);
            if (day > 28) { day -= 28; if (++month > 12) { month = 1; if (++year > 9999) year = 1990; } }
            r.year = static_cast<std::uint16_t>(year);
            r.month = static_cast<std::uint8_t>(month);
            r.day = static_cast<std::uint8_t>(day);
            odometer += 250.0 + (next() % 5000) / 10.0;
            r.odometer = odometer;
            r.fuelAmount = 20.0 + (next() % 3000) / 100.0;
            r.fullTank = next() % 4 != 0;
            r.distanceUnit = someInMiles && next() % 10 == 0;
            r.volumeUnit = next() % 10 == 0 ? 1 : 0;
            EncodeRecord(r, bytes.data() + RecordOffset(static_cast<std::uint64_t>(i)));
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
        return paths_[id] = path;
    }

private:
    bench::BenchFolder folder_;
    std::map<std::int64_t, std::string> paths_;
};

BenchLogs& Logs() {
    static BenchLogs logs;
    return logs;
}

// Open, lock, read in blocks and decode every record: the floor of any load.
void BM_PlainReadAndDecode(benchmark::State& state) {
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
BENCHMARK(BM_PlainReadAndDecode)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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

// The same with one odometer in ten stored in miles: the sort after the load
// has to reorder the whole list.
void BM_WholeLoadOutOfOrder(benchmark::State& state) {
    const std::string& path = Logs().Log(state.range(0), true);
    for (auto _ : state) {
        LogView view;
        if (!LoadLogIntoView(view, path, {0}).ok()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(view.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholeLoadOutOfOrder)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_WholeLoadAndAllTexts)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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

}  // namespace
