// Plugs the CSV export into the main screen's "CSV 내보내기" command (see program_hooks.h).
#include <QTreeView>

#include <new>

#include "app/program_hooks.h"
#include "export/csv_export.h"
#include "export/list_sheet.h"
#include "mainscreen/main_screen.h"
#include "settings/app_settings.h"

namespace fillora {

void WireExport(MainScreenHooks& hooks) {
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
}

}  // namespace fillora
