// SPDX-License-Identifier: GPL-3.0-or-later
//
// The economy graph's arithmetic: where the plot lies on the main screen, which
// x a column has, which y a value has, what a tap designates, and every line,
// label and box of a drawing, as numbers. The painting (Qt) only draws what
// these routines compute, so the picture is tested here without pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fillora {

struct AppSettings;
struct EconomyHistory;

// The graph's layout, set at every drawing. All zero at start, after the
// history is emptied and at the start of every drawing; after a drawing that
// found nothing to draw only the four plot edges are set.
struct GraphLayout {
    std::int32_t pointCount = 0;  // number of columns; the series shows at most this many values
    double lowerBound = 0.0;      // economy value at the bottom edge of the plot
    double upperBound = 0.0;      // economy value at the top edge of the plot
    std::int32_t plotBottom = 0;  // y of the bottom edge, main screen client coordinates
    std::int32_t plotTop = 0;     // y of the top edge
    std::int32_t plotLeft = 0;    // x of the left edge, also the x of column 0
    std::int32_t plotRight = 0;   // x of the right edge; the value labels lie right of it

    bool operator==(const GraphLayout&) const = default;
};

// A rectangle in main screen client pixels; right and bottom lie one past the
// last pixel, so a rectangle is (right - left) pixels wide.
struct GraphRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const GraphRect&) const = default;
};

struct GraphPoint {
    int x = 0;
    int y = 0;

    bool operator==(const GraphPoint&) const = default;
};

// Sets the four plot edges from the list's rectangle in the main screen's
// client coordinates: 4 pixels in from its left, 24 from its right (room for
// the labels), 1 up from its bottom.
void ComputePlotRect(GraphLayout& layout, const GraphRect& listRect);

// The x of column i: plotLeft plus i whole column spacings. With no columns
// (pointCount 0) the spacing is 0, so every column lies at plotLeft.
int ColumnX(const GraphLayout& layout, int column);

// The y of an economy value, not clamped to the plot; 0 when both bounds are
// equal (a scale that has no height).
int ValueY(const GraphLayout& layout, double value);

// True when (x, y) lies on the plot rectangle, edges included.
bool PlotHitTest(const GraphLayout& layout, int x, int y);

// The column nearest to x (of two at equal distance the left one) and the
// history slot it shows. Returns the slot and sets *columnX and *valueY; returns
// -1 with *columnX set when the column lies right of the last value; returns -1
// and sets nothing when there is no column to choose (no columns, or an empty
// history). The y of the stylus is not used.
int NearestColumn(const GraphLayout& layout, const EconomyHistory& history, int x, int y,
                  int* columnX, int* valueY);

// True when the label of whole value `value` is left out on a scale of `span`:
// over 13 only even values, over 26 multiples of 4, over 52 multiples of 8.
bool LabelThinned(int value, double span);

// One value label right of the plot: its text ("%2d") and the rectangle it is
// drawn into, bottom-aligned so it sits just above its grid line.
struct AxisLabel {
    int value = 0;
    std::string text;
    GraphRect box;
};

// The economy and best figures the reference lines stand for, and whether the
// user ticked them.
struct ReferenceLines {
    bool showAverage = false;
    double average = 0.0;
    bool showBest = false;
    double best = 0.0;
};

// Everything one drawing of the graph puts on the image, in drawing order:
// grid, labels, average line, best line, economy line.
struct GraphPicture {
    bool drawn = false;               // false: fewer than two distinct values, nothing at all
    GraphRect copied;                 // the part of the image shown: from the plot's top left
                                      // corner to the client's right and bottom edges
    std::vector<int> columnGridX;     // vertical grid lines, one per column, then plotRight
    std::vector<int> valueGridY;      // horizontal grid lines, one per whole value
    std::vector<AxisLabel> labels;    // the labels that are not thinned out
    std::optional<int> averageLineY;  // only when ticked and strictly inside the plot
    std::optional<int> bestLineY;
    std::vector<GraphPoint> economyLine;  // one point per shown value, column 0 first
};

// One drawing: zeroes the layout, computes the plot rectangle from the list's
// rectangle, and when the history holds two distinct values copies the scale
// (GrphViewPt, GrphLower, GrphUpper) into the layout and lays out every element
// for a client area of clientWidth x clientHeight.
GraphPicture ComputeGraphPicture(GraphLayout& layout, const EconomyHistory& history,
                                 const AppSettings& settings, const GraphRect& listRect,
                                 int clientWidth, int clientHeight, const ReferenceLines& lines);

// The readout under the stylus, before the box is sized.
struct Readout {
    bool shown = false;           // false: no column to mark (nothing drawn); show nothing
    int columnX = 0;              // x of the blue cursor line
    int slot = -1;                // history slot of the column, -1 when it shows no value
    int valueY = 0;               // y of the value (slot >= 0 only)
    bool horizontalLine = false;  // the value's y lies strictly inside the plot
    std::string text;             // " %.02f (%s)" with the value and its date (slot >= 0 only)
};

// Formats a calendar date for the readout; "" when it cannot.
using ReadoutDateFormatter = std::function<std::string(int year, int month, int day)>;

// What a stylus at (x, y) reads on the last drawing's layout.
Readout ComputeReadout(const GraphLayout& layout, const EconomyHistory& history, int x, int y,
                       const ReadoutDateFormatter& formatDate);

// The readout box for a text of estimated width textWidth and line height
// lineHeight: above-left of the cursor at the plot's top; at the plot's bottom
// when the point lies near the top, at the plot's left edge when the cursor
// lies near the left.
GraphRect PlaceReadoutBox(const GraphLayout& layout, int columnX, int valueY, int lineHeight,
                          int textWidth);

}  // namespace fillora
