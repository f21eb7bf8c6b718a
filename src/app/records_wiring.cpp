// SPDX-License-Identifier: GPL-3.0-or-later
//
// Plugs the fill-up entry, delete confirmation and new vehicle log dialogs into the main screen's
// commands (see program_hooks.h).
#include <QFile>

#include "app/program_hooks.h"
#include "appsettings/app_settings.h"
#include "dialogs/delete_dialog.h"
#include "dialogs/fill_up_dialog.h"
#include "dialogs/new_log_dialog.h"
#include "mainscreen/main_screen.h"
#include "shell/app_context.h"

#include "logdata/money.h"

namespace fillora {

void WireRecords(MainScreenHooks& hooks) {
    hooks.fillUpDialog = [](MainScreen& screen, int recordIndex) {
        FillUpRecord saved{};
        const RecordDialogResult result = RunFillUpDialog(
            {&screen, screen.Context().title, screen.Settings().dataPath, screen.Settings().unit,
             recordIndex, &saved, NewAmountCurrency(screen.Settings().currency)});
        // The list then shows the saved fill-up selected, wherever it went.
        if (result == RecordDialogResult::Accepted) screen.SelectAfterReload(saved);
        // Also after a refused edit: the screen then shows the log as it now is.
        return NeedsReload(result) ? kDialogOk : kDialogCancel;
    };
    hooks.deleteDialog = [](MainScreen& screen, int recordIndex, FillUpRecord& shown) {
        const RecordDialogResult result = ConfirmDeleteFillUp(
            {&screen, screen.Context().title, screen.Settings().dataPath, recordIndex}, &shown);
        // The log changed under the list: nothing is to be deleted, but the
        // list is out of date.
        if (result == RecordDialogResult::Refused) return kDialogLogChanged;
        return result == RecordDialogResult::Accepted ? kDialogOk : kDialogCancel;
    };
    hooks.newLogDialog = [](MainScreen& screen) {
        return RunNewLogDialog(&screen, screen.Settings(), screen.StoredSettings()) ? kDialogOk
                                                                                    : kDialogCancel;
    };
}

}  // namespace fillora
