// Plugs the economy graph and its two reference-line check boxes into the main screen's commands
// (see main_screen_hooks.h).
#include "mainscreen/main_screen_hooks.h"

namespace fillora {

void WireGraph(MainScreenHooks& hooks) {
    (void)hooks;
}

}  // namespace fillora
