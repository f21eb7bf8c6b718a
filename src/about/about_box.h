// SPDX-License-Identifier: GPL-3.0-or-later
//
// The about box (dialog 114, "Version"): program name, version, copyright,
// rights and web lines under the program icon, and a block of facts about the
// machine, all read anew each time it opens.
#pragma once

class QWidget;

namespace fillora {

struct AppContext;

// Runs the about box modally over `owner` until the user closes it: the
// program's lines from `context` and the string table, the machine's facts
// read now.
void ShowAboutBox(QWidget* owner, const AppContext& context);

}  // namespace fillora
