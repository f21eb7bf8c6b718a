// Plugs the file chooser, the CSV export and the about box into the main screen's commands (see
// program_hooks.h).
#include <QTreeView>

#include <new>

#include "about/about_box.h"
#include "app/program_hooks.h"
#include "chooser/chooser_dialog.h"
#include "export/csv_export.h"
#include "export/list_sheet.h"
#include "mainscreen/main_screen.h"
#include "settings/app_settings.h"

namespace fillora {

void WireChooser(MainScreenHooks& hooks) {
    hooks.chooseFile = [](MainScreen& screen, const QString& startFolder, const QString& pattern,
                          QString& chosenPath) {
        FileChooserRecord record;
        record.startFolder = startFolder.toStdString();
        record.pattern = pattern.toStdString();
        if (ChooseFile(&screen, record) != kDialogOk) return 0;
        chosenPath = QString::fromStdString(record.chosenPath);
        return kDialogOk;
    };
    // The export writes what the list shows, in the order the user last chose.
    // A list that is switched off holds no rows of the current log (none is
    // open, or another log failed part-way), so nothing goes beside it.
    hooks.exportCsv = [](MainScreen& screen) {
        const QTreeView* list = screen.ListView();
        if (!list || !list->model() || !list->isEnabled()) return false;
        try {
            return ExportCsv(SheetFromList(*list->model()), screen.Settings().DataPath);
        } catch (const std::bad_alloc&) {
            return false;  // no room for the sheet: nothing was written
        }
    };
    hooks.aboutBox = [](MainScreen& screen) { ShowAboutBox(&screen, screen.Context()); };
}

}  // namespace fillora
