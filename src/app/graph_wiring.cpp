// Plugs the economy graph and its two reference-line check boxes into the main screen's commands
// (see program_hooks.h).
#include <memory>

#include <QPainter>
#include <QTreeView>

#include "app/program_hooks.h"
#include "graph/economy_graph.h"
#include "mainscreen/main_screen.h"

namespace fillora {

namespace {

// Where the list lies. The hidden list keeps its last rectangle while the
// window is resized, so the stand-in that holds its place gives the current one.
QRect ListPlace(const MainScreen& screen) {
    if (const auto* place = screen.findChild<QWidget*>(QStringLiteral("graphPlace")))
        return place->geometry();
    return screen.ListView() ? screen.ListView()->geometry() : QRect();
}

// The screen's copy of the graph's drag state.
void KeepDragState(MainScreen& screen, const EconomyGraph& graph) {
    screen.State().lastReadoutX = graph.LastReadoutX();
    screen.State().lastReadoutY = graph.LastReadoutY();
}

}  // namespace

void WireGraph(MainScreenHooks& hooks) {
    hooks.attachGraph = [](MainScreen& screen) {
        auto graph = std::make_shared<EconomyGraph>(&screen, screen.Settings());
        graph->SetListRect([&screen] { return ListPlace(screen); });
        graph->SetSource([&screen] { return GraphSourceOf(screen.View()); });

        MainScreenHooks& h = screen.Hooks();
        h.paintGraph = [graph](MainScreen&, QPainter& painter) { graph->Paint(painter); };
        h.graphStylusDown = [graph](MainScreen& s, QPoint pos) {
            const bool taken = graph->StylusDown(pos.x(), pos.y());
            KeepDragState(s, *graph);
            return taken;
        };
        h.graphStylusMove = [graph](MainScreen& s, QPoint pos) {
            graph->StylusMove(pos.x(), pos.y());
            KeepDragState(s, *graph);
        };
        h.graphStylusUp = [graph](MainScreen& s) {
            graph->StylusUp();
            KeepDragState(s, *graph);
        };
        h.setShowAverageLine = [graph](MainScreen&, bool show) { graph->SetShowAverageLine(show); };
        h.setShowBestLine = [graph](MainScreen&, bool show) { graph->SetShowBestLine(show); };
    };
}

}  // namespace fillora
