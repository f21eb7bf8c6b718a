// SPDX-License-Identifier: GPL-3.0-or-later
//
// What closing the settings sheet costs the user: ApplyFileAssociation turning
// the association on (registry keys, MIME type, entry, icons, default, and the
// desktop's two cache tools) and off again, in private folders.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_folder.h"
#include "settings/file_type_registration.h"

namespace {

namespace fs = std::filesystem;

struct PrivateFolders {
    PrivateFolders() {
        setenv("FILLORA_REGISTRY", (root / "registry.reg").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    }
    fillora::bench::BenchFolder folder;
    fs::path root{folder.path()};
};

void BM_AssociationOnThenOff(benchmark::State& state) {
    PrivateFolders folders;
    const std::string program = (folders.root / "bin" / "fillora").string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fillora::ApplyFileAssociation(1, program));
        benchmark::DoNotOptimize(fillora::ApplyFileAssociation(0, program));
    }
}
BENCHMARK(BM_AssociationOnThenOff)->Unit(benchmark::kMillisecond);

// Closing the sheet again with the association already on: every file is
// already right, only the cache tools run.
void BM_AssociationOnAgain(benchmark::State& state) {
    PrivateFolders folders;
    const std::string program = (folders.root / "bin" / "fillora").string();
    fillora::ApplyFileAssociation(1, program);
    for (auto _ : state) benchmark::DoNotOptimize(fillora::ApplyFileAssociation(1, program));
}
BENCHMARK(BM_AssociationOnAgain)->Unit(benchmark::kMillisecond);

}  // namespace
