// SPDX-License-Identifier: GPL-3.0-or-later
//
// Plugs the settings sheet and the file type association into the main screen's commands (see
// program_hooks.h).
#include "app/program_hooks.h"
#include "mainscreen/main_screen.h"
#include "settings/file_type_registration.h"
#include "settings/settings_sheet.h"
#include "shell/app_context.h"

namespace fillora {

void WireSettings(MainScreenHooks& hooks) {
    hooks.settingsSheet = [](MainScreen& screen) { OpenSettingsSheet(&screen, screen.Settings()); };
    // The program's own file, rebuilt from the parts start-up split it into;
    // empty parts make the registration refuse. Failures stay silent.
    hooks.applyFileAssociation = [](MainScreen& screen, std::uint32_t dataLink) {
        const AppContext& context = screen.Context();
        const QString program =
            context.programFolder + context.programName + context.programExtension;
        ApplyFileAssociation(dataLink, program.toStdString());
    };
}

}  // namespace fillora
