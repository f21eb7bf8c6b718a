// SPDX-License-Identifier: GPL-3.0-or-later
//
// Dialog 118 ("Remove Item"): shows a stored fill-up and asks before the
// main screen removes it from the log.
#pragma once

#include <cstdint>
#include <string>

#include <QString>

#include "dialogs/record_dialog_result.h"
#include "logdata/fill_up_record.h"

class QWidget;

namespace fillora {

struct DeleteDialogRequest {
    QWidget* parent = nullptr;  // the main screen; the dialog is centred over it
    QString title;              // the program's title, caption of its messages
    std::string logPath;        // the current log (DataPath)
    std::int64_t index = -1;    // the recordIndex of the selected row
};

// Shows the record as stored, in its own units, with "취소" as the default
// button, so Enter cancels. OK gives Accepted while record `index` is still
// the record shown, and puts that record in `shown`: the caller passes it to
// DeleteRecord as the expected record, so the store removes exactly it even if
// another program rewrites the log after this check. If the log changed on
// disk meanwhile (or cannot be read), the user is told and the result is
// Refused: nothing is to be removed. -1 gives Cancelled at once.
RecordDialogResult ConfirmDeleteFillUp(const DeleteDialogRequest& request,
                                       FillUpRecord* shown = nullptr);

}  // namespace fillora
