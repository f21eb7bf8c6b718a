// SPDX-License-Identifier: GPL-3.0-or-later
//
// Dialog 117 ("Edit"): enters a new fill-up or edits a stored one, and writes
// it into the log in odometer order.
#pragma once

#include <cstdint>
#include <string>

#include <QString>

#include "dialogs/record_dialog_result.h"
#include "logdata/fill_up_record.h"

class QWidget;

namespace fillora {

struct FillUpDialogRequest {
    QWidget* parent = nullptr;      // the main screen; the dialog is laid over it
    QString title;                  // the program's title, caption of its messages
    std::string logPath;            // the current log (DataPath)
    std::int32_t unit = 0;          // the Unit setting: the units a new fill-up starts in
    std::int64_t editIndex = -1;    // -1 for a new fill-up, else the recordIndex to edit
    FillUpRecord* saved = nullptr;  // when not null: after Accepted, the record as written
    std::string currency{};         // the currency a new amount is in (the Currency setting's)
};

// Runs the dialog modally. A new fill-up starts from today and the display
// units, an edit from the stored record and its extras (what it cost, its
// currency, fuel, station and note: empty fields mean none). OK writes the record with
// InsertRecord (replacing the edited one) and gives Accepted; a failed write keeps
// the dialog open and says why. An edit whose record changed on disk meanwhile
// (checked by the store under the rewrite's lock) writes nothing, tells the user
// and gives Refused.
RecordDialogResult RunFillUpDialog(const FillUpDialogRequest& request);

}  // namespace fillora
