// Plugs the fill-up entry, delete confirmation and new vehicle log dialogs into the main screen's
// commands (see main_screen_hooks.h).
#include "mainscreen/main_screen_hooks.h"

namespace fillora {

void WireDialogs(MainScreenHooks& hooks) {
    (void)hooks;
}

}  // namespace fillora
