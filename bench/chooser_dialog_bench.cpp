// SPDX-License-Identifier: GPL-3.0-or-later
//
// What opening the chooser on a large folder costs in the shell: listing,
// the desktop's type names and icons, and the first sort, up to the moment the
// dialog could be seen.
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include "bench_folder.h"
#include "chooser/chooser_dialog.h"
#include "shell/control_id.h"

namespace {

void BM_OpenChooserOnFolder(benchmark::State& state) {
    const fillora::bench::BenchFolder scratch;
    const std::string& folder = scratch.path();
    const char* kinds[] = {".flra", ".txt", ".jpg", ".pdf"};
    for (int i = 0; i < state.range(0); ++i)
        std::ofstream(folder + "/file" + std::to_string(i) + kinds[i % 4]) << 'x';
    for (auto _ : state) {
        // Cancel as soon as the dialog's loop runs: everything before it is the opening.
        QTimer::singleShot(0, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                fillora::FindControlAs<QAbstractButton>(dialog, 2)->click();
        });
        fillora::FileChooserRecord record;
        record.startFolder = folder;
        record.pattern = "";  // "All (*.*)": every file is listed
        benchmark::DoNotOptimize(fillora::ChooseFile(nullptr, record));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenChooserOnFolder)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
