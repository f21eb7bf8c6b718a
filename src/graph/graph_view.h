// The widget that shows the economy graph in the list's place on the main
// screen. It takes the list's rectangle to be its own, paints the graph and,
// while the left button is down on the plot, the readout; presses off the plot
// (the labels, the margins) and right-clicks there are left to the main screen,
// whose press-and-hold and right-click open its background menu.
#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "graph/economy_graph.h"

namespace fillora {

class GraphView : public QWidget {
    Q_OBJECT
public:
    // `settings` gives the scale at every drawing, `source` the history and
    // figures of the last load, `flags` the reference line flags.
    GraphView(const AppSettings& settings, std::function<GraphSource()> source,
              std::shared_ptr<GraphFlags> flags, QWidget* parent = nullptr);

    EconomyGraph& Graph() { return graph_; }
    const EconomyGraph& Graph() const { return graph_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    EconomyGraph graph_;
    bool pressedOnPlot_ = false;
};

}  // namespace fillora
