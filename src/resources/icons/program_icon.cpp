// SPDX-License-Identifier: GPL-3.0-or-later

#include "resources/icons/program_icon.h"

#include <QString>

namespace fillora {

// Loads the pictures from the program's own resources; the icon's list of sizes has to match the
// PNG names that draw_icons.cpp writes, such as fillora-48.png for 48.
QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/fillora-%1.png").arg(size), QSize(size, size));
    return icon;
}

QPixmap UpButtonBitmap(bool pressed) {
    return QPixmap(pressed ? QStringLiteral(":/icons/up-folder-pressed.png")
                           : QStringLiteral(":/icons/up-folder.png"));
}

}  // namespace fillora
