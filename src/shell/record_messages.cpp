// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/record_messages.h"

#include <QCoreApplication>

#include "logdata/log_store.h"
#include "shell/log_failure_text.h"
#include "shell/message_box.h"

namespace fillora {

namespace {

// Words the warnings for an edit, deletion or save that did not take effect, and offers one
// remedy. The routines join a sentence of their own with the reason from LogFailureText and show
// both through ShowMessage. Only OfferToRemoveLeftoverCopy changes anything on disk, and even it
// leaves repeating the refused change to the caller.
QString NotDone(RecordAction action) {
    return action == RecordAction::Edit
               ? QCoreApplication::translate("Shell", "이 항목을 고치지 않았습니다.")
               : QCoreApplication::translate("Shell", "이 항목을 지우지 않았습니다.");
}

}  // namespace

void TellRecordNotCurrent(QWidget* parent, const QString& title, RecordAction action,
                          const LogStatus& readStatus) {
    const QString notDone = NotDone(action);
    QString text;
    // A record that reads back different, or is gone, means someone else
    // rewrote the log; any other failure is the reading itself.
    if (readStatus.ok() || readStatus.error == LogError::NoSuchRecord ||
        readStatus.error == LogError::RecordChanged) {
        text = QCoreApplication::translate(
                   "Shell", "기록 파일이 다른 곳에서 바뀌어 %1\n목록을 다시 읽습니다.")
                   .arg(notDone);
    } else {
        // Both places are filled by one arg call, so a percent sign and digit inside the failure
        // text are not taken for a placeholder.
        text = QCoreApplication::translate("Shell", "기록 파일을 읽지 못해 %1\n%2")
                   .arg(notDone, LogFailureText(readStatus));
    }
    ShowMessage(parent, text, title, QMessageBox::Warning);
}

void TellRecordNotDone(QWidget* parent, const QString& title, RecordAction action,
                       const LogStatus& status) {
    ShowMessage(parent, NotDone(action) + QLatin1Char('\n') + LogFailureText(status), title,
                QMessageBox::Warning);
}

bool OfferToRemoveLeftoverCopy(QWidget* parent, const QString& title, const std::string& logPath,
                               LogStatus& status) {
    // Other errors return without a question and with status untouched, so the caller can still
    // report them.
    if (status.error != LogError::LeftoverDeletionCopy) return false;
    const QString question =
        LogFailureText(status) + QStringLiteral("\n\n") +
        QCoreApplication::translate("Shell", "그 파일을 지우고 계속하시겠습니까?");
    if (ShowMessage(parent, question, title, QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    // The removal overwrites status. After a false result it holds the removal's failure if the
    // user said yes, and still LeftoverDeletionCopy if not.
    return RemoveLeftoverDeletionCopy(logPath, &status);
}

void TellSaveFailed(QWidget* parent, const QString& title, const LogStatus& status) {
    ShowMessage(parent,
                QCoreApplication::translate("Shell", "저장하지 못했습니다.\n%1")
                    .arg(LogFailureText(status)),
                title, QMessageBox::Warning);
}

}  // namespace fillora
