// SPDX-License-Identifier: GPL-3.0-or-later
//
// Draws the program's own pictures: the program icon (a white fuel pump with
// hose and nozzle on a blue square) at every size the desktop asks for, and
// the two faces of the file chooser's ".." button (a yellow folder with a
// black arrow pointing up and back, on white and on dark blue). The PNGs beside
// this file are its output; run it again after changing a drawing:
//   cmake --build build --target fillora_draw_icons
//   build/src/resources/icons/fillora_draw_icons src/resources/icons
#include <cstdio>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {

// The pump is drawn on a 256 x 256 canvas and scaled, so every size shows the
// same picture.
QImage DrawProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    const QColor deepBlue(0x17, 0x4a, 0x96);
    QLinearGradient ground(0, 0, 0, 256);
    ground.setColorAt(0, QColor(0x32, 0x86, 0xdf));
    ground.setColorAt(1, deepBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(6, 6, 244, 244), 40, 40);

    // Pump body with its base.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(58, 46, 94, 160), 16, 16);
    p.drawRoundedRect(QRectF(44, 196, 122, 22), 6, 6);
    // The display window, showing the ground through the body.
    p.setBrush(deepBlue);
    p.drawRoundedRect(QRectF(74, 64, 62, 44), 7, 7);

    // Hose: leaves the body low on its right side, runs up to the nozzle.
    QPainterPath hose;
    hose.moveTo(150, 176);
    hose.lineTo(178, 176);
    hose.cubicTo(196, 176, 200, 164, 200, 148);
    hose.lineTo(200, 116);
    QPen hosePen(Qt::white, 13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(hosePen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(hose);

    // Nozzle: a grip hanging on the pump's side, its spout pointing back up and left.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(186, 70, 28, 50), 8, 8);
    QPainterPath spout;
    spout.moveTo(190, 74);
    spout.lineTo(164, 58);
    spout.lineTo(170, 48);
    spout.lineTo(198, 66);
    spout.closeSubpath();
    p.drawPath(spout);
    p.end();
    return image;
}

// The ".." button faces are 19 x 19 pixels, drawn pixel by pixel in a few flat
// colours so they stay crisp at their one size.
QImage DrawUpButton(bool pressed) {
    QImage image(19, 19, QImage::Format_RGB32);
    image.fill(pressed ? QColor(0x00, 0x00, 0x80) : QColor(Qt::white));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);

    const QColor folderYellow(0xff, 0xd8, 0x20);
    const QColor folderEdge(0x80, 0x60, 0x00);
    // Folder: a tab on the upper left, then the body.
    p.setPen(folderEdge);
    p.setBrush(folderYellow);
    p.drawRect(2, 5, 5, 2);
    p.drawRect(2, 7, 14, 9);

    // Arrow: a tail coming from the right, turning up on the left.
    const QColor black(Qt::black);
    p.fillRect(7, 11, 8, 2, black);  // tail running back to the left
    p.fillRect(7, 6, 2, 7, black);   // shaft rising on the left
    // Arrow head above the left shaft.
    p.fillRect(7, 3, 2, 1, black);
    p.fillRect(6, 4, 4, 1, black);
    p.fillRect(5, 5, 6, 1, black);
    p.end();
    return image;
}

bool Save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "fillora_draw_icons: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fillora_draw_icons OUTPUT_FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        ok &=
            Save(DrawProgramIcon(size), QStringLiteral("%1/fillora-%2.png").arg(folder).arg(size));
    ok &= Save(DrawUpButton(false), folder + QStringLiteral("/up-folder.png"));
    ok &= Save(DrawUpButton(true), folder + QStringLiteral("/up-folder-pressed.png"));
    return ok ? 0 : 1;
}
