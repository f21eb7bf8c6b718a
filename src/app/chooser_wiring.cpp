// SPDX-License-Identifier: GPL-3.0-or-later
//
// Plugs the file chooser into the main screen's open command (see program_hooks.h).
#include "app/program_hooks.h"
#include "chooser/chooser_dialog.h"
#include "mainscreen/main_screen.h"

namespace fillora {

void WireChooser(MainScreenHooks& hooks) {
    hooks.chooseFile = [](MainScreen& screen, const std::string& startFolder,
                          const QString& pattern, std::string& chosenPath) {
        FileChooserRecord record;
        record.startFolder = startFolder;
        record.pattern = pattern.toStdString();
        if (ChooseFile(&screen, record) != kDialogOk) return 0;
        chosenPath = record.chosenPath;
        return kDialogOk;
    };
}

}  // namespace fillora
