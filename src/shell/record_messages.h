// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the record dialogs tell the user when a change of the log does not
// take effect. Every text goes through ShowMessage with the program's title.
#pragma once

#include <QString>
#include <string>

#include "logdata/log_status.h"

class QWidget;

namespace fillora {

enum class RecordAction { Edit, Delete };

// The record at the index is no longer the one shown (the log changed on disk)
// (LogError::RecordChanged from the store) or could not be read again; nothing
// was written.
void TellRecordNotCurrent(QWidget* parent, const QString& title, RecordAction action,
                          const LogStatus& readStatus);

// The store refused the change with `status`; the log is as it was.
void TellRecordNotDone(QWidget* parent, const QString& title, RecordAction action,
                       const LogStatus& status);

// The store refused the change because a deletion copy left over from a
// finished deletion is in the log's folder (LogError::LeftoverDeletionCopy):
// asks whether to remove it and go on. True when the user said yes and the
// copy is gone; `status` then holds the removal's outcome otherwise.
bool OfferToRemoveLeftoverCopy(QWidget* parent, const QString& title, const std::string& logPath,
                               LogStatus& status);

// Writing the fill-up failed; the log is as it was.
void TellSaveFailed(QWidget* parent, const QString& title, const LogStatus& status);

}  // namespace fillora
