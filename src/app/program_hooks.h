// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's composition: which window each of the main screen's commands
// opens. Each command group fills its hooks in its own file beside this one.
#pragma once

#include "mainscreen/main_screen_hooks.h"

namespace fillora {

// Every group's hooks, as the program runs them.
MainScreenHooks ProgramHooks();

// Each group's part of ProgramHooks(). The graph and its check boxes are
// the main screen's own.
void WireRecords(MainScreenHooks& hooks);   // records_wiring.cpp: 1033, 1034, 1035, 40004
void WireChooser(MainScreenHooks& hooks);   // chooser_wiring.cpp: 40005
void WireExport(MainScreenHooks& hooks);    // export_wiring.cpp: 40007
void WireAbout(MainScreenHooks& hooks);     // about_wiring.cpp: 40002
void WireSettings(MainScreenHooks& hooks);  // settings_wiring.cpp: 40006
void WireImport(MainScreenHooks& hooks);    // import_wiring.cpp: 40008

}  // namespace fillora
