// SPDX-License-Identifier: GPL-3.0-or-later
//
// Plugs the about box into the main screen's "제품정보" command (see program_hooks.h).
#include "about/about_box.h"
#include "app/program_hooks.h"
#include "mainscreen/main_screen.h"

namespace fillora {

void WireAbout(MainScreenHooks& hooks) {
    hooks.aboutBox = [](MainScreen& screen) { ShowAboutBox(&screen, screen.Context()); };
}

}  // namespace fillora
