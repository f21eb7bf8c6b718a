// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's pictures are compiled in and show what they should: a blue
// ground with the white pump, and the ".." faces on their two grounds.
#include <gtest/gtest.h>
#include <QColor>
#include <QImage>

#include "resources/icons/program_icon.h"

namespace fillora {
namespace {

bool IsBlue(QColor c) {
    return c.blue() > 120 && c.red() < 90 && c.alpha() == 255;
}
bool IsWhite(QColor c) {
    return c.red() > 240 && c.green() > 240 && c.blue() > 240 && c.alpha() == 255;
}
bool IsYellow(QColor c) {
    return c.red() > 200 && c.green() > 150 && c.blue() < 80;
}

TEST(ProgramIcon, everyDrawnSizeShowsThePumpOnBlue) {
    const QIcon icon = ProgramIcon();
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // Ground near the upper left corner, inside the rounded edge.
        EXPECT_TRUE(IsBlue(image.pixelColor(size * 16 / 100, size * 12 / 100)));
        // The pump body below its display window.
        EXPECT_TRUE(IsWhite(image.pixelColor(size * 40 / 100, size * 60 / 100)));
        // Display window shows the ground through the body.
        EXPECT_TRUE(IsBlue(image.pixelColor(size * 41 / 100, size * 33 / 100)));
    }
}

TEST(ProgramIcon, upButtonFacesDifferOnlyInTheirGround) {
    const QImage up = UpButtonBitmap(false).toImage();
    const QImage pressed = UpButtonBitmap(true).toImage();
    ASSERT_EQ(up.size(), QSize(19, 19));
    ASSERT_EQ(pressed.size(), QSize(19, 19));
    EXPECT_EQ(up.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(pressed.pixelColor(0, 0), QColor(0x00, 0x00, 0x80));
    // Folder and arrow are the same on both faces.
    EXPECT_TRUE(IsYellow(up.pixelColor(4, 14)));
    EXPECT_EQ(up.pixelColor(8, 4), QColor(Qt::black));
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 19; ++x) {
            if (up.pixelColor(x, y) != QColor(Qt::white)) {
                EXPECT_EQ(up.pixelColor(x, y), pressed.pixelColor(x, y)) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace fillora
