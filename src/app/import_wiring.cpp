// SPDX-License-Identifier: GPL-3.0-or-later
//
// Plugs the import preview into the main screen's "가져오기" command (see program_hooks.h).
#include "app/program_hooks.h"
#include "appsettings/app_settings.h"
#include "import/import_dialog.h"
#include "logdata/split_path.h"
#include "mainscreen/main_screen.h"

namespace fillora {

void WireImport(MainScreenHooks& hooks) {
    hooks.importDialog = [](MainScreen& screen, const std::string& exportPath,
                            std::string& shownLog) {
        ImportDialogRequest request;
        request.parent = &screen;
        request.title = screen.windowTitle();
        request.filePath = exportPath;
        request.currentLog = screen.Settings().dataPath;
        // A new log goes beside the current one, else beside the export.
        std::string folder;
        if (!request.currentLog.empty()) SplitPath(request.currentLog, &folder, nullptr, nullptr);
        if (folder.empty()) SplitPath(exportPath, &folder, nullptr, nullptr);
        request.folder = folder;
        return RunImportDialog(request, shownLog) ? kDialogOk : kDialogCancel;
    };
}

}  // namespace fillora
