// SPDX-License-Identifier: GPL-3.0-or-later
//
// A dark desktop: the graph keeps its own white plot in its own colours, and
// everything around it follows the desktop's palette.
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QPalette>

#include "graph/economy_graph.h"
#include "mainscreen/screen_fixture.h"

namespace fillora {
namespace {

// Puts a dark palette on the whole application for each test, shows a log as a graph and judges
// the result by counting pixels of one exact colour in grabbed images. The fixture sets the
// palette before the test makes its screen and puts the old one back afterwards, because
// QApplication's palette is shared by whatever runs later in the process.
class DarkPaletteTest : public test::ScreenTest {
protected:
    DarkPaletteTest() : before_(QApplication::palette()) {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::ButtonText, Qt::white);
        QApplication::setPalette(dark);
    }
    ~DarkPaletteTest() override { QApplication::setPalette(before_); }

    QPalette before_;
};

// Only exact matches count, so blended edge pixels of text and lines fall out; the checks
// therefore ask for a share well below 1. A null image gives 0.
double ShareOf(const QImage& image, const QColor& color) {
    qint64 hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb()) ++hits;
    return image.isNull() ? 0.0 : double(hits) / (double(image.width()) * image.height());
}

TEST_F(DarkPaletteTest, theGraphKeepsItsWhitePlotAndTheRestIsDark) {
    std::vector<FillUpRecord> records;
    // One fill-up a month from January to August, with the odometer going from 1000 to 3800.
    for (int i = 0; i < 8; ++i)
        records.push_back(test::Fill(2024, 1 + i, 5, 1000.0 + 400.0 * i, 28.0 + i, true));
    settings.dataPath = WriteLog("Car.flra", records);
    MainScreen& screen = Make();
    screen.Open();
    screen.ApplyViewMode(true);
    QTest::qWait(20);

    const QImage graph = screen.Graph()->grab().toImage();
    EXPECT_GT(ShareOf(graph, Qt::white), 0.3) << "the plot is no longer white";
    const QImage all = screen.grab().toImage();
    EXPECT_GT(ShareOf(all, QColor(0x20, 0x20, 0x20)), 0.1) << "the window ignores the palette";
    const QImage bar = context.menuBar->grab().toImage();
    EXPECT_GT(ShareOf(bar, QColor(0x20, 0x20, 0x20)), 0.3) << "the menu bar ignores the palette";
}

}  // namespace
}  // namespace fillora
