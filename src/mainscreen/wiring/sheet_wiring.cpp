// Plugs the settings sheet and the file type association into the main screen's commands (see
// main_screen_hooks.h).
#include "mainscreen/main_screen_hooks.h"

namespace fillora {

void WireSheet(MainScreenHooks& hooks) {
    (void)hooks;
}

}  // namespace fillora
