#include "graph/graph_view.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace fillora {

GraphView::GraphView(const AppSettings& settings, std::function<GraphSource()> source,
                     std::shared_ptr<GraphFlags> flags, QWidget* parent)
    : QWidget(parent), graph_(this, settings, std::move(flags)) {
    // The widget stands where the list stands, so the list's rectangle is ours.
    graph_.SetListRect([this] { return rect(); });
    graph_.SetSource(std::move(source));
}

void GraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    graph_.Paint(painter);
}

void GraphView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && graph_.StylusDown(at.x(), at.y())) {
        pressedOnPlot_ = true;
        return;
    }
    event->ignore();
}

void GraphView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Only the x chooses the column, so the readout follows a drag off the plot too.
    if (pressedOnPlot_ && event->buttons() == Qt::LeftButton) graph_.StylusMove(at.x(), at.y());
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedOnPlot_) return event->ignore();
    pressedOnPlot_ = false;
    graph_.StylusUp();
}

void GraphView::contextMenuEvent(QContextMenuEvent* event) {
    // On the plot a press reads values; the background menu opens elsewhere.
    if (PlotHitTest(graph_.Layout(), event->pos().x(), event->pos().y())) return event->accept();
    event->ignore();
}

}  // namespace fillora
