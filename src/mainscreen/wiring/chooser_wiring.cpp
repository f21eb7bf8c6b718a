// Plugs the file chooser, the CSV export and the about box into the main screen's commands (see
// main_screen_hooks.h).
#include "mainscreen/main_screen_hooks.h"

namespace fillora {

void WireChooser(MainScreenHooks& hooks) {
    (void)hooks;
}

}  // namespace fillora
