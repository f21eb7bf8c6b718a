// What the record dialogs tell the user when a change of the log does not
// take effect. Every text goes through ShowMessage with the program's title.
#pragma once

#include <QString>

#include "logdata/log_status.h"

class QWidget;

namespace fillora {

enum class RecordAction { Save, Delete };

// The record at the index is no longer the one shown (the log changed on disk)
// or could not be read again; nothing was written.
void TellRecordNotCurrent(QWidget* parent, const QString& title, RecordAction action,
                          const LogStatus& readStatus);

// The rewrite itself failed; the log is as it was.
void TellChangeFailed(QWidget* parent, const QString& title, RecordAction action,
                      const LogStatus& status);

}  // namespace fillora
