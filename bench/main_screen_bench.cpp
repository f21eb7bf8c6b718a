// The main screen on a long log: from building the window to the finished
// list on screen (progress dialog included), a tap on a column header, and
// the process's peak memory. Offscreen, with settings of its own.
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <QTreeView>

#include "bench_folder.h"
#include "logdata/fill_up_record.h"
#include "mainscreen/main_screen.h"
#include "settings/app_settings.h"
#include "shell/app_context.h"

namespace fillora {
namespace {

// A log of `records` fill-ups a few days and some 400 km apart, every fourth partial.
std::string LongLog(int records) {
    // Made once and removed when the program ends.
    static const bench::BenchFolder folder;
    setenv("FILLORA_REGISTRY", folder.file("registry.reg").c_str(), 1);
    const std::string path = folder.file("Long" + std::to_string(records) + ".flra");
    if (std::filesystem::exists(path)) return path;
    std::ofstream out(path, std::ios::binary);
    const std::uint8_t header[kHeaderSize] = {};
    out.write(reinterpret_cast<const char*>(header), kHeaderSize);
    for (int i = 0; i < records; ++i) {
        FillUpRecord r;
        r.year = static_cast<std::uint16_t>(1990 + (i / 120) % 60);
        r.month = static_cast<std::uint8_t>(1 + (i / 10) % 12);
        r.day = static_cast<std::uint8_t>(1 + (i * 3) % 28);
        r.fullTank = i % 4 == 3 ? 0 : 1;
        r.odometer = 1000.0 + 400.0 * i + (i % 7) * 13.1;
        r.fuelAmount = 28.0 + (i % 11) * 1.37;
        const RecordBytes bytes = EncodeRecord(r);
        out.write(reinterpret_cast<const char*>(bytes.data()), kRecordSize);
    }
    return path;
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
        settings.DataPath = log;
        MainScreen screen(context, settings, MainScreenHooks{});
        settings.DataPath = log;  // the registry of the first round holds nothing yet
        screen.Open();
        screen.repaint();  // the list drawn as the user sees it
        benchmark::DoNotOptimize(screen.ListView()->model()->rowCount());
    }
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssMegabytes());
}
BENCHMARK(BM_StartToFinishedList)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HeaderSort(benchmark::State& state) {
    const std::string log = LongLog(100000);
    AppContext context;
    context.title = QStringLiteral("Fillora");
    AppSettings settings;
    MainScreen screen(context, settings, MainScreenHooks{});
    settings.DataPath = log;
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
