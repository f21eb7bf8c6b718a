// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a log rewrite costs beside the least any safe save must do: copying the
// same bytes to a new file, flushing it and renaming it over the log. Also the
// whole add (check and insertion) and the whole-log read the screen does on
// every change.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_folder.h"
#include "logdata/log_reader.h"
#include "logdata/log_store.h"
#include "viewmodel/plausibility.h"

namespace {

using namespace fillora;

// A private folder holding a log of `count` records, odometers 0, 10, 20, ...
class BenchLog {
public:
    explicit BenchLog(std::int64_t count) : path_(folder_.file("Bench.flra")) {
        bytes_.assign(kHeaderSize, 0);
        for (std::int64_t i = 0; i < count; ++i) {
            FillUpRecord r;
            r.year = 2024;
            r.month = 1 + i % 12;
            r.day = 1 + i % 28;
            r.fullTank = i % 5 != 0;
            r.odometer = 10.0 * static_cast<double>(i);
            r.fuelAmount = 35.0 + static_cast<double>(i % 10);
            const auto b = EncodeRecord(r);
            bytes_.insert(bytes_.end(), b.begin(), b.end());
        }
        Restore();
    }
    // Puts the original bytes back (outside the timed part), on the disk as a
    // log this program wrote is, so no change pays for flushing them.
    void Restore() const {
        {
            std::ofstream out(path_, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes_.data()),
                      static_cast<std::streamsize>(bytes_.size()));
        }
        const int fd = ::open(path_.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_.path(); }

private:
    bench::BenchFolder folder_;
    std::string path_;
    std::vector<std::uint8_t> bytes_;
};

// Times `change` of the log again and again, the log put back between runs
// outside the timed part; `records` is how many records the change reads and writes.
template <typename Change>
void MeasureChange(benchmark::State& state, const BenchLog& log, std::int64_t records,
                   Change change) {
    for (auto _ : state) {
        if (!change()) state.SkipWithError("the change failed");
        state.PauseTiming();
        log.Restore();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * records * static_cast<std::int64_t>(kRecordSize));
}

void BM_InsertRecord(benchmark::State& state) {
    const BenchLog log(state.range(0));
    FillUpRecord r;
    r.year = 2024;
    r.odometer = 5.0 * static_cast<double>(state.range(0));  // lands mid-log
    MeasureChange(state, log, state.range(0) + 2, [&] { return InsertRecord(log.path(), -1, r); });
}

void BM_DeleteRecord(benchmark::State& state) {
    const BenchLog log(state.range(0));
    MeasureChange(state, log, state.range(0) + 1,
                  [&] { return DeleteRecord(log.path(), state.range(0) / 2); });
}

// An insertion into a 1,000-record log whose folder holds `range(0)` other
// files, a tenth of them named like fresh temporary files: what the sweep of
// leftovers adds to every rewrite in a crowded folder.
void BM_InsertRecordInACrowdedFolder(benchmark::State& state) {
    const BenchLog log(1'000);
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, i % 10 == 0 ? "/FLR%06lld" : "/other%lld.txt",
                      static_cast<long long>(i));
        std::ofstream(log.folder() + name) << 'x';
    }
    FillUpRecord r;
    r.year = 2024;
    r.odometer = 5'000;
    MeasureChange(state, log, 1'002, [&] { return InsertRecord(log.path(), -1, r); });
}

// What `fillora-cli add` does: the plausibility check's pass over the log,
// then the insertion (placed at the end, as a new fill-up usually is).
void BM_CheckAndAddRecord(benchmark::State& state) {
    const BenchLog log(state.range(0));
    FillUpRecord r;
    r.year = 2025;
    r.month = 1;
    r.day = 1;
    r.fullTank = 1;
    r.odometer = 10.0 * static_cast<double>(state.range(0)) + 400.0;
    r.fuelAmount = 38.0;
    MeasureChange(state, log, state.range(0) + 2, [&] {
        benchmark::DoNotOptimize(FindDoubtsInLog(log.path(), -1, r));
        return InsertRecord(log.path(), -1, r);
    });
}

// What `fillora-cli edit` does: the plausibility check with the edited record
// left out, then the replacement (a fill-up in the middle of the log, its fuel
// corrected, staying in its place).
void BM_CheckAndEditRecord(benchmark::State& state) {
    const BenchLog log(state.range(0));
    const std::int64_t index = state.range(0) / 2;
    FillUpRecord r;
    if (!ReadRecord(log.path(), index, r)) state.SkipWithError("no record to edit");
    r.fuelAmount += 0.5;
    MeasureChange(state, log, state.range(0) + 1, [&] {
        benchmark::DoNotOptimize(FindDoubtsInLog(log.path(), index, r));
        return InsertRecord(log.path(), index, r);
    });
}

// The floor of any change (floor_rewrite.c): read the log in 64 KiB blocks,
// write the same bytes to a new file beside it, fsync, rename it over the
// log, fsync the folder.
void BM_CopyAndFsync(benchmark::State& state) {
    const BenchLog log(state.range(0));
    const std::string copy = log.folder() + "/copy.flra";
    std::vector<char> buf(1 << 16);
    for (auto _ : state) {
        const int in = ::open(log.path().c_str(), O_RDONLY);
        const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (ssize_t n; (n = ::read(in, buf.data(), buf.size())) > 0;) {
            if (::write(out, buf.data(), static_cast<std::size_t>(n)) != n)
                state.SkipWithError("write failed");
        }
        if (::fsync(out) != 0) state.SkipWithError("fsync failed");
        ::close(out);
        ::close(in);
        if (::rename(copy.c_str(), log.path().c_str()) != 0) state.SkipWithError("rename failed");
        const int folder = ::open(log.folder().c_str(), O_RDONLY | O_DIRECTORY);
        if (folder < 0 || ::fsync(folder) != 0) state.SkipWithError("folder sync failed");
        ::close(folder);
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) + 1) *
                            static_cast<std::int64_t>(kRecordSize));
}

void BM_ReadAllRecords(benchmark::State& state) {
    const BenchLog log(state.range(0));
    std::vector<FillUpRecord> records;
    for (auto _ : state) {
        if (!ReadAllRecords(log.path(), records)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_InsertRecord)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckAndAddRecord)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DeleteRecord)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CheckAndEditRecord)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_InsertRecordInACrowdedFolder)
    ->Arg(0)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CopyAndFsync)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReadAllRecords)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
