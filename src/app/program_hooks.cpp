// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_hooks.h"

namespace fillora {

// Passes one hooks object through each wiring function, then returns it.
MainScreenHooks ProgramHooks() {
    MainScreenHooks hooks;
    // No two groups set the same hook, so their order is free.
    WireRecords(hooks);
    WireChooser(hooks);
    WireExport(hooks);
    WireAbout(hooks);
    WireSettings(hooks);
    WireImport(hooks);
    return hooks;
}

}  // namespace fillora
