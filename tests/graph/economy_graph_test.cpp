// SPDX-License-Identifier: GPL-3.0-or-later
//
// The graph as the user sees it on the main screen: pixels of grabbed images,
// with the screen's own commands, check boxes and mouse events.
#include "graph/economy_graph.h"

#include <vector>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include "graph/graph_layout.h"
#include "mainscreen/screen_fixture.h"
#include "stats/economy_accumulator.h"

namespace fillora {
namespace {

using test::Fill;

// Full fill-ups whose economies are 10, 6.5, 9 and 3 km/L, a week apart.
std::vector<FillUpRecord> FourEconomies() {
    return {Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 8, 1100, 10, true),
            Fill(2005, 3, 15, 1165, 10, true), Fill(2005, 3, 22, 1255, 10, true),
            Fill(2005, 3, 29, 1285, 10, true)};
}

bool IsCursorBlue(QRgb pixel) {
    return pixel == kGraphCursorColor;
}

// Pixels in the rectangle that are mostly blue (antialiased blue text counts).
int BluishPixels(const QImage& image, QRect rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qBlue(p) > qRed(p) + 80 && qBlue(p) > qGreen(p) + 80) ++count;
        }
    return count;
}

int PixelsInRow(const QImage& image, const GraphLayout& plot, int y, QRgb colour) {
    int count = 0;
    for (int x = plot.plotLeft; x <= plot.plotRight; ++x) count += image.pixel(x, y) == colour;
    return count;
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

class GraphScreenTest : public test::ScreenTest {
protected:
    MainScreen& OpenLog(const std::vector<FillUpRecord>& records) {
        settings.dataPath = WriteLog("Car.flra", records);
        MainScreen& s = Make();
        s.Open();
        grabber = nullptr;
        return s;
    }

    void Click(int id) { FindControlAs<QAbstractButton>(screen_.get(), id)->click(); }

    // The list's place on the screen, which the graph takes in graph mode.
    QRect Place() const {
        const QWidget* place = screen_->Graph()->parentWidget();
        return QRect(place->mapTo(screen_.get(), QPoint(0, 0)), place->size());
    }
    QPoint Offset() const { return screen_->Graph()->mapTo(screen_.get(), QPoint(0, 0)); }

    // The plot as the graph computes it, in the screen's coordinates: the
    // list's place, inset, on the scale of the settings.
    GraphLayout Plot() const {
        const QRect place = Place();
        GraphLayout plot;
        ComputePlotRect(plot, GraphRect{place.left(), place.top(), place.left() + place.width(),
                                        place.top() + place.height()});
        plot.pointCount = screen_->Settings().graphPoints;
        plot.lowerBound = screen_->Settings().graphLower;
        plot.upperBound = screen_->Settings().graphUpper;
        return plot;
    }

    // The graph's drag state in the screen's coordinates; (0, 0) after a release.
    int LastReadoutX() const {
        const int x = screen_->Graph()->LastReadoutX();
        return x ? x + Offset().x() : 0;
    }
    int LastReadoutY() const {
        const int y = screen_->Graph()->LastReadoutY();
        return y ? y + Offset().y() : 0;
    }

    // The screen as drawn once pending layout changes (wider labels) are applied.
    QImage Grab() const {
        QCoreApplication::processEvents();
        return screen_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A mouse event at `at` on the screen, delivered as the window system
    // does: a press goes to the widget under it, which then has the mouse
    // until the release.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        if (type == QEvent::MouseButtonPress || !grabber) {
            grabber = screen_->childAt(at);
            if (!grabber) grabber = screen_.get();
        }
        const QPointF local(grabber->mapFrom(screen_.get(), at));
        QMouseEvent event(type, local, grabber->mapToGlobal(local), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(grabber, &event);
        if (type == QEvent::MouseButtonRelease) grabber = nullptr;
    }
    void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void Drag(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    QWidget* grabber = nullptr;
};

TEST_F(GraphScreenTest, graphTakesTheListsPlaceWithGridLabelsAndSeries) {
    OpenLog(FourEconomies());
    const GraphLayout plot = Plot();
    const QImage list = Grab();
    Click(kCommandViewSwitch);
    const QImage image = Grab();

    // The grid: a grey line at every column's x and at every whole value,
    // white between, none of it while the list was shown.
    const int midY = (ValueY(plot, 4) + ValueY(plot, 5)) / 2;
    for (int column : {0, 5, 23})
        EXPECT_EQ(image.pixel(ColumnX(plot, column), midY), kGraphGridColor) << column;
    EXPECT_EQ(image.pixel(plot.plotRight, midY), kGraphGridColor);
    EXPECT_EQ(image.pixel(ColumnX(plot, 5) + 3, ValueY(plot, 11)), kGraphGridColor);
    EXPECT_EQ(image.pixel(ColumnX(plot, 5) + 3, midY), qRgb(255, 255, 255));
    EXPECT_NE(list.pixel(ColumnX(plot, 5), midY), kGraphGridColor);

    // The economy line is black between the points of columns 1 (6.5) and 2
    // (9): each x between them has a black pixel between their heights.
    const int x1 = ColumnX(plot, 1);
    const int x2 = ColumnX(plot, 2);
    for (int x = x1 + 1; x < x2; ++x) {
        bool black = false;
        for (int y = ValueY(plot, 9.0); y <= ValueY(plot, 6.5); ++y)
            black = black || image.pixel(x, y) == kGraphLineColor;
        EXPECT_TRUE(black) << x;
    }
    // Nothing of the series right of its last point (column 3).
    for (int x = ColumnX(plot, 3) + 1; x < plot.plotRight; ++x)
        EXPECT_NE(image.pixel(x, ValueY(plot, 3.0)), kGraphLineColor) << x;

    // Labels: dark text right of the plot, just above the grid line of 6.
    int dark = 0;
    for (int y = ValueY(plot, 6) - 16; y < ValueY(plot, 6); ++y)
        for (int x = plot.plotRight + 1; x < screen_->width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0);

    // Back to the list: the list covers the place again.
    Click(kCommandViewSwitch);
    EXPECT_NE(Grab().pixel(ColumnX(plot, 5), midY), kGraphGridColor);
}

TEST_F(GraphScreenTest, referenceLinesFollowTheirBoxesAndSurviveReloadsAndViewSwitches) {
    OpenLog(FourEconomies());
    Click(kCommandViewSwitch);
    const GraphLayout plot = Plot();
    const double average = GetAverageEconomy(screen_->View().accumulator);
    const double best = GetBestEconomy(screen_->View().accumulator);
    const int averageY = ValueY(plot, average);
    const int bestY = ValueY(plot, best);
    ASSERT_TRUE(plot.plotTop < averageY && averageY < plot.plotBottom) << average;
    ASSERT_NE(averageY, bestY);

    EXPECT_EQ(PixelsInRow(Grab(), plot, averageY, kGraphAverageColor), 0);
    Click(kShowAverageLine);
    QImage image = Grab();
    EXPECT_GT(PixelsInRow(image, plot, averageY, kGraphAverageColor),
              plot.plotRight - plot.plotLeft - 10);
    EXPECT_EQ(PixelsInRow(image, plot, bestY, kGraphBestColor), 0);
    Click(kShowBestLine);
    EXPECT_GT(PixelsInRow(Grab(), plot, bestY, kGraphBestColor),
              plot.plotRight - plot.plotLeft - 10);

    // The flags stay through a reload and a round trip through the list.
    SendReloadLog(screen_.get());
    Click(kCommandViewSwitch);
    Click(kCommandViewSwitch);
    image = Grab();
    EXPECT_GT(PixelsInRow(image, plot, averageY, kGraphAverageColor), 0);
    EXPECT_GT(PixelsInRow(image, plot, bestY, kGraphBestColor), 0);

    Click(kShowAverageLine);
    image = Grab();
    EXPECT_EQ(PixelsInRow(image, plot, averageY, kGraphAverageColor), 0);
    EXPECT_GT(PixelsInRow(image, plot, bestY, kGraphBestColor), 0);

    // Ticked, but above the top of a scale of 0 to 6: no line anywhere.
    Click(kShowAverageLine);
    screen_->Settings().graphUpper = 6;
    SendReloadLog(screen_.get());
    image = Grab();
    const GraphLayout low = Plot();
    ASSERT_LE(ValueY(low, average), low.plotTop);
    for (int y = low.plotTop; y <= low.plotBottom; ++y)
        EXPECT_EQ(PixelsInRow(image, low, y, kGraphAverageColor), 0) << y;
}

TEST_F(GraphScreenTest, pressShowsTheCursorDragMovesItReleaseRestoresTheCleanGraph) {
    OpenLog(FourEconomies());
    Click(kCommandViewSwitch);
    const GraphLayout plot = Plot();
    const QImage clean = Grab();
    PaintCounter counter;
    screen_->Graph()->installEventFilter(&counter);
    const auto settle = [] { QCoreApplication::processEvents(); };
    const int below = plot.plotBottom - 5;  // under the series and the box

    // A press on column 2 (9 km/L): the blue cursor, the value's line, the box.
    Press(QPoint(ColumnX(plot, 2) + 2, below));
    QImage image = Grab();
    EXPECT_TRUE(IsCursorBlue(image.pixel(ColumnX(plot, 2), below)));
    EXPECT_TRUE(IsCursorBlue(image.pixel(plot.plotRight - 5, ValueY(plot, 9.0))));
    EXPECT_FALSE(IsCursorBlue(image.pixel(ColumnX(plot, 3), below)));
    EXPECT_GT(BluishPixels(image, QRect(plot.plotLeft + 2, plot.plotTop + 2, 200, 20)), 20);
    EXPECT_EQ(LastReadoutX(), ColumnX(plot, 2));

    // Moves within the column do not redraw; the next column does, and only
    // one cursor is ever seen.
    settle();
    const int paints = counter.paints;
    Drag(QPoint(ColumnX(plot, 2) + 1, below));
    Drag(QPoint(ColumnX(plot, 2) + 3, plot.plotTop - 30));  // off the plot: only x counts
    settle();
    EXPECT_EQ(counter.paints, paints);
    Drag(QPoint(ColumnX(plot, 3), below));
    settle();
    EXPECT_GT(counter.paints, paints);
    image = Grab();
    EXPECT_TRUE(IsCursorBlue(image.pixel(ColumnX(plot, 3), below)));
    EXPECT_FALSE(IsCursorBlue(image.pixel(ColumnX(plot, 2), below)));
    EXPECT_EQ(LastReadoutY(), ValueY(plot, 3.0));

    // Right of the last value: the vertical line alone, no box.
    Drag(QPoint(ColumnX(plot, 10), below));
    image = Grab();
    EXPECT_TRUE(IsCursorBlue(image.pixel(ColumnX(plot, 10), below)));
    const QRect area(plot.plotLeft, plot.plotTop, plot.plotRight - plot.plotLeft + 1,
                     plot.plotBottom - plot.plotTop + 1);
    const QRect line(ColumnX(plot, 10), plot.plotTop, 1, plot.plotBottom - plot.plotTop + 1);
    EXPECT_EQ(BluishPixels(image, area), BluishPixels(image, line));

    Release(QPoint(ColumnX(plot, 10), below));
    EXPECT_EQ(Grab(), clean);
    EXPECT_EQ(LastReadoutX(), 0);
    EXPECT_EQ(LastReadoutY(), 0);
}

TEST_F(GraphScreenTest, aValueAboveTheScaleShowsItsBoxButNoLine) {
    settings.graphUpper = 8;  // 10 and 9 km/L lie above the top
    OpenLog(FourEconomies());
    Click(kCommandViewSwitch);
    const GraphLayout plot = Plot();
    Press(QPoint(ColumnX(plot, 0), plot.plotBottom - 5));
    const QImage image = Grab();
    for (int y = plot.plotTop; y <= plot.plotBottom - 30; ++y)
        EXPECT_LT(PixelsInRow(image, plot, y, kGraphCursorColor), 5) << y;
    // The point lies above the plot, so the box sits at the bottom.
    EXPECT_GT(BluishPixels(image, QRect(plot.plotLeft + 2, plot.plotBottom - 25, 200, 23)), 20);
}

TEST_F(GraphScreenTest, fewerThanTwoDistinctValuesDrawNothingAndTapsShowNothing) {
    const std::vector<FillUpRecord> logs[] = {
        {},
        {Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 8, 1100, 10, true)},
        {Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 8, 1100, 10, true),
         Fill(2005, 3, 15, 1200, 10, true)},
    };
    for (const auto& records : logs) {
        OpenLog(records);
        Click(kCommandViewSwitch);
        Click(kShowAverageLine);
        const GraphLayout plot = Plot();
        const QImage before = Grab();
        const QPoint inside(ColumnX(plot, 3), (plot.plotTop + plot.plotBottom) / 2);
        EXPECT_NE(before.pixel(inside), qRgb(255, 255, 255)) << records.size();
        EXPECT_NE(before.pixel(ColumnX(plot, 0), inside.y()), kGraphGridColor);

        Press(inside);
        Drag(inside + QPoint(20, 0));
        EXPECT_EQ(Grab(), before) << records.size();
        Release(inside);
        EXPECT_EQ(Grab(), before) << records.size();
        screen_.reset();
    }
}

TEST_F(GraphScreenTest, theMouseDrawsNothingWhileTheListIsShown) {
    OpenLog(FourEconomies());
    const GraphLayout plot = Plot();
    const QPoint onPlot(ColumnX(plot, 2), plot.plotBottom - 5);
    Press(onPlot);
    Drag(onPlot + QPoint(30, 0));
    EXPECT_EQ(LastReadoutX(), 0);
    Release(onPlot);

    // Switched to the graph afterwards, it shows no leftover readout.
    Click(kCommandViewSwitch);
    EXPECT_FALSE(IsCursorBlue(Grab().pixel(ColumnX(plot, 2), plot.plotBottom - 5)));
}

TEST_F(GraphScreenTest, thePlotFollowsTheWindowWhileTheListIsHidden) {
    OpenLog(FourEconomies());
    Click(kCommandViewSwitch);
    const GraphLayout before = Plot();
    screen_->resize(screen_->width() + 120, screen_->height() + 80);
    QCoreApplication::processEvents();
    const GraphLayout after = Plot();
    ASSERT_EQ(after.plotRight, before.plotRight + 120);
    const QImage image = Grab();
    const int midY = (ValueY(after, 4) + ValueY(after, 5)) / 2;
    EXPECT_EQ(image.pixel(after.plotRight, midY), kGraphGridColor);
    EXPECT_EQ(image.pixel(ColumnX(after, 23), midY), kGraphGridColor);
    EXPECT_EQ(image.pixel(after.plotLeft + 1, ValueY(after, 0)), kGraphGridColor);
}

TEST_F(GraphScreenTest, aGraphShownAfterTheWindowChangedSizeFillsTheListsNewPlace) {
    OpenLog(FourEconomies());
    screen_->resize(screen_->width() + 120, screen_->height() + 80);
    QCoreApplication::processEvents();
    Click(kCommandViewSwitch);
    QCoreApplication::processEvents();
    EXPECT_EQ(QRect(Offset(), screen_->Graph()->size()), Place());
    const GraphLayout plot = Plot();
    const int midY = (ValueY(plot, 4) + ValueY(plot, 5)) / 2;
    EXPECT_EQ(Grab().pixel(plot.plotRight, midY), kGraphGridColor);
}

TEST(GraphText, lineHeightAndWidthEstimateFollowTheFont) {
    QWidget window;
    const int height = TextLineHeight(&window);
    EXPECT_GT(height, 5);
    const int one = TextWidthEstimate(&window, QStringLiteral("x"));
    EXPECT_GT(one, 0);
    EXPECT_EQ(TextWidthEstimate(&window, QStringLiteral(" 7.25 (2005-03-01)")), 18 * one);
    EXPECT_EQ(TextWidthEstimate(&window, QString()), 0);

    QFont big = window.font();
    big.setPointSize(big.pointSize() * 3);
    window.setFont(big);
    EXPECT_GT(TextLineHeight(&window), height);
    EXPECT_EQ(GraphFont(&window).pointSize(), big.pointSize());
}

}  // namespace
}  // namespace fillora
