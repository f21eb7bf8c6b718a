// SPDX-License-Identifier: GPL-3.0-or-later
//
// A log handed over by a second copy of the program (a double-click on a log
// in the file manager while the program runs): the running window shows it
// as the file chooser would, once nothing else is open over the window.
#pragma once

#include <QByteArray>

namespace fillora {

class MainScreen;

// Checks `path` as a log named on the command line is checked (absolute, no
// longer than a path may be, an existing file that is not a folder); a path
// that fails is ignored. Otherwise the screen loads it, now or, while a
// dialog, a menu or a load is open over the screen, as soon as that has
// closed, so a dialog open on one log never acts on another. Of several
// handed over meanwhile, the last one is loaded.
void OpenHandedLog(MainScreen& screen, const QByteArray& path);

}  // namespace fillora
