// SPDX-License-Identifier: GPL-3.0-or-later
//
// Dialog 116 ("new car"): starts an empty log for a new vehicle and makes it
// the current log.
#pragma once

#include <string>

class QWidget;

namespace fillora {

struct AppSettings;

// Runs the dialog modally. OK creates the empty file <name>.flra beside the
// current log, or with no current log in the user's documents folder
// (DocumentsFolder, created when missing); then makes it
// DataPath and saves what changed in the settings since `stored`, what the
// program last read or wrote (SaveChangedSettings). A name that is not a plain file name, a
// path that would be too long or a file that exists already is refused with
// the system's text under "Error" and the dialog stays open. True when a log
// was created (the caller then reads it into the screen).
bool RunNewLogDialog(QWidget* parent, AppSettings& settings, AppSettings& stored);

}  // namespace fillora
