// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's composition: which window each of the main screen's commands
// opens. Each command group fills its hooks in its own file beside this one.
#pragma once

#include "mainscreen/main_screen_hooks.h"

namespace fillora {

// Every group's hooks, as the program runs them.
MainScreenHooks ProgramHooks();

// Each group's part of ProgramHooks().
void WireDialogs(MainScreenHooks& hooks);  // records_wiring.cpp
void WireGraph(MainScreenHooks& hooks);    // graph_wiring.cpp
void WireSheet(MainScreenHooks& hooks);    // settings_wiring.cpp
void WireChooser(MainScreenHooks& hooks);  // chooser_wiring.cpp

}  // namespace fillora
