// SPDX-License-Identifier: GPL-3.0-or-later
//
// The economy graph and the value readout under the stylus: the routines that
// draw it, and EconomyGraph, the widget that shows the graph in the list's
// place on the main screen, with the state of one graph (its last layout, the
// drag state, the readout) and the rules for stylus down, drag and up.
//
// Coordinates are the widget's own pixels: the plot is laid out over the whole
// widget as it once was over the list's rectangle. Everything drawn is laid out
// by GraphLayout's arithmetic (graph_layout.h); this file only paints.
#pragma once

#include <functional>

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "graph/graph_layout.h"
#include "shell/chart_style.h"

class QFont;
class QPainter;

namespace fillora {

struct AppSettings;
struct EconomyHistory;
struct LogView;

// What a drawing reads from the last load: the history and the accumulator's
// average and best economy.
struct GraphSource {
    const EconomyHistory* history = nullptr;  // nullptr: nothing loaded, nothing to draw
    double averageEconomy = 0.0;
    double bestEconomy = 0.0;
};

// The graph's source after a load into `view`: its history and the
// accumulator's average and best economy.
GraphSource GraphSourceOf(const LogView& view);

// The colours of the picture, which the report's charts share.
inline constexpr QRgb kGraphGridColor = kChartGridColor;
inline constexpr QRgb kGraphAverageColor = kChartAverageColor;
inline constexpr QRgb kGraphBestColor = kChartBestColor;
inline constexpr QRgb kGraphLineColor = kChartLineColor;
inline constexpr QRgb kGraphCursorColor = kChartCursorColor;

// The small sans-serif font of the graph's labels and readout, the size of the
// dialog's own font.
QFont GraphFont(const QWidget* window);

// Height plus external leading of the graph font of `window`.
int TextLineHeight(const QWidget* window);

// The readout box's width estimate: the text's length in characters times the
// graph font's average character width (an estimate, not a measurement).
int TextWidthEstimate(const QWidget* window, const QString& text);

// A one-pixel line from (x, plotBottom) to (x, plotTop) in the colour.
void DrawVerticalLine(QPainter& painter, const GraphLayout& layout, int x, QColor color);

// A one-pixel line from (plotLeft, y) to (plotRight, y) in the colour.
void DrawHorizontalLine(QPainter& painter, const GraphLayout& layout, int y, QColor color);

class EconomyGraph : public QWidget {
    Q_OBJECT
public:
    // `settings` supplies the scale and column count, read afresh at every
    // drawing, and is kept by reference for the graph's whole life.
    explicit EconomyGraph(const AppSettings& settings, QWidget* parent = nullptr);

    // The history and figures of the last load, asked for at every drawing and tap.
    void SetSource(std::function<GraphSource()> source);

    // Store the reference line flags (off at start, untouched by loading a
    // log) and repaint.
    void SetShowAverageLine(bool on);
    void SetShowBestLine(bool on);
    bool ShowAverageLine() const { return showAverageLine_; }
    bool ShowBestLine() const { return showBestLine_; }

    // The whole graph and, while the stylus is down, the readout over it.
    void Paint(QPainter& painter);

    // Composes the graph off screen and puts it on `painter` in one step;
    // false, drawing nothing, when the history has fewer than two distinct values.
    bool DrawGraph(QPainter& painter);

    // The cursor at the column nearest (x, y) and, where it holds a value,
    // the value box; nothing while no columns are drawn.
    void ShowReadout(QPainter& painter, int x, int y);

    // Stylus down at (x, y): true when it lies on the plot, which then shows
    // the readout; false leaves the tap to the main screen.
    bool StylusDown(int x, int y);
    // Stylus moved while down: the readout follows the nearest column, and the
    // graph is repainted only when the marked column or point changes.
    void StylusMove(int x, int y);
    // Stylus up: the readout goes and the clean graph is drawn.
    void StylusUp();

    const GraphLayout& Layout() const { return layout_; }
    // The drag state: the column x and value y of the last readout; both 0
    // after the stylus is lifted.
    int LastReadoutX() const { return lastReadoutX_; }
    int LastReadoutY() const { return lastReadoutY_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Presses off the plot, and every move and release, also go on to the
    // main screen, whose press-and-hold opens menu 106.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A right-click on the plot is a tap on the graph and opens no menu; off
    // the plot it goes on to the main screen's menu 106.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    GraphSource Source() const;
    // Zeroes the layout and lays out a drawing from the current source, size
    // and settings, as DrawGraph does before it paints.
    GraphPicture LayOut();
    // The whole widget, as GraphLayout's arithmetic takes a rectangle.
    GraphRect Place() const;

    const AppSettings& settings_;
    std::function<GraphSource()> source_;
    GraphLayout layout_;
    bool showAverageLine_ = false;  // follows check box 1091 "평균"
    bool showBestLine_ = false;     // follows check box 1092 "최고"
    bool readoutActive_ = false;
    QPoint readoutAt_;
    // The drag state: the column x and value y of the last readout; a column
    // without a value has no y, which counts as a point of its own.
    int lastReadoutX_ = 0;
    int lastReadoutY_ = 0;
    bool lastReadoutHasValue_ = false;
};

}  // namespace fillora
