// SPDX-License-Identifier: GPL-3.0-or-later
//
// What settings cost: a whole load (one reading of the file for the thirteen
// values), a save that changes something (one atomic rewrite with its
// syncs), a save that changes nothing (no write), the file's parse and format
// at the size of a real store and of a much larger one, and a load from a
// 6 MB store (3.5 s when every value read parsed the file twice; 0.16 s now).
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "appsettings/settings_store.h"
#include "bench_folder.h"
#include "platform/registry.h"
#include "platform/registry_file.h"

namespace {

using namespace fillora;

// A private registry file for the benchmark's run.
class BenchRegistry {
public:
    BenchRegistry() { setenv("FILLORA_REGISTRY", folder_.file("registry.reg").c_str(), 1); }

private:
    bench::BenchFolder folder_;
};

AppSettings Typical() {
    AppSettings s;
    s.dataPath = "/home/someone/Documents/Car.flra";
    return s;
}

void BM_LoadSettings(benchmark::State& state) {
    BenchRegistry reg;
    SaveSettings(Typical());
    AppSettings s;
    for (auto _ : state) {
        LoadSettings(s);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

void BM_SaveSettings_changed(benchmark::State& state) {
    BenchRegistry reg;
    AppSettings s = Typical();
    for (auto _ : state) {
        ++s.dateColumnWidth;
        benchmark::DoNotOptimize(SaveSettings(s));
    }
}
BENCHMARK(BM_SaveSettings_changed)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveSettings_unchanged(benchmark::State& state) {
    BenchRegistry reg;
    const AppSettings s = Typical();
    SaveSettings(s);
    for (auto _ : state) benchmark::DoNotOptimize(SaveSettings(s));
}
BENCHMARK(BM_SaveSettings_unchanged)->Unit(benchmark::kMicrosecond);

// Fills the registry in use with the settings and `keys` further keys of
// two values each (about 110 bytes a key in the file).
void FillStore(int keys) {
    SaveSettings(Typical());
    RegistryBatch batch;
    for (int i = 0; i < keys; ++i) {
        RegistryKey key;
        CreateRegistryKey(RegistryRoot::ClassesRoot, "type" + std::to_string(i) + "\\DefaultIcon",
                          &key, nullptr);
        SetRegistryString(key, "", "/usr/bin/program" + std::to_string(i) + ",0");
        const std::uint8_t flag[4] = {1, 0, 0, 0};
        SetRegistryValue(key, "Flag", kRegDword, flag, 4);
    }
    batch.Commit();
}

// The text of such a store.
std::string StoreText(int keys) {
    BenchRegistry reg;
    FillStore(keys);
    RegistryHive hive;
    LoadRegistry(&hive, nullptr);
    return FormatRegistryFile(hive);
}

void BM_ParseRegistryFile(benchmark::State& state) {
    const std::string text = StoreText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RegistryHive hive;
        benchmark::DoNotOptimize(ParseRegistryFile(text, &hive));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseRegistryFile)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FormatRegistryFile(benchmark::State& state) {
    RegistryHive hive;
    ParseRegistryFile(StoreText(static_cast<int>(state.range(0))), &hive);
    for (auto _ : state) benchmark::DoNotOptimize(FormatRegistryFile(hive));
}
BENCHMARK(BM_FormatRegistryFile)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Loading the settings from a large store, as fillora-cli settings and the
// program's start do.
void BM_LoadSettings_largeStore(benchmark::State& state) {
    BenchRegistry reg;
    FillStore(static_cast<int>(state.range(0)));
    AppSettings s;
    for (auto _ : state) {
        LoadSettings(s);
        benchmark::DoNotOptimize(s);
    }
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(RegistryFilePath()));
}
BENCHMARK(BM_LoadSettings_largeStore)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
