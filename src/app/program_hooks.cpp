#include "app/program_hooks.h"

namespace fillora {

MainScreenHooks ProgramHooks() {
    MainScreenHooks hooks;
    WireDialogs(hooks);
    WireGraph(hooks);
    WireSheet(hooks);
    WireChooser(hooks);
    return hooks;
}

}  // namespace fillora
