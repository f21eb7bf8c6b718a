// SPDX-License-Identifier: GPL-3.0-or-later
//
// Plugs the CSV export into the main screen's "CSV 내보내기" command (see program_hooks.h).
#include <new>

#include <QTreeView>

#include "app/program_hooks.h"
#include "appsettings/app_settings.h"
#include "export/csv_export.h"
#include "mainscreen/main_screen.h"

namespace fillora {

void WireExport(MainScreenHooks& hooks) {
    // The export writes what the list shows, in the order the user last chose:
    // the list is a view of the screen's view model, whose rows it sorts. A
    // list that is switched off holds no rows of the current log (none is
    // open, or another log failed part-way), so nothing goes beside it.
    // A failure other than having no log names its reason under "Failure.".
    hooks.exportCsv = [](MainScreen& screen, QString& why) {
        const QTreeView* list = screen.ListView();
        if (!list || !list->model() || !list->isEnabled()) return false;
        ExportStatus status;
        try {
            if (ExportCsv(SheetFromView(screen.View()), screen.Settings().dataPath, nullptr,
                          &status))
                return true;
        } catch (const std::bad_alloc&) {
            status.error = ExportError::OutOfMemory;  // no room for the sheet: nothing was written
        }
        if (status.error != ExportError::NoLog)
            why = QString::fromStdString(DescribeExportStatus(status));
        return false;
    };
}

}  // namespace fillora
