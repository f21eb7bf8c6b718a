// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main of the shell's benchmarks: an offscreen QApplication around
// Google Benchmark, so widgets can be built and painted without a display.
#include <cstdlib>

#include <benchmark/benchmark.h>
#include <QApplication>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
