// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the record dialogs tell the user when a change of the log does not
// take effect. Every text goes through ShowMessage with the program's title.
#pragma once

#include <QString>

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

// Writing the fill-up failed; the log is as it was.
void TellSaveFailed(QWidget* parent, const QString& title, const LogStatus& status);

}  // namespace fillora
