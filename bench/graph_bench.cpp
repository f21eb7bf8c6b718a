// SPDX-License-Identifier: GPL-3.0-or-later
//
// What one drawing of the graph costs, since a drag redraws it at every change
// of column: the layout arithmetic alone, and the whole drawing (compose off
// screen, copy onto the window, readout over it) at the default and the
// largest column counts.

#include <benchmark/benchmark.h>
#include <QImage>
#include <QPainter>

#include "appsettings/app_settings.h"
#include "graph/economy_graph.h"
#include "graph/graph_layout.h"
#include "stats/economy_history.h"

namespace {

using namespace fillora;

EconomyHistory FullHistory() {
    EconomyHistory history;
    HistoryReset(history);
    for (int i = 0; i < 150; ++i) HistoryAppend(history, 8.0 + (i % 7) * 0.75, 2020, 1, 1);
    return history;
}

// The column count and the upper bound from the benchmark's two arguments.
AppSettings GraphSettings(const benchmark::State& state) {
    AppSettings settings;
    settings.graphPoints = static_cast<std::uint16_t>(state.range(0));
    settings.graphUpper = static_cast<std::uint16_t>(state.range(1));
    return settings;
}

void BM_GraphPicture(benchmark::State& state) {
    const EconomyHistory history = FullHistory();
    AppSettings settings = GraphSettings(state);
    GraphLayout layout;
    for (auto _ : state) {
        GraphPicture picture =
            ComputeGraphPicture(layout, history, settings, GraphRect{2, 120, 478, 600}, 480, 640,
                                ReferenceLines{true, 9.0, true, 12.0});
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_GraphPicture)->Args({24, 12})->Args({100, 100});

void BM_DrawGraphWithReadout(benchmark::State& state) {
    const EconomyHistory history = FullHistory();
    AppSettings settings = GraphSettings(state);
    EconomyGraph graph(settings);
    graph.resize(476, 480);  // the list's place on a 480 x 640 screen
    graph.SetSource([&history] { return GraphSource{&history, 9.0, 12.0}; });
    graph.SetShowAverageLine(true);
    graph.SetShowBestLine(true);
    QImage target(476, 480, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        graph.DrawGraph(painter);
        graph.ShowReadout(painter, 298, 180);
    }
}
BENCHMARK(BM_DrawGraphWithReadout)->Args({24, 12})->Args({100, 100})->Unit(benchmark::kMicrosecond);

}  // namespace
