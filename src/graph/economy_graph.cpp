// SPDX-License-Identifier: GPL-3.0-or-later

#include "graph/economy_graph.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "appsettings/app_settings.h"
#include "platform/locale_date.h"
#include "stats/economy_accumulator.h"
#include "stats/economy_history.h"
#include "viewmodel/log_view.h"

namespace fillora {

namespace {

// Draws the fuel economy graph as a Qt widget and lets the user read values off it by pressing and
// dragging. Each paint fetches the source, recomputes layout_, draws into an off-screen image and
// copies the plot's part to the widget. The mouse handlers draw nothing themselves: they record
// the position and ask for a repaint, which puts the readout over the fresh graph. layout_ is
// shared by painting, hit tests and the readout, so LayOut must have run before any of them uses
// it.
QRect ToQRect(const GraphRect& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The labels sit at the bottom of their rectangle; the readout is centred in
// its box. Neither is clipped to its rectangle.
constexpr int kLabelFlags = Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip;
constexpr int kReadoutFlags =
    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;

}  // namespace

// The result points at view.history, so the view must outlive every use of it.
GraphSource GraphSourceOf(const LogView& view) {
    return GraphSource{&view.history, GetAverageEconomy(view.accumulator),
                       GetBestEconomy(view.accumulator)};
}

QFont GraphFont(const QWidget* window) {
    return ChartFont(window);
}

int TextLineHeight(const QWidget* window) {
    const QFontMetrics metrics(GraphFont(window));
    return metrics.height() + metrics.leading();
}

// Counts UTF-16 units times the average character width, so 10 units at 7 pixels give 70. Wide
// letters may need more, which the readout's no-clip flag allows for.
int TextWidthEstimate(const QWidget* window, const QString& text) {
    return static_cast<int>(text.size()) * QFontMetrics(GraphFont(window)).averageCharWidth();
}

void DrawVerticalLine(QPainter& painter, const GraphLayout& layout, int x, QColor color) {
    painter.save();
    // A pen of width 0 is cosmetic in Qt: one pixel wide whatever the scaling.
    painter.setPen(QPen(color, 0));
    painter.drawLine(x, layout.plotBottom, x, layout.plotTop);
    painter.restore();
}

void DrawHorizontalLine(QPainter& painter, const GraphLayout& layout, int y, QColor color) {
    painter.save();
    painter.setPen(QPen(color, 0));
    painter.drawLine(layout.plotLeft, y, layout.plotRight, y);
    painter.restore();
}

EconomyGraph::EconomyGraph(const AppSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {}

// The function is kept and called anew whenever data is needed, so the graph follows what it
// returns. Setting it asks for no repaint.
void EconomyGraph::SetSource(std::function<GraphSource()> source) {
    source_ = std::move(source);
}

void EconomyGraph::SetShowAverageLine(bool on) {
    showAverageLine_ = on;
    update();
}

void EconomyGraph::SetShowBestLine(bool on) {
    showBestLine_ = on;
    update();
}

GraphSource EconomyGraph::Source() const {
    // Calling an empty std::function would throw, so an unset source yields an empty GraphSource.
    return source_ ? source_() : GraphSource{};
}

GraphRect EconomyGraph::Place() const {
    return GraphRect{0, 0, width(), height()};
}

void EconomyGraph::Paint(QPainter& painter) {
    // Without a drawn graph there is nothing for the readout to lie on.
    if (!DrawGraph(painter)) return;
    // Qt paints only inside paint events, so the readout goes over the
    // freshly drawn graph here; the next drawing without it wipes it.
    if (readoutActive_) ShowReadout(painter, readoutAt_.x(), readoutAt_.y());
}

// Refreshes layout_ from the current source, settings and widget size, and returns what is to be
// drawn. Paints, presses and context menu requests all start here.
GraphPicture EconomyGraph::LayOut() {
    const GraphSource source = Source();
    if (!source.history) {
        // Clears what an earlier log left behind; the plot rectangle is still computed, so hit
        // tests have one to work with.
        layout_ = GraphLayout{};
        ComputePlotRect(layout_, Place());
        return GraphPicture{};
    }
    const ReferenceLines lines{showAverageLine_, source.averageEconomy, showBestLine_,
                               source.bestEconomy};
    return ComputeGraphPicture(layout_, *source.history, settings_, Place(), width(), height(),
                               lines);
}

bool EconomyGraph::DrawGraph(QPainter& painter) {
    const GraphPicture picture = LayOut();
    if (!picture.drawn || width() <= 0 || height() <= 0) return false;

    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels while drawing stays in widget coordinates: a 200 by 100
    // widget at ratio 2 gets 400 by 200 pixels, still addressed as 200 by 100.
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        // This painter lives in its own block so that it has finished with the image before the
        // image is drawn to the widget.
        QPainter canvas(&image);
        canvas.setFont(GraphFont(this));
        const QColor grid(kGraphGridColor);
        // Later drawing covers earlier: grid, labels, average and best lines, and the economy line
        // on top.
        for (int x : picture.columnGridX) DrawVerticalLine(canvas, layout_, x, grid);
        for (int y : picture.valueGridY) DrawHorizontalLine(canvas, layout_, y, grid);
        canvas.setPen(QPen(QColor(kGraphLineColor), 0));
        for (const AxisLabel& label : picture.labels)
            canvas.drawText(ToQRect(label.box), kLabelFlags, QString::fromStdString(label.text));
        if (picture.averageLineY)
            DrawHorizontalLine(canvas, layout_, *picture.averageLineY, QColor(kGraphAverageColor));
        if (picture.bestLineY)
            DrawHorizontalLine(canvas, layout_, *picture.bestLineY, QColor(kGraphBestColor));
        canvas.setPen(QPen(QColor(kGraphLineColor), 0));
        // Each segment joins a point to the one before it, so an empty line or a single point
        // draws nothing.
        for (std::size_t i = 1; i < picture.economyLine.size(); ++i) {
            const GraphPoint& from = picture.economyLine[i - 1];
            const GraphPoint& to = picture.economyLine[i];
            canvas.drawLine(from.x, from.y, to.x, to.y);
        }
    }

    // Only the part from the plot's top left corner on reaches the screen: what
    // lies left of or above the plot in the image is not shown.
    const QRect target = ToQRect(picture.copied);
    // drawImage takes the source rectangle in the image's own pixels, so a left edge of 40 at
    // ratio 1.5 is read from 60.
    const QRectF sourceRect(target.x() * ratio, target.y() * ratio, target.width() * ratio,
                            target.height() * ratio);
    painter.drawImage(QRectF(target), image, sourceRect);
    return true;
}

// Uses layout_ as DrawGraph has just left it, so it belongs after a successful DrawGraph in the
// same paint.
void EconomyGraph::ShowReadout(QPainter& painter, int x, int y) {
    const GraphSource source = Source();
    if (!source.history) return;
    const Readout readout = ComputeReadout(layout_, *source.history, x, y, FormatLocaleShortDate);
    if (!readout.shown) return;

    const QColor cursor(kGraphCursorColor);
    DrawVerticalLine(painter, layout_, readout.columnX, cursor);
    // A column without a value gets the vertical cursor line only, with no text.
    if (readout.slot < 0) return;
    if (readout.horizontalLine) DrawHorizontalLine(painter, layout_, readout.valueY, cursor);

    const QString text = QString::fromStdString(readout.text);
    const GraphRect box = PlaceReadoutBox(layout_, readout.columnX, readout.valueY,
                                          TextLineHeight(this), TextWidthEstimate(this, text));
    painter.save();
    painter.setFont(GraphFont(this));
    painter.setPen(cursor);
    // The opaque white background keeps the graph's lines from showing through the text.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    painter.drawText(ToQRect(box), kReadoutFlags, text);
    painter.restore();
}

// Starts a readout and returns true when the press is inside the plot; otherwise the readout state
// stays untouched and the caller passes the event on.
bool EconomyGraph::StylusDown(int x, int y) {
    // Lay the graph out as the paint this press asks for will: the press may
    // come before the first paint of a new view, a new load or a new size.
    LayOut();
    if (!PlotHitTest(layout_, x, y)) return false;
    readoutActive_ = true;
    readoutAt_ = QPoint(x, y);
    const GraphSource source = Source();
    if (source.history) {
        // No date formatter is given because only the position and slot are read here; the paint
        // produces the text.
        const Readout readout = ComputeReadout(layout_, *source.history, x, y, {});
        // Remembered so that the first StylusMove can tell whether anything visible has changed.
        lastReadoutX_ = readout.columnX;
        lastReadoutY_ = readout.valueY;
        lastReadoutHasValue_ = readout.slot >= 0;
    }
    update();
    return true;
}

// Makes no plot hit test, so a drag that leaves the plot keeps its readout as long as
// ComputeReadout shows a column, and a drag begun outside can start one.
void EconomyGraph::StylusMove(int x, int y) {
    const GraphSource source = Source();
    if (!source.history) return;
    const Readout readout = ComputeReadout(layout_, *source.history, x, y, {});
    // With no column drawn there is nothing to follow.
    if (!readout.shown) return;
    const bool hasValue = readout.slot >= 0;
    // Repaints only for a visible difference: moving from x = 100 to 103 within one column and at
    // the same value changes nothing. valueY counts only when the column has a value.
    const bool changed = !readoutActive_ || readout.columnX != lastReadoutX_ ||
                         hasValue != lastReadoutHasValue_ ||
                         (hasValue && readout.valueY != lastReadoutY_);
    readoutActive_ = true;
    // Stored even when nothing changed, so that a repaint for another reason uses the latest
    // position.
    readoutAt_ = QPoint(x, y);
    if (!changed) return;
    lastReadoutX_ = readout.columnX;
    lastReadoutY_ = readout.valueY;
    lastReadoutHasValue_ = hasValue;
    update();
}

// Ends the readout; the repaint without it wipes its lines and text, and is skipped when none was
// active.
void EconomyGraph::StylusUp() {
    const bool wasShown = readoutActive_;
    readoutActive_ = false;
    lastReadoutX_ = 0;
    lastReadoutY_ = 0;
    lastReadoutHasValue_ = false;
    if (wasShown) update();
}

void EconomyGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
}

void EconomyGraph::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && StylusDown(pos.x(), pos.y())) return;
    // Other buttons and presses outside the plot are ignored, which lets Qt offer them to the
    // parent widget.
    event->ignore();
}

void EconomyGraph::mouseMoveEvent(QMouseEvent* event) {
    // Compares the whole button set, so the readout does not follow while a second button is held
    // as well.
    if (event->buttons() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        StylusMove(pos.x(), pos.y());
    }
    event->ignore();
}

void EconomyGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) StylusUp();
    event->ignore();
}

void EconomyGraph::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint pos = event->pos();
    // The hit test needs a layout for the current size, and this request may come before any
    // paint.
    LayOut();
    if (PlotHitTest(layout_, pos.x(), pos.y())) {
        // Accepting ends the request here, so the parent is not asked for a menu over the plot;
        // elsewhere it is passed on.
        event->accept();
        return;
    }
    event->ignore();
}

}  // namespace fillora
