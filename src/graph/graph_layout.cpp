// SPDX-License-Identifier: GPL-3.0-or-later

#include "graph/graph_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "appsettings/app_settings.h"
#include "stats/economy_history.h"
#include "viewmodel/log_view.h"

namespace fillora {

namespace {

// Far enough off any screen to read as "outside the plot", near enough that a
// painter draws the line towards it without overflowing its own arithmetic.
// Only values from damaged logs (huge, infinite, not a number) get this far.
constexpr double kFarOffPlot = 32767.0;

int ColumnSpacing(const GraphLayout& layout) {
    // Integer division drops the remainder, so the columns can end short of plotRight: a plot from
    // 4 to 296 with 30 columns has a spacing of 9, and column 29 lies at 265. With more columns
    // than pixels the spacing is 0.
    return layout.pointCount > 0 ? (layout.plotRight - layout.plotLeft) / layout.pointCount : 0;
}

// The columns that show a value: the last pointCount values fill them from the
// left, and with fewer values the remaining columns stay empty. Counting them
// rather than walking to the end marker keeps a column count above the ring's
// size from wrapping round onto values already shown.
int ShownValueCount(const GraphLayout& layout, int count) {
    return std::min(layout.pointCount, count);
}

std::string FormatLabel(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", value);
    return text;
}

// The value as the list writes it, never in the C library's numeric locale.
std::string FormatReadoutText(double value, const std::string& date) {
    return ' ' + FormatFixed(value, 2) + " (" + date + ')';
}

}  // namespace

void ComputePlotRect(GraphLayout& layout, const GraphRect& listRect) {
    layout.plotLeft = listRect.left + 4;
    layout.plotRight = listRect.right - 24;
    layout.plotBottom = listRect.bottom - 1;
    layout.plotTop = listRect.top;
}

int ColumnX(const GraphLayout& layout, int column) {
    return layout.plotLeft + column * ColumnSpacing(layout);
}

int ValueY(const GraphLayout& layout, double value) {
    if (layout.upperBound == layout.lowerBound) return 0;
    // The offset from the bottom edge is truncated towards zero. With the plot from 0 to 199 and a
    // scale of 5 to 15, the value 12.34 gives 146.066, so y is 199 - 146 = 53.
    const double q = (layout.plotBottom - layout.plotTop) * (value - layout.lowerBound) /
                     (layout.upperBound - layout.lowerBound);
    const double y = layout.plotBottom - std::trunc(q);
    // This has to come before the clamp, which would pass a NaN through to an integer conversion
    // that is undefined for it.
    if (std::isnan(y)) return static_cast<int>(kFarOffPlot);
    return static_cast<int>(std::clamp(y, -kFarOffPlot, kFarOffPlot));
}

bool PlotHitTest(const GraphLayout& layout, int x, int y) {
    return layout.plotLeft <= x && x <= layout.plotRight && layout.plotTop <= y &&
           y <= layout.plotBottom;
}

int NearestColumn(const GraphLayout& layout, const EconomyHistory& history, int x, int /*y*/,
                  int* columnX, int* valueY) {
    const int count = HistoryCount(history);
    if (count == 0 || layout.pointCount <= 0) return -1;

    int chosen = 0;
    long previousDistance = 0;
    for (int i = 0; i < layout.pointCount; ++i) {
        const long distance = std::labs(static_cast<long>(x) - ColumnX(layout, i));
        // Each distance is compared with the one just before it, not with the best so far. That is
        // enough because distances along evenly spaced columns only fall and then rise. With
        // columns at 4, 13, 22, 31 and x = 20 they are 16, 7, 2, 11, so column 2 is chosen. The
        // strict comparison keeps the left column of a tie.
        if (i == 0 || previousDistance > distance) {
            chosen = i;
            if (columnX) *columnX = ColumnX(layout, i);
        }
        previousDistance = distance;
    }

    if (chosen >= ShownValueCount(layout, count)) return -1;
    // The shown values may run past the end of the slot array; the remainder carries them on from
    // slot 0.
    const int slot =
        (HistoryFirstOfLast(history, layout.pointCount, count) + chosen) % kHistorySlots;
    const double value = history.slots[slot].value;
    // Zero marks a slot without a value. *columnX is already set here, so the caller can still
    // draw the cursor.
    if (value == 0.0) return -1;
    if (valueY) *valueY = ValueY(layout, value);
    return slot;
}

bool LabelThinned(int value, double span) {
    // The conditions add up as the span grows: at a span of 30, 6 is dropped by the second test
    // while 8 stays. A span of exactly 13 keeps every label.
    return (span > 13 && value % 2 != 0) || (span > 26 && value % 4 != 0) ||
           (span > 52 && value % 8 != 0);
}

GraphPicture ComputeGraphPicture(GraphLayout& layout, const EconomyHistory& history,
                                 const AppSettings& settings, const GraphRect& listRect,
                                 int clientWidth, int clientHeight, const ReferenceLines& lines) {
    layout = GraphLayout{};
    ComputePlotRect(layout, listRect);

    GraphPicture picture;
    double minimum = 0.0;
    double maximum = 0.0;
    int count = 0;
    // Returning here leaves pointCount at 0, which makes ComputeReadout and NearestColumn find no
    // column. The minimum and maximum are not used further; the scale comes from the settings.
    if (!HistoryRange(history, minimum, maximum, count)) return picture;

    picture.drawn = true;
    picture.copied = GraphRect{layout.plotLeft, layout.plotTop, clientWidth, clientHeight};
    // The scale must be in the layout before the first ColumnX or ValueY call below, since both
    // read it from there.
    layout.pointCount = settings.graphPoints;
    layout.lowerBound = settings.graphLower;
    layout.upperBound = settings.graphUpper;

    picture.columnGridX.reserve(static_cast<std::size_t>(layout.pointCount) + 1);
    for (int i = 0; i < layout.pointCount; ++i) picture.columnGridX.push_back(ColumnX(layout, i));
    picture.columnGridX.push_back(layout.plotRight);

    int e = static_cast<int>(layout.lowerBound);
    const int u = static_cast<int>(layout.upperBound);
    const double span = layout.upperBound - layout.lowerBound;
    picture.valueGridY.push_back(ValueY(layout, e));
    // The label is added before the step and the grid line after it, so the top value gets a line
    // but no label: a scale of 5 to 15 has 11 lines and the labels 5 to 14.
    while (e < u) {
        if (!LabelThinned(e, span)) {
            const int y = ValueY(layout, e);
            picture.labels.push_back(AxisLabel{
                e, FormatLabel(e), GraphRect{layout.plotRight + 1, y - 16, clientWidth, y}});
        }
        ++e;
        picture.valueGridY.push_back(ValueY(layout, e));
    }

    const auto inside = [&layout](double value) -> std::optional<int> {
        const int y = ValueY(layout, value);
        if (layout.plotTop < y && y < layout.plotBottom) return y;
        return std::nullopt;
    };
    if (lines.showAverage) picture.averageLineY = inside(lines.average);
    if (lines.showBest) picture.bestLineY = inside(lines.best);

    const int shown = ShownValueCount(layout, count);
    int slot = HistoryFirstOfLast(history, layout.pointCount, count);
    picture.economyLine.reserve(static_cast<std::size_t>(std::max(shown, 0)));
    // The line ends at the first zero value, even if later slots hold values. Points are not
    // clamped, so a value beyond the scale gives a y outside the plot.
    for (int i = 0; i < shown && history.slots[slot].value != 0.0; ++i) {
        picture.economyLine.push_back(
            GraphPoint{ColumnX(layout, i), ValueY(layout, history.slots[slot].value)});
        slot = HistoryFollowingSlot(slot);
    }
    return picture;
}

Readout ComputeReadout(const GraphLayout& layout, const EconomyHistory& history, int x, int y,
                       const ReadoutDateFormatter& formatDate) {
    Readout readout;
    int columnX = 0;
    int valueY = 0;
    // A column is chosen only when the last drawing laid out columns and the
    // history still holds values; otherwise there is nothing to mark.
    if (layout.pointCount <= 0 || HistoryCount(history) == 0) return readout;
    readout.slot = NearestColumn(layout, history, x, y, &columnX, &valueY);
    // Set even when the slot is -1, so an empty column still shows its cursor, without text.
    readout.shown = true;
    readout.columnX = columnX;
    if (readout.slot < 0) return readout;

    const EconomyHistoryEntry& entry = history.slots[readout.slot];
    readout.valueY = valueY;
    readout.horizontalLine = layout.plotTop < valueY && valueY < layout.plotBottom;
    // Calling an empty std::function would throw, so without a formatter the date is left blank
    // between the brackets.
    const std::string date = formatDate ? formatDate(entry.year, entry.month, entry.day) : "";
    readout.text = FormatReadoutText(entry.value, date);
    return readout;
}

GraphRect PlaceReadoutBox(const GraphLayout& layout, int columnX, int valueY, int lineHeight,
                          int textWidth) {
    GraphRect box;
    // The box moves down when the point would lie behind it or close below it. With plotTop 0,
    // plotBottom 199 and a line height of 14, a valueY of 20 puts the box at 181 to 197, and 21
    // puts it at 2 to 18.
    if (valueY <= layout.plotTop + lineHeight + 6) {
        box.bottom = layout.plotBottom - 2;
        box.top = layout.plotBottom - lineHeight - 4;
    } else {
        box.top = layout.plotTop + 2;
        box.bottom = layout.plotTop + lineHeight + 4;
    }
    box.right = columnX - 2;
    box.left = columnX - textWidth - 4;
    // Both placements keep the width at textWidth + 2. With plotLeft 4, columnX 50 and textWidth
    // 80, left would be -34, so the box becomes 6 to 88 and spans the cursor line.
    if (box.left < layout.plotLeft + 2) {
        box.left = layout.plotLeft + 2;
        box.right = layout.plotLeft + textWidth + 4;
    }
    return box;
}

}  // namespace fillora
