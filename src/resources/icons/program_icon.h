// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's pictures as the shell uses them: icon 108 for the window, the
// about box and the desktop entry, and bitmaps 109/110 for the chooser's ".."
// button. The PNG files of this folder are compiled into the program.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace fillora {

// Icon 108 with every drawn size (16 to 256 pixels).
QIcon ProgramIcon();

// Bitmap 109 (up, white ground) or 110 (pressed, dark blue ground), 19 x 19 pixels.
QPixmap UpButtonBitmap(bool pressed);

}  // namespace fillora
