// The economy graph and the value readout under the stylus, painted on the
// main screen's own surface where the list lies: the routines that draw it,
// and EconomyGraph, the state of one graph (its last layout, the drag state,
// the readout) with the rules for stylus down, drag and up. The main screen
// calls it from its paint and mouse events while graph mode is on
// (app/graph_wiring.cpp).
//
// Coordinates are the surface's own pixels. Everything drawn is laid out by
// GraphLayout's arithmetic (graph_layout.h); this file only paints.
#pragma once

#include <functional>

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include "graph/graph_layout.h"

class QFont;
class QPainter;
class QWidget;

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

// The colours of the picture.
inline constexpr QRgb kGraphGridColor = qRgb(200, 200, 200);
inline constexpr QRgb kGraphAverageColor = qRgb(200, 0, 0);
inline constexpr QRgb kGraphBestColor = qRgb(0, 180, 0);
inline constexpr QRgb kGraphLineColor = qRgb(0, 0, 0);
inline constexpr QRgb kGraphCursorColor = qRgb(0, 0, 255);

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

class EconomyGraph {
public:
    // `dialog` is the surface the graph is drawn on; `settings` supplies the
    // scale and column count, read afresh at every drawing.
    EconomyGraph(QWidget* dialog, const AppSettings& settings);

    // Where the list lies in the dialog's client coordinates, hidden or not;
    // the plot is derived from it at every drawing.
    void SetListRect(std::function<QRect()> listRect);
    // The history and figures of the last load, asked for at every drawing and tap.
    void SetSource(std::function<GraphSource()> source);

    // Store the reference line flags (off at start, untouched by loading a
    // log); the caller repaints the dialog.
    void SetShowAverageLine(bool on);
    void SetShowBestLine(bool on);
    bool ShowAverageLine() const { return showAverageLine_; }
    bool ShowBestLine() const { return showBestLine_; }

    // The whole graph and, while the stylus is down, the readout over it. For
    // the dialog's paint event in graph mode.
    void Paint(QPainter& painter);

    // Composes the graph off screen and puts it on the dialog in one step;
    // false, drawing nothing, when the history has fewer than two distinct values.
    bool DrawGraph(QPainter& painter);

    // The cursor at the column nearest (x, y) and, where it holds a value,
    // the value box; nothing while no columns are drawn.
    void ShowReadout(QPainter& painter, int x, int y);

    // Stylus down at (x, y): true when it lies on the plot, which then shows
    // the readout; false leaves the tap to the dialog.
    bool StylusDown(int x, int y);
    // Stylus moved while down: the readout follows the nearest column, and the
    // dialog is repainted only when the marked column or point changes.
    void StylusMove(int x, int y);
    // Stylus up: the readout goes and the clean graph is drawn.
    void StylusUp();

    const GraphLayout& Layout() const { return layout_; }
    // The drag state: the column x and value y of the last readout; both 0
    // after the stylus is lifted.
    int LastReadoutX() const { return lastReadoutX_; }
    int LastReadoutY() const { return lastReadoutY_; }

private:
    GraphSource Source() const;
    // Zeroes the layout and lays out a drawing from the current source, size
    // and settings, as DrawGraph does before it paints.
    GraphPicture LayOut();
    GraphRect ListRect() const;

    QWidget* dialog_;
    const AppSettings& settings_;
    std::function<QRect()> listRect_;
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
