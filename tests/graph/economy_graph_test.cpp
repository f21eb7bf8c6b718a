// The graph as painted: pixels of a grabbed image of a window that hosts it the
// way the main screen does (the graph in a hidden list's place, events forwarded).
#include "graph/economy_graph.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "settings/app_settings.h"
#include "stats/economy_history.h"

namespace fillora {
namespace {

constexpr QRgb kBackground = qRgb(255, 0, 255);  // the host's own colour, to tell "not drawn"

class GraphHost : public QWidget {
public:
    GraphHost() : graph(this, settings) {
        resize(250, 320);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(kBackground));
        setPalette(palette);
        setAutoFillBackground(true);
        list = new QWidget(this);
        list->setGeometry(0, 100, 244, 161);  // plot 4..220 x 100..260
        list->hide();
        HistoryReset(history);
        graph.SetListRect([this] { return list->geometry(); });
        graph.SetSource([this] { return GraphSource{&history, average, best}; });
    }

    void Fill(const std::vector<double>& values) {
        HistoryReset(history);
        int day = 1;
        for (double v : values)
            HistoryAppend(history, v, 2005, 3, static_cast<std::uint8_t>(day++));
        graph.ResetLayout();
    }

    QImage Grab() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const QPointF local(at);
        QMouseEvent event(type, local, mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &event);
    }
    void Press(QPoint at) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void Drag(QPoint at) { Send(QEvent::MouseMove, at, Qt::LeftButton); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::NoButton); }

    AppSettings settings;
    EconomyHistory history;
    double average = 0.0;
    double best = 0.0;
    EconomyGraph graph;
    QWidget* list = nullptr;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter painter(this);
        graph.Paint(painter);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!graph.StylusDown(event->position().toPoint().x(), event->position().toPoint().y()))
            event->ignore();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() == Qt::LeftButton)
            graph.StylusMove(event->position().toPoint().x(), event->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent*) override { graph.StylusUp(); }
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
    host.Fill({6.5, 6.5, 3.0});  // (4,174) - (13,174) - (22,220)
    const QImage image = host.Grab();
    const GraphLayout& layout = host.graph.Layout();
    ASSERT_EQ(layout.pointCount, 24);

    // A grid line at every column's x and at every whole value; white between.
    EXPECT_EQ(image.pixel(ColumnX(layout, 5), 150), kGraphGridColor);
    EXPECT_EQ(image.pixel(ColumnX(layout, 23), 150), kGraphGridColor);
    EXPECT_EQ(image.pixel(layout.plotRight, 150), kGraphGridColor);
    EXPECT_EQ(image.pixel(100, ValueY(layout, 9)), kGraphGridColor);
    EXPECT_EQ(image.pixel(ColumnX(layout, 5) + 3, 150), qRgb(255, 255, 255));

    // The economy line is black along its flat segment and along the slope.
    for (int x = 5; x < 13; ++x) EXPECT_EQ(image.pixel(x, 174), kGraphLineColor) << x;
    for (int x = 14; x < 22; ++x) {
        bool black = false;
        for (int y = 174; y <= 220; ++y) black = black || image.pixel(x, y) == kGraphLineColor;
        EXPECT_TRUE(black) << x;
    }
    // Nothing of the series beyond its last point.
    for (int x = 23; x < 200; ++x) EXPECT_NE(image.pixel(x, 220), kGraphLineColor) << x;

    // Labels are dark text right of the plot; the host keeps its own colour
    // left of and above the plot.
    int dark = 0;
    for (int y = ValueY(layout, 6) - 16; y < ValueY(layout, 6); ++y)
        for (int x = layout.plotRight + 1; x < 250; ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0);
    EXPECT_EQ(image.pixel(2, 150), kBackground);
    EXPECT_EQ(image.pixel(100, 99), kBackground);
}

TEST(EconomyGraphPaint, referenceLinesOnlyWhenTickedAndInside) {
    GraphHost host;
    host.Fill({4.0, 9.0});
    host.average = 6.5;  // y 174, no grid line there
    host.best = 9.5;     // y 134
    const auto row = [](const QImage& image, int y, QRgb colour) {
        int count = 0;
        for (int x = 4; x <= 220; ++x) count += image.pixel(x, y) == colour;
        return count;
    };

    QImage image = host.Grab();
    EXPECT_EQ(row(image, 174, kGraphAverageColor), 0);
    EXPECT_EQ(row(image, 134, kGraphBestColor), 0);

    host.graph.SetShowAverageLine(true);
    image = host.Grab();
    EXPECT_GT(row(image, 174, kGraphAverageColor), 200);
    EXPECT_EQ(row(image, 134, kGraphBestColor), 0);

    host.graph.SetShowBestLine(true);
    image = host.Grab();
    EXPECT_GT(row(image, 174, kGraphAverageColor), 200);
    EXPECT_GT(row(image, 134, kGraphBestColor), 200);

    // An average on the upper bound lies on the plot's edge, not inside it.
    host.average = 12.0;
    image = host.Grab();
    for (int y = 90; y < 270; ++y) EXPECT_EQ(row(image, y, kGraphAverageColor), 0) << y;

    host.graph.SetShowBestLine(false);
    EXPECT_EQ(row(host.Grab(), 134, kGraphBestColor), 0);
}

TEST(EconomyGraphPaint, pressShowsTheCursorAndReleaseRestoresTheCleanGraph) {
    GraphHost host;
    host.Fill({6.5, 9.0, 3.0});
    const QImage clean = host.Grab();
    const GraphLayout layout = host.graph.Layout();

    host.Press(QPoint(ColumnX(layout, 1) + 2, 230));
    const QImage pressed = host.Grab();
    const int cx = ColumnX(layout, 1);
    const int cy = ValueY(layout, 9.0);  // 140
    EXPECT_TRUE(IsBlue(pressed.pixel(cx, 250)));
    EXPECT_TRUE(IsBlue(pressed.pixel(150, cy)));
    EXPECT_FALSE(IsBlue(pressed.pixel(ColumnX(layout, 2), 250)));
    // The box: at the plot's top, moved right of the cursor by the left edge.
    EXPECT_GT(BluishPixels(pressed, QRect(layout.plotLeft + 2, layout.plotTop + 2, 150, 30)), 20);

    host.Release(QPoint(cx, 230));
    EXPECT_EQ(host.Grab(), clean);
}

TEST(EconomyGraphPaint, dragRepaintsOnlyWhenTheColumnChanges) {
    GraphHost host;
    host.Fill({6.5, 9.0, 3.0, 5.0});
    const auto settle = [] { QCoreApplication::processEvents(); };
    host.show();
    settle();
    host.Grab();
    const GraphLayout layout = host.graph.Layout();

    host.Press(QPoint(ColumnX(layout, 2), 200));
    settle();
    const int afterPress = host.paints;
    host.Drag(QPoint(ColumnX(layout, 2) + 1, 150));  // same column, same point
    host.Drag(QPoint(ColumnX(layout, 2) + 3, 20));   // off the plot: only x counts
    settle();
    EXPECT_EQ(host.paints, afterPress);

    host.Drag(QPoint(ColumnX(layout, 3), 200));
    settle();
    EXPECT_GT(host.paints, afterPress);
    const QImage moved = host.Grab();
    EXPECT_TRUE(IsBlue(moved.pixel(ColumnX(layout, 3), 250)));
    EXPECT_FALSE(IsBlue(moved.pixel(ColumnX(layout, 2), 250)));  // one cursor at a time

    // Right of the last value: the vertical line alone, no box.
    host.Drag(QPoint(ColumnX(layout, 10), 200));
    const QImage empty = host.Grab();
    EXPECT_TRUE(IsBlue(empty.pixel(ColumnX(layout, 10), 250)));
    EXPECT_EQ(BluishPixels(empty, QRect(4, 100, 217, 161)),
              BluishPixels(empty, QRect(ColumnX(layout, 10), 100, 1, 161)));

    host.Release(QPoint(ColumnX(layout, 10), 200));
    EXPECT_FALSE(host.graph.ReadoutShown());
}

TEST(EconomyGraphPaint, fewerThanTwoDistinctValuesDrawAndShowNothing) {
    for (const std::vector<double>& values : {std::vector<double>{}, {7.0}, {7.0, 7.0}}) {
        GraphHost host;
        host.Fill(values);
        host.graph.SetShowAverageLine(true);
        host.average = 7.0;
        const QImage before = host.Grab();
        EXPECT_EQ(before.pixel(100, 180), kBackground) << values.size();
        EXPECT_EQ(before.pixel(ColumnX(host.graph.Layout(), 5), 150), kBackground);

        host.Press(QPoint(100, 180));
        host.Drag(QPoint(120, 180));
        EXPECT_EQ(host.Grab(), before) << values.size();
        host.Release(QPoint(120, 180));
        EXPECT_EQ(host.Grab(), before) << values.size();
    }
}

TEST(EconomyGraphPaint, tapOutsideThePlotIsLeftToTheWindow) {
    GraphHost host;
    host.Fill({4.0, 9.0});
    host.Grab();
    EXPECT_FALSE(host.graph.StylusDown(50, 50));
    EXPECT_FALSE(host.graph.StylusDown(230, 150));  // on the labels
    EXPECT_FALSE(host.graph.ReadoutShown());
    EXPECT_TRUE(host.graph.StylusDown(220, 260));  // the corner is on the plot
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
