// The graph as painted: pixels of a grabbed image of a window that hosts it the
// way the main screen does (the graph in a hidden list's place, events forwarded).
#include "graph/economy_graph.h"

#include <memory>

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "graph/graph_view.h"
#include "settings/app_settings.h"
#include "stats/economy_history.h"

namespace fillora {
namespace {

constexpr QRgb kBackground = qRgb(255, 0, 255);  // the window's own colour, to tell "not drawn"

// A window with the graph in the place of a 244 x 161 list: plot 4..220 x 0..160.
class GraphHost {
public:
    GraphHost() {
        window.resize(244, 161);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(kBackground));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        HistoryReset(history);
        view = new GraphView(
            settings,
            [this] {
                return GraphSource{&history, average, best};
            },
            flags, &window);
        view->setGeometry(0, 0, 244, 161);
    }

    void Fill(const std::vector<double>& values) {
        HistoryReset(history);
        int day = 1;
        for (double v : values)
            HistoryAppend(history, v, 2005, 3, static_cast<std::uint8_t>(day++));
        graph().ResetLayout();
    }

    EconomyGraph& graph() { return view->Graph(); }
    QImage Grab() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local(at);
        QMouseEvent event(type, local, view->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    void Press(QPoint at) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void Drag(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    AppSettings settings;
    EconomyHistory history;
    double average = 0.0;
    double best = 0.0;
    std::shared_ptr<GraphFlags> flags = std::make_shared<GraphFlags>();
    QWidget window;
    GraphView* view = nullptr;
};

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

bool IsBlue(QRgb pixel) {
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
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

TEST(EconomyGraphPaint, gridWhiteGroundAndBlackSeries) {
    GraphHost host;
    host.Fill({6.5, 6.5, 3.0});  // (4,74) - (13,74) - (22,120)
    const QImage image = host.Grab();
    const GraphLayout& layout = host.graph().Layout();
    ASSERT_EQ(layout, (GraphLayout{24, 0, 12, 160, 0, 4, 220}));

    // A grid line at every column's x and at every whole value; white between.
    EXPECT_EQ(image.pixel(ColumnX(layout, 5), 50), kGraphGridColor);
    EXPECT_EQ(image.pixel(ColumnX(layout, 23), 50), kGraphGridColor);
    EXPECT_EQ(image.pixel(layout.plotRight, 50), kGraphGridColor);
    EXPECT_EQ(image.pixel(100, ValueY(layout, 9)), kGraphGridColor);
    EXPECT_EQ(image.pixel(ColumnX(layout, 5) + 3, 50), qRgb(255, 255, 255));

    // The economy line is black along its flat segment and along the slope.
    for (int x = 5; x < 13; ++x) EXPECT_EQ(image.pixel(x, 74), kGraphLineColor) << x;
    for (int x = 14; x < 22; ++x) {
        bool black = false;
        for (int y = 74; y <= 120; ++y) black = black || image.pixel(x, y) == kGraphLineColor;
        EXPECT_TRUE(black) << x;
    }
    // Nothing of the series beyond its last point.
    for (int x = 23; x < 200; ++x) EXPECT_NE(image.pixel(x, 120), kGraphLineColor) << x;

    // Labels are dark text right of the plot; left of the plot the window
    // keeps its own colour.
    int dark = 0;
    for (int y = ValueY(layout, 6) - 16; y < ValueY(layout, 6); ++y)
        for (int x = layout.plotRight + 1; x < 244; ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0);
    EXPECT_EQ(image.pixel(2, 50), kBackground);
}

TEST(EconomyGraphPaint, referenceLinesOnlyWhenTickedAndInside) {
    GraphHost host;
    host.Fill({4.0, 9.0});
    host.average = 6.5;  // y 74, no grid line there
    host.best = 9.5;     // y 34
    const auto row = [](const QImage& image, int y, QRgb colour) {
        int count = 0;
        for (int x = 4; x <= 220; ++x) count += image.pixel(x, y) == colour;
        return count;
    };

    QImage image = host.Grab();
    EXPECT_EQ(row(image, 74, kGraphAverageColor), 0);
    EXPECT_EQ(row(image, 34, kGraphBestColor), 0);

    host.graph().SetShowAverageLine(true);
    image = host.Grab();
    EXPECT_GT(row(image, 74, kGraphAverageColor), 200);
    EXPECT_EQ(row(image, 34, kGraphBestColor), 0);

    host.graph().SetShowBestLine(true);
    image = host.Grab();
    EXPECT_GT(row(image, 74, kGraphAverageColor), 200);
    EXPECT_GT(row(image, 34, kGraphBestColor), 200);

    // An average on the upper bound lies on the plot's edge, not inside it.
    host.average = 12.0;
    image = host.Grab();
    for (int y = 0; y < 161; ++y) EXPECT_EQ(row(image, y, kGraphAverageColor), 0) << y;

    host.graph().SetShowBestLine(false);
    EXPECT_EQ(row(host.Grab(), 34, kGraphBestColor), 0);
    EXPECT_FALSE(host.flags->showBestLine);  // the flags are the shared ones
    EXPECT_TRUE(host.flags->showAverageLine);
}

TEST(EconomyGraphPaint, pressShowsTheCursorAndReleaseRestoresTheCleanGraph) {
    GraphHost host;
    host.Fill({6.5, 9.0, 3.0});
    const QImage clean = host.Grab();
    const GraphLayout layout = host.graph().Layout();

    host.Press(QPoint(ColumnX(layout, 1) + 2, 130));
    const QImage pressed = host.Grab();
    const int cx = ColumnX(layout, 1);
    const int cy = ValueY(layout, 9.0);  // 40
    EXPECT_TRUE(IsBlue(pressed.pixel(cx, 150)));
    EXPECT_TRUE(IsBlue(pressed.pixel(150, cy)));
    EXPECT_FALSE(IsBlue(pressed.pixel(ColumnX(layout, 2), 150)));
    // The box: at the plot's top, held at its left edge since the cursor is near it.
    EXPECT_GT(BluishPixels(pressed, QRect(layout.plotLeft + 2, layout.plotTop + 2, 150, 30)), 20);

    host.Release(QPoint(cx, 130));
    EXPECT_EQ(host.Grab(), clean);
}

TEST(EconomyGraphPaint, dragRepaintsOnlyWhenTheColumnChanges) {
    GraphHost host;
    host.Fill({6.5, 9.0, 3.0, 5.0});
    PaintCounter counter;
    host.view->installEventFilter(&counter);
    const auto settle = [] { QCoreApplication::processEvents(); };
    host.window.show();
    settle();
    host.Grab();
    const GraphLayout layout = host.graph().Layout();

    host.Press(QPoint(ColumnX(layout, 2), 100));
    settle();
    const int afterPress = counter.paints;
    host.Drag(QPoint(ColumnX(layout, 2) + 1, 50));   // same column, same point
    host.Drag(QPoint(ColumnX(layout, 2) + 3, -80));  // off the plot: only x counts
    settle();
    EXPECT_EQ(counter.paints, afterPress);

    host.Drag(QPoint(ColumnX(layout, 3), 100));
    settle();
    EXPECT_GT(counter.paints, afterPress);
    const QImage moved = host.Grab();
    EXPECT_TRUE(IsBlue(moved.pixel(ColumnX(layout, 3), 150)));
    EXPECT_FALSE(IsBlue(moved.pixel(ColumnX(layout, 2), 150)));  // one cursor at a time

    // Right of the last value: the vertical line alone, no box. Staying in
    // empty columns' reach does not repaint.
    host.Drag(QPoint(ColumnX(layout, 10), 100));
    const QImage empty = host.Grab();
    EXPECT_TRUE(IsBlue(empty.pixel(ColumnX(layout, 10), 150)));
    EXPECT_EQ(BluishPixels(empty, QRect(4, 0, 217, 161)),
              BluishPixels(empty, QRect(ColumnX(layout, 10), 0, 1, 161)));
    settle();
    const int onEmpty = counter.paints;
    host.Drag(QPoint(ColumnX(layout, 10) + 2, 100));
    settle();
    EXPECT_EQ(counter.paints, onEmpty);

    host.Release(QPoint(ColumnX(layout, 10), 100));
    EXPECT_FALSE(host.graph().ReadoutShown());
}

TEST(EconomyGraphPaint, fewerThanTwoDistinctValuesDrawAndShowNothing) {
    for (const std::vector<double>& values : {std::vector<double>{}, {7.0}, {7.0, 7.0}}) {
        GraphHost host;
        host.Fill(values);
        host.graph().SetShowAverageLine(true);
        host.average = 7.0;
        const QImage before = host.Grab();
        EXPECT_EQ(before.pixel(100, 80), kBackground) << values.size();
        EXPECT_EQ(before.pixel(ColumnX(host.graph().Layout(), 5), 50), kBackground);

        host.Press(QPoint(100, 80));
        host.Drag(QPoint(120, 80));
        EXPECT_EQ(host.Grab(), before) << values.size();
        host.Release(QPoint(120, 80));
        EXPECT_EQ(host.Grab(), before) << values.size();
    }
}

TEST(EconomyGraphPaint, pressesOffThePlotAreLeftToTheWindow) {
    GraphHost host;
    host.Fill({4.0, 9.0});
    host.Grab();
    const auto press = [&host](QPoint at, Qt::MouseButton button) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(at),
                          host.view->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(host.view, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(press(QPoint(230, 50), Qt::LeftButton));  // on the labels
    EXPECT_FALSE(press(QPoint(2, 50), Qt::LeftButton));    // left of the plot
    EXPECT_FALSE(press(QPoint(100, 50), Qt::RightButton));
    EXPECT_FALSE(host.graph().ReadoutShown());
    EXPECT_TRUE(press(QPoint(220, 160), Qt::LeftButton));  // the corner is on the plot
    EXPECT_TRUE(host.graph().ReadoutShown());

    // A right-click on the plot opens no menu; off the plot it goes to the window.
    QContextMenuEvent onPlot(QContextMenuEvent::Mouse, QPoint(100, 50), QPoint(100, 50));
    QCoreApplication::sendEvent(host.view, &onPlot);
    EXPECT_TRUE(onPlot.isAccepted());
    QContextMenuEvent offPlot(QContextMenuEvent::Mouse, QPoint(235, 50), QPoint(235, 50));
    QCoreApplication::sendEvent(host.view, &offPlot);
    EXPECT_FALSE(offPlot.isAccepted());
}

TEST(EconomyGraphText, lineHeightAndWidthEstimateFollowTheFont) {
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
