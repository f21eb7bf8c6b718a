// The about box (dialog 114, "Version"): program name, version, copyright,
// rights and web lines under the program icon, and a block of facts about the
// machine, all read anew each time it opens.
#pragma once

class QWidget;

namespace fillora {

// Runs the about box modally over `owner` until the user closes it.
void ShowAboutBox(QWidget* owner);

}  // namespace fillora
