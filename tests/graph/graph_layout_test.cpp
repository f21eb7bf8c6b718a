// SPDX-License-Identifier: GPL-3.0-or-later

#include "graph/graph_layout.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appsettings/app_settings.h"
#include "stats/economy_history.h"
#include "support/comma_locale.h"

namespace fillora {
namespace {

// The list's rectangle that gives the plot 4..220 x 100..260.
constexpr GraphRect kList{0, 100, 244, 261};

// The expected pixel numbers below rest on this geometry. ComputePlotRect sets the edges only, so
// the scale is filled in here. With 24 columns the spacing is (220 - 4) / 24 = 9 pixels, and on a
// scale of 0 to 12 one unit is 160 / 12, about 13.3 pixels.
GraphLayout DefaultLayout() {
    GraphLayout layout;
    ComputePlotRect(layout, kList);
    layout.pointCount = 24;
    layout.lowerBound = 0;
    layout.upperBound = 12;
    return layout;
}

// Values 1, 2, 3, ... (the i-th appended value is i), dated 2000-01-01 + i days.
EconomyHistory HistoryOf(int values) {
    EconomyHistory history;
    HistoryReset(history);
    // Month and day wrap separately, at 12 and 28, so each i gives a day that exists in its month:
    // i = 28 gives month 5, day 1.
    for (int i = 1; i <= values; ++i)
        HistoryAppend(history, i, 2000, static_cast<std::uint8_t>(1 + i % 12),
                      static_cast<std::uint8_t>(1 + i % 28));
    return history;
}

// Keeps the values in the order given and dates them from 2005-03-01, one day apart, which the
// readout texts below rely on. The day only counts up, so a list must stay within March's 31 days.
EconomyHistory HistoryOfValues(const std::vector<double>& values) {
    EconomyHistory history;
    HistoryReset(history);
    int day = 1;
    for (double v : values) HistoryAppend(history, v, 2005, 3, static_cast<std::uint8_t>(day++));
    return history;
}

// Date formatter handed to ComputeReadout, which puts the result in brackets after the value.
// snprintf stops at the buffer's size, so an unusually long number is cut short instead of
// overrunning it.
std::string IsoDate(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// The insets are 2 + 4 = 6 on the left and 318 - 24 = 294 on the right, where the labels go. The
// top is kept, and the bottom becomes 420 - 1 = 419, the last row inside the rectangle.
TEST(GraphLayout, plotRectIsTheListInsetForTheLabels) {
    GraphLayout layout;
    ComputePlotRect(layout, GraphRect{2, 130, 318, 420});
    EXPECT_EQ(layout.plotLeft, 6);
    EXPECT_EQ(layout.plotRight, 294);
    EXPECT_EQ(layout.plotTop, 130);
    EXPECT_EQ(layout.plotBottom, 419);
    EXPECT_EQ(layout.pointCount, 0);  // the scale is the drawing's business, not the rectangle's
}

// Column n lies at 4 + 9n, which puts the last one, 23, at 211. The right edge at 220 is one
// spacing further on and belongs to no column.
TEST(GraphLayout, columnsAreWholeSpacingsFromTheLeftEdge) {
    const GraphLayout layout = DefaultLayout();
    EXPECT_EQ(ColumnX(layout, 0), 4);
    EXPECT_EQ(ColumnX(layout, 1), 13);
    EXPECT_EQ(ColumnX(layout, 2), 22);
    EXPECT_EQ(ColumnX(layout, 23), 211);
    EXPECT_LT(ColumnX(layout, 23), layout.plotRight);
}

// The distance from the bottom is cut to whole pixels towards zero: 7.25 gives 160 * 7.25 / 12 =
// 96.67, so y is 260 - 96 = 164. Values off the scale keep their true place, 13 at 260 - 173 = 87,
// so that a caller can tell them from values on the edge.
TEST(GraphLayout, valueYMapsTheBoundsToTheEdgesUnclamped) {
    const GraphLayout layout = DefaultLayout();
    const struct {
        double value;
        int y;
    } cases[] = {{0, 260}, {6, 180}, {7.25, 164}, {11.99, 101}, {12, 100}, {13, 87}, {-1, 273}};
    for (const auto& c : cases) EXPECT_EQ(ValueY(layout, c.value), c.y) << c.value;

    // Equal bounds leave no span to divide by, and y is then 0 whatever the value.
    GraphLayout flat = layout;
    flat.lowerBound = flat.upperBound = 12;
    for (const auto& c : cases) EXPECT_EQ(ValueY(flat, c.value), 0) << c.value;
}

// y grows downwards, so huge values end far above the plot and hugely negative ones far below; NaN
// goes with the latter. Converting a double that does not fit into an int is undefined in C++, so
// the value has to be limited before the conversion. Only the side and a distance of more than
// 10000 are required here, not the exact limit.
TEST(GraphLayout, valueYOfDamagedValuesStaysFarOffThePlotWithoutOverflow) {
    const GraphLayout layout = DefaultLayout();
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {1e300, inf}) EXPECT_LT(ValueY(layout, v), -10000) << v;
    for (double v : {-1e300, -inf, std::nan("")}) EXPECT_GT(ValueY(layout, v), 10000) << v;
}

// All four edges belong to the plot: x = 220 and y = 260 hit, 221 and 261 miss.
TEST(GraphLayout, hitTestIncludesTheEdgesOnly) {
    const GraphLayout layout = DefaultLayout();
    const struct {
        int x, y;
        bool on;
    } cases[] = {
        {4, 180, true},  {220, 180, true},  {100, 100, true}, {100, 260, true},  {4, 100, true},
        {3, 180, false}, {221, 180, false}, {100, 99, false}, {100, 261, false},
    };
    for (const auto& c : cases) EXPECT_EQ(PlotHitTest(layout, c.x, c.y), c.on) << c.x << "," << c.y;
}

// With spacing 9, x = 17 is 4 from column x 13 and 5 from 22, so it goes left, and 18 goes right.
// A real tie needs an even spacing: at 10, x = 9 is 5 from both 4 and 14 and takes the left one.
// An x beyond the columns is held at the first or last, so 500 gives 211.
TEST(GraphLayout, nearestColumnPicksTheCloserOrTheLeftOfTwo) {
    const EconomyHistory history = HistoryOf(30);
    GraphLayout layout = DefaultLayout();
    GraphLayout even = layout;
    even.plotRight = 244;  // spacing 10: columns at 4, 14, 24, ...
    const struct {
        const GraphLayout* layout;
        int x;
        int columnX;
    } cases[] = {
        {&layout, 17, 13}, {&layout, 18, 22}, {&layout, 0, 4}, {&layout, 500, 211},
        {&even, 9, 4},     {&even, 19, 14},   {&even, 20, 24},
    };
    for (const auto& c : cases) {
        int cx = -1;
        int cy = -1;
        // The y of 0 lies above the plot and a column is still found, as the choice goes by x
        // alone. Thirty values fill all 24 columns, so a slot must come back each time.
        EXPECT_GE(NearestColumn(*c.layout, history, c.x, 0, &cx, &cy), 0) << c.x;
        EXPECT_EQ(cx, c.columnX) << c.x;
    }
}

// NearestColumn returns a slot index into the ring, not a column number, and -1 for a column
// without a value. Columns show the most recent values with the oldest of them at the left.
TEST(GraphLayout, nearestColumnMapsColumnsToTheLastValues) {
    const GraphLayout layout = DefaultLayout();

    // Ten values fill columns 0 to 9 from the left; the rest are empty.
    const EconomyHistory ten = HistoryOf(10);
    int cx = -1;
    int cy = -1;
    EXPECT_EQ(NearestColumn(layout, ten, ColumnX(layout, 15), 0, &cx, &cy), -1);
    EXPECT_EQ(cx, ColumnX(layout, 15));
    EXPECT_EQ(cy, -1);  // no value, no y
    const int newest = NearestColumn(layout, ten, ColumnX(layout, 9), 0, &cx, &cy);
    // The slot must be checked before it is used as an index, since -1 would read before the
    // array.
    ASSERT_GE(newest, 0);
    EXPECT_EQ(ten.slots[newest].value, 10);
    EXPECT_EQ(cy, ValueY(layout, 10));

    // Fifty values: column 0 shows the 24th most recent (27), column 23 the newest.
    const EconomyHistory fifty = HistoryOf(50);
    EXPECT_EQ(fifty.slots[NearestColumn(layout, fifty, ColumnX(layout, 0), 0, &cx, &cy)].value, 27);
    EXPECT_EQ(fifty.slots[NearestColumn(layout, fifty, ColumnX(layout, 23), 0, &cx, &cy)].value,
              50);

    // A ring that has wrapped: the last 24 of 110 values straddle slots 99 and 0.
    const EconomyHistory wrapped = HistoryOf(110);
    // Column c shows the value 110 - 23 + c = 87 + c. The slot numbers jump back to 0 on the way,
    // but the values must keep rising from left to right.
    for (int column = 0; column < 24; ++column) {
        const int slot = NearestColumn(layout, wrapped, ColumnX(layout, column), 0, &cx, &cy);
        ASSERT_GE(slot, 0) << column;
        EXPECT_EQ(wrapped.slots[slot].value, 87 + column) << column;
    }
}

// This differs from an empty column, which still reports its x. With no columns or no values at
// all, both outputs keep what the caller put in them; -7 is used because no column could have that
// x.
TEST(GraphLayout, noColumnsOrNoValuesChooseNothingAndSetNothing) {
    GraphLayout noColumns = DefaultLayout();
    noColumns.pointCount = 0;
    EXPECT_EQ(ColumnX(noColumns, 5), noColumns.plotLeft);  // no spacing, no division by zero

    const EconomyHistory empty = HistoryOf(0);
    const EconomyHistory some = HistoryOf(5);
    const struct {
        const GraphLayout layout;
        const EconomyHistory* history;
    } cases[] = {{noColumns, &some}, {DefaultLayout(), &empty}, {GraphLayout{}, &empty}};
    for (const auto& c : cases) {
        int cx = -7;
        int cy = -7;
        EXPECT_EQ(NearestColumn(c.layout, *c.history, 50, 150, &cx, &cy), -1);
        EXPECT_EQ(cx, -7);
        EXPECT_EQ(cy, -7);
        EXPECT_FALSE(ComputeReadout(c.layout, *c.history, 50, 150, IsoDate).shown);
    }
}

TEST(GraphLayout, moreColumnsThanTheRingNeverWrapOntoShownValues) {
    // A column count from an edited registry: 150 columns over 99 values.
    GraphLayout layout = DefaultLayout();
    layout.plotRight = 4 + 150 * 2;
    layout.pointCount = 150;
    // Of the 130 values the ring still holds the last 99, from 32 to 130. Column 98 therefore
    // shows 32 + 98 = 130, and every column after it must come back empty instead of running round
    // the ring to the oldest values.
    const EconomyHistory full = HistoryOf(130);
    int cx = 0;
    int cy = 0;
    const int last = NearestColumn(layout, full, ColumnX(layout, 98), 0, &cx, &cy);
    ASSERT_GE(last, 0);
    EXPECT_EQ(full.slots[last].value, 130);
    for (int column : {99, 100, 120, 149})
        EXPECT_EQ(NearestColumn(layout, full, ColumnX(layout, column), 0, &cx, &cy), -1) << column;
}

std::vector<int> LabelValues(const GraphPicture& picture) {
    std::vector<int> values;
    for (const AxisLabel& label : picture.labels) values.push_back(label.value);
    return values;
}

// Includes the end when the step lands on it: Steps(0, 18, 2) finishes with 18.
std::vector<int> Steps(int from, int to, int step) {
    std::vector<int> values;
    for (int v = from; v <= to; v += step) values.push_back(v);
    return values;
}

// Labels are multiples of the step, not counted from the lower bound: 5 to 40 with step 4 starts
// at 8. The upper bound gets a grid line but no label, even where it is a multiple, such as 40
// here.
TEST(GraphPicture, gridAndLabelsFollowTheScale) {
    const EconomyHistory history = HistoryOfValues({8.0, 9.5, 11.0});
    const struct {
        std::uint16_t lower, upper;
        std::vector<int> labels;
    } cases[] = {
        {0, 12, Steps(0, 11, 1)},
        {0, 20, Steps(0, 18, 2)},
        {5, 40, Steps(8, 36, 4)},
        {0, 100, Steps(0, 96, 8)},
        {0, 13, Steps(0, 12, 1)},  // 13 is the widest span labelled in
                                   // full
        {0, 14, Steps(0, 12, 2)},
    };
    for (const auto& c : cases) {
        AppSettings settings;
        settings.graphLower = c.lower;
        settings.graphUpper = c.upper;
        // ComputeGraphPicture fills this in from the settings, so the ValueY calls below work on
        // the same scale as the picture they check.
        GraphLayout layout;
        const GraphPicture picture =
            ComputeGraphPicture(layout, history, settings, kList, 250, 300, ReferenceLines{});
        ASSERT_TRUE(picture.drawn);
        EXPECT_EQ(LabelValues(picture), c.labels) << c.lower << ".." << c.upper;
        // A grid line at every whole value, both bounds included.
        ASSERT_EQ(picture.valueGridY.size(), static_cast<std::size_t>(c.upper - c.lower + 1));
        for (int v = c.lower; v <= c.upper; ++v)
            EXPECT_EQ(picture.valueGridY[v - c.lower], ValueY(layout, v));
        // The grid runs from the lower bound to the upper, so its first y is the plot's bottom
        // edge and its last the top.
        EXPECT_EQ(picture.valueGridY.front(), 260);
        EXPECT_EQ(picture.valueGridY.back(), 100);
    }
}

// A label's box ends on its grid line and is 16 pixels high: the line of 6 is at y = 180, so the
// box spans 164 to 180. Across, it runs from plotRight + 1 = 221 to the right limit passed in,
// 250. A single digit gets a leading space to match the width of two.
TEST(GraphPicture, labelsSitJustAboveTheirLineRightOfThePlot) {
    const EconomyHistory history = HistoryOfValues({8.0, 9.5});
    GraphLayout layout;
    const GraphPicture picture =
        ComputeGraphPicture(layout, history, AppSettings{}, kList, 250, 300, ReferenceLines{});
    ASSERT_EQ(picture.labels.size(), 12u);
    EXPECT_EQ(picture.labels[0].text, " 0");
    EXPECT_EQ(picture.labels[0].box, (GraphRect{221, 244, 250, 260}));
    EXPECT_EQ(picture.labels[6].text, " 6");
    EXPECT_EQ(picture.labels[6].box, (GraphRect{221, 164, 250, 180}));
    EXPECT_EQ(picture.labels[11].text, "11");
}

TEST(GraphPicture, columnsAndSeriesOfADefaultDrawing) {
    const EconomyHistory history = HistoryOfValues({6.0, 12.0, 3.0});
    GraphLayout layout;
    const GraphPicture picture =
        ComputeGraphPicture(layout, history, AppSettings{}, kList, 250, 300, ReferenceLines{});
    ASSERT_TRUE(picture.drawn);
    // The initialiser's order is point count, lower and upper bound, then the bottom, top, left
    // and right edges.
    EXPECT_EQ(layout, (GraphLayout{24, 0, 12, 260, 100, 4, 220}));
    // The copied area starts at the plot's top left corner and reaches to the limits passed in,
    // 250 and 300, so it takes in the labels too.
    EXPECT_EQ(picture.copied, (GraphRect{4, 100, 250, 300}));
    ASSERT_EQ(picture.columnGridX.size(), 25u);
    EXPECT_EQ(picture.columnGridX[1], 13);
    EXPECT_EQ(picture.columnGridX[23], 211);
    EXPECT_EQ(picture.columnGridX[24], 220);  // the closing line at the right edge
    // Each point joins a column's x with its value's y: 3.0 in column 2 is at x = 4 + 18 = 22 and
    // y = 260 - 40 = 220.
    EXPECT_EQ(picture.economyLine, (std::vector<GraphPoint>{{4, 180}, {13, 100}, {22, 220}}));
}

// A drawing needs two distinct values; three times 7.5 counts as one.
TEST(GraphPicture, nothingToDrawLeavesOnlyThePlotEdges) {
    const std::vector<double> cases[] = {{}, {7.5}, {7.5, 7.5, 7.5}};
    for (const auto& values : cases) {
        GraphLayout layout{24, 1, 12, 1, 1, 1, 1};  // left over from an earlier drawing
        const GraphPicture picture =
            ComputeGraphPicture(layout, HistoryOfValues(values), AppSettings{}, kList, 250, 300,
                                ReferenceLines{true, 5, true, 9});
        EXPECT_FALSE(picture.drawn) << values.size();
        EXPECT_TRUE(picture.columnGridX.empty() && picture.valueGridY.empty() &&
                    picture.labels.empty() && picture.economyLine.empty());
        // The stale scale is cleared while the edges are computed afresh. The point count of 0 is
        // what keeps the following readout from showing, even when the history does hold values.
        EXPECT_EQ(layout, (GraphLayout{0, 0, 0, 260, 100, 4, 220}));
        EXPECT_FALSE(ComputeReadout(layout, HistoryOfValues(values), 50, 150, IsoDate).shown);
    }
}

TEST(GraphPicture, zeroColumnsDrawTheScaleButNoSeries) {
    AppSettings settings;
    settings.graphPoints = 0;
    GraphLayout layout;
    const GraphPicture picture =
        ComputeGraphPicture(layout, HistoryOf(30), settings, kList, 250, 300, ReferenceLines{});
    ASSERT_TRUE(picture.drawn);
    // Only the closing line at the right edge is left. The value grid does not depend on the
    // columns and keeps its 13 lines for 0 to 12.
    EXPECT_EQ(picture.columnGridX, std::vector<int>{220});
    EXPECT_EQ(picture.valueGridY.size(), 13u);
    EXPECT_TRUE(picture.economyLine.empty());
    EXPECT_FALSE(ComputeReadout(layout, HistoryOf(30), 50, 150, IsoDate).shown);
}

// The test for lying inside is made on the whole-pixel y, not on the value. 0.05 is 0.67 pixels,
// cut to 0, so its y is the bottom edge and no line appears; 0.08 is 1.07 pixels and gives 259.
TEST(GraphPicture, referenceLinesOnlyWhenTickedAndStrictlyInside) {
    const EconomyHistory history = HistoryOfValues({8.0, 9.5});
    const struct {
        bool tick;
        double value;
        std::optional<int> y;
    } cases[] = {
        {true, 6.0, 180},           {false, 6.0, std::nullopt}, {true, 12.0, std::nullopt},
        {true, 15.0, std::nullopt}, {true, 0.0, std::nullopt},  {true, -2.0, std::nullopt},
        {true, 0.05, std::nullopt},  // less than a pixel above the bottom truncates onto it
        {true, 0.08, 259},          {true, 11.99, 101},
    };
    // Each case is tried on both lines in turn. The other line is unticked but holds 3, a value
    // inside the scale, so drawing it without its tick would be noticed.
    for (const auto& c : cases) {
        GraphLayout layout;
        const GraphPicture average =
            ComputeGraphPicture(layout, history, AppSettings{}, kList, 250, 300,
                                ReferenceLines{c.tick, c.value, false, 3});
        EXPECT_EQ(average.averageLineY, c.y) << c.value;
        EXPECT_FALSE(average.bestLineY);
        const GraphPicture best =
            ComputeGraphPicture(layout, history, AppSettings{}, kList, 250, 300,
                                ReferenceLines{false, 3, c.tick, c.value});
        EXPECT_EQ(best.bestLineY, c.y) << c.value;
        EXPECT_FALSE(best.averageLineY);
    }
}

TEST(GraphReadout, tapsOnValuesEmptyColumnsAndValuesOffTheScale) {
    const EconomyHistory history = HistoryOfValues({7.25, 13.0, 11.99});
    GraphLayout layout;
    // Called for its effect on the layout: ComputeReadout needs the edges and the scale set here,
    // and the picture itself is not used.
    ComputeGraphPicture(layout, history, AppSettings{}, kList, 250, 300, ReferenceLines{});

    const Readout inside = ComputeReadout(layout, history, 5, 200, IsoDate);
    EXPECT_TRUE(inside.shown);
    EXPECT_EQ(inside.columnX, 4);
    EXPECT_EQ(inside.valueY, 164);
    EXPECT_TRUE(inside.horizontalLine);
    EXPECT_EQ(inside.text, " 7.25 (2005-03-01)");

    // Above the upper bound: the box, but no horizontal line (its y lies above the plot).
    const Readout above = ComputeReadout(layout, history, 13, 200, IsoDate);
    ASSERT_GE(above.slot, 0);
    // 13 is above the upper bound of 12, so its y of 87 lies over the plot's top at 100.
    EXPECT_EQ(above.valueY, 87);
    EXPECT_FALSE(above.horizontalLine);
    EXPECT_EQ(above.text, " 13.00 (2005-03-02)");

    // Right of the last value: the vertical line alone.
    const Readout empty = ComputeReadout(layout, history, 100, 200, IsoDate);
    EXPECT_TRUE(empty.shown);
    // x = 100 is 96 pixels from the left edge, or 10.67 spacings, so the nearest column is 11, at
    // 103.
    EXPECT_EQ(empty.columnX, ColumnX(layout, 11));
    EXPECT_EQ(empty.slot, -1);
    EXPECT_FALSE(empty.horizontalLine);
    EXPECT_TRUE(empty.text.empty());

    // A date the formatter cannot give leaves the brackets empty.
    const Readout undated =
        ComputeReadout(layout, history, 22, 200, [](int, int, int) { return std::string(); });
    EXPECT_EQ(undated.text, " 11.99 ()");
}

TEST(GraphReadout, theValueReadsAsInTheListWhateverTheCLibrarysLocale) {
    const test::CommaNumericLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale (the locales package)";
    // Two distinct values are needed, or the layout would get no columns and nothing would be
    // shown. 14.286 is above the scale, which does not keep its text from being given.
    const EconomyHistory history = HistoryOfValues({14.286, 13.0});
    GraphLayout layout;
    ComputeGraphPicture(layout, history, AppSettings{}, kList, 250, 300, ReferenceLines{});
    EXPECT_EQ(ComputeReadout(layout, history, 5, 200, IsoDate).text, " 14.29 (2005-03-01)");
}

// The box is w + 2 = 92 wide and h + 2 = 16 high, and its right edge is 2 left of the cursor:
// column x 200 gives 106 to 198. It moves to the bottom once the value's y is at most 100 + 14 + 6
// = 120. Its left edge is held at 4 + 2 = 6, so for a cursor near the left, such as x = 13, the
// box lies across the cursor.
TEST(GraphReadout, boxMovesDownNearTheTopAndRightNearTheLeft) {
    const GraphLayout layout = DefaultLayout();  // plot 4..220 x 100..260
    const int h = 14;
    const int w = 90;
    const struct {
        int columnX, valueY;
        GraphRect box;
    } cases[] = {
        {200, 200, {106, 102, 198, 118}},  // the usual place: top of the plot, left of the cursor
        {200, 121, {106, 102, 198, 118}},  // just outside the top band
        {200, 120, {106, 242, 198, 258}},  // within h + 6 of the top: bottom of the plot
        {200, 87, {106, 242, 198, 258}},   // above the plot
        {100, 200, {6, 102, 98, 118}},     // left edge exactly plotLeft + 2: stays
        {98, 200, {6, 102, 98, 118}},      // further left: held at the plot's left edge
        {13, 110, {6, 242, 98, 258}},      // both at once
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceReadoutBox(layout, c.columnX, c.valueY, h, w), c.box)
            << c.columnX << "," << c.valueY;
}

}  // namespace
}  // namespace fillora
