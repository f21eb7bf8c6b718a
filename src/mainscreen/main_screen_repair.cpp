// SPDX-License-Identifier: GPL-3.0-or-later
//
// A log that ends in an incomplete record (the bytes of a copy or a write
// that broke off) takes no new fill-up. When such a log is opened the user is
// told and offered the store's repair: the stray bytes kept in a file beside
// the log, the log cut to its whole records. Declined, the log stays open
// read-only, and entering, editing and deleting all give the one reason.
#include <algorithm>
#include <filesystem>
#include <limits>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "logdata/extras_store.h"
#include "logdata/log_store.h"
#include "mainscreen/main_screen.h"
#include "shell/app_context.h"
#include "shell/log_failure_text.h"
#include "shell/message_box.h"

namespace fillora {

namespace {

QString FileNameOf(const std::string& path) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

// The tail file a repair would make now: the first of its names not taken.
std::string NextTailFile(const std::string& log) {
    std::error_code error;
    for (int attempt = 1;; ++attempt) {
        const std::string name = TailFileName(log, attempt);
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, error)) ||
            attempt >= 100)
            return name;
    }
}

}  // namespace

void MainScreen::NoteStrayBytes(const std::string& log, std::uint64_t strayBytes) {
    strayBytes_ = strayBytes;
    if (strayBytes == 0) {
        readOnlyLog_.clear();
        tailRepairDue_ = false;
        return;
    }
    // A reload of a log the user chose to keep as it is asks nothing again.
    if (log != readOnlyLog_) {
        readOnlyLog_.clear();
        tailRepairDue_ = true;
    }
}

void MainScreen::ForgetDeclinedRepair() {
    readOnlyLog_.clear();
}

void MainScreen::OfferTailRepair() {
    if (!tailRepairDue_) return;
    tailRepairDue_ = false;
    const std::string log = settings_.dataPath;
    const auto stray = static_cast<int>(strayBytes_);
    const QString question =
        QCoreApplication::translate("MainScreen",
                                    "%1 기록 파일은 온전한 주유 기록이 아닌 %n바이트로 끝납니다. "
                                    "끊긴 복사나 쓰기가 남긴 것일 수 있습니다.\n\n"
                                    "고칠까요? 그 바이트는 옆의 %2 파일에 보관하고, 기록 "
                                    "파일은 온전한 주유 기록까지로 줄입니다. 고치지 않으면 "
                                    "기록 파일을 읽기 전용으로 엽니다.",
                                    nullptr, stray)
            .arg(FileNameOf(log), FileNameOf(NextTailFile(log)));
    if (ShowMessage(this, question, context_.title, QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes) {
        readOnlyLog_ = log;
        return;
    }
    LogStatus status;
    if (RepairIncompleteRecord(log, nullptr, &status)) {
        ReloadLog();
        return;
    }
    readOnlyLog_ = log;
    ShowMessage(this, LogFailureText(status), context_.title, QMessageBox::Warning);
}

void MainScreen::TellOrphanExtras() {
    const std::string& log = settings_.dataPath;
    if (log.empty()) return;
    std::uint64_t orphans = 0;
    if (orphansRead_ && orphansOf_ == log) {
        // The load read the extras for the totals column already.
        orphans = *orphansRead_;
    } else {
        // A log without an extras file costs one look, no read.
        if (!LogHasExtrasFile(log)) return;
        LogPrices read;
        if (!ReadLogPrices(log, read)) return;
        orphans = read.match.orphans.size();
    }
    if (orphans == 0) return;
    const auto count =
        static_cast<int>(std::min<std::uint64_t>(orphans, std::numeric_limits<int>::max()));
    ShowMessage(this,
                QCoreApplication::translate(
                    "MainScreen",
                    "주유 기록 %n개의 가격이 더 이상 어떤 주유 기록과도 맞지 않습니다: 다른 "
                    "프로그램이 그 주유 기록을 바꾸었습니다.\n\n그 가격은 기록 파일 옆의 "
                    "가격 파일에 남아 있으며 fillora-cli extras --orphans로 볼 수 있습니다.",
                    nullptr, count),
                context_.title, QMessageBox::Information);
}

void MainScreen::TellForeignDeletionCopy() {
    const std::string& log = settings_.dataPath;
    if (log.empty() || !HoldsForeignDeletionCopy(log)) return;
    ShowMessage(this,
                QCoreApplication::translate("MainScreen",
                                            "%1 기록 파일 옆의 %2은(는) 이 사용자의 삭제 사본이 "
                                            "아니어서 건드리지 않았습니다. 변경은 삭제 사본 "
                                            "없이 이루어졌습니다.")
                    .arg(FileNameOf(log), QString::fromUtf8(kDeletionCopyName)),
                context_.title, QMessageBox::Information);
}

bool MainScreen::RefuseWhileReadOnly() {
    if (readOnlyLog_.empty() || readOnlyLog_ != settings_.dataPath) return false;
    ShowMessage(this,
                QCoreApplication::translate(
                    "MainScreen",
                    "이 기록 파일은 끝에 온전한 주유 기록이 아닌 %n바이트가 있어 읽기 전용으로 "
                    "열려 있습니다. 입력, 편집, 삭제를 하려면 기록 파일을 다시 열어 "
                    "고치십시오(fillora-cli repair로도 고칠 수 있습니다).",
                    nullptr, static_cast<int>(strayBytes_)),
                context_.title, QMessageBox::Information);
    return true;
}

}  // namespace fillora
