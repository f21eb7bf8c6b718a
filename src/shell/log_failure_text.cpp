// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/log_failure_text.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

#include "logdata/log_store.h"

namespace fillora {

namespace {

// Turns a LogStatus into the text that windows show for it. LogFailureText takes the translated
// sentence for the error code from Reason, then lets SystemTextHelps decide whether the system's
// own message for sysError follows in brackets. Reason sees the error code alone, so the errno
// value never changes the sentence, only what is appended. Nothing is stored, and each call
// translates afresh with the translators installed at that moment.
QString Reason(LogError error) {
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a LogError added without a sentence. A value outside the cases falls through to the
    // general sentence at the end.
    switch (error) {
        // Success has a sentence too, so the result is readable even for a status without a
        // failure.
        case LogError::None:
            return QCoreApplication::translate("Shell", "오류가 없습니다.");
        case LogError::EmptyPath:
            return QCoreApplication::translate("Shell", "기록 파일이 정해져 있지 않습니다.");
        // The limit of 259 is part of the sentence, not taken from a constant, so the text and its
        // translation must be changed by hand if the limit changes.
        case LogError::PathTooLong:
            return QCoreApplication::translate("Shell",
                                               "기록 파일의 경로가 너무 깁니다(259자까지).");
        case LogError::NotALog:
            return QCoreApplication::translate("Shell", "기록 파일(.flra)이 아닙니다.");
        case LogError::NotFound:
            return QCoreApplication::translate("Shell", "기록 파일이나 그 폴더가 없습니다.");
        case LogError::NotAFile:
            return QCoreApplication::translate("Shell", "기록 파일 자리에 폴더나 장치가 있습니다.");
        case LogError::AccessDenied:
            return QCoreApplication::translate("Shell", "기록 파일에 접근할 권한이 없습니다.");
        case LogError::FolderNotWritable:
            return QCoreApplication::translate("Shell",
                                               "기록 파일의 폴더에 새 파일을 만들 수 없습니다.");
        case LogError::InUse:
            return QCoreApplication::translate("Shell",
                                               "다른 프로그램이 기록 파일을 쓰고 있습니다.");
        // The file name is filled in after translation, so every translation must keep the %1.
        case LogError::PendingDeletionCopy:
            // The copy may be the only whole copy of a log whose deletion broke
            // off, so the user is sent to look at it, not to throw it away blindly.
            return QCoreApplication::translate(
                       "Shell",
                       "기록 파일의 폴더에 끝나지 않은 삭제가 남긴 %1 파일이 있습니다.\n"
                       "그 파일을 확인하고 지운 뒤 다시 하십시오.")
                .arg(QLatin1String(kDeletionCopyName));
        // Unlike the case above, the deletion did finish, so the user may be told that the file
        // can go. OfferToRemoveLeftoverCopy puts its question right after this text.
        case LogError::LeftoverDeletionCopy:
            return QCoreApplication::translate(
                       "Shell",
                       "기록 파일의 폴더에 끝난 삭제가 남긴 %1 파일이 있습니다.\n"
                       "기록 파일에 이미 그 결과가 들어 있으므로 그 파일은 지워도 됩니다.")
                .arg(QLatin1String(kDeletionCopyName));
        case LogError::PartialRecord:
            return QCoreApplication::translate(
                "Shell", "기록 파일 끝에 불완전한 기록이 있어 새 항목을 넣을 수 없습니다.");
        case LogError::NoSuchRecord:
            return QCoreApplication::translate("Shell", "그 항목이 기록 파일에 없습니다.");
        case LogError::InvalidArgument:
            return QCoreApplication::translate("Shell", "항목 번호가 잘못되었습니다.");
        case LogError::DiskFull:
            return QCoreApplication::translate("Shell", "디스크 공간이 부족합니다.");
        case LogError::ReadFailed:
            return QCoreApplication::translate("Shell", "기록 파일을 읽지 못했습니다.");
        case LogError::WriteFailed:
            return QCoreApplication::translate("Shell", "기록 파일에 쓰지 못했습니다.");
        case LogError::SyncFailed:
            return QCoreApplication::translate("Shell", "새 내용을 디스크에 기록하지 못했습니다.");
        case LogError::ReplaceFailed:
            return QCoreApplication::translate("Shell", "새 기록 파일을 제자리에 놓지 못했습니다.");
        case LogError::ChangedMeanwhile:
            return QCoreApplication::translate(
                "Shell", "그 사이 다른 프로그램이 기록 파일을 지우거나 바꾸었습니다.");
        // TellRecordNotCurrent words this case itself; the sentence appears when the status
        // reaches LogFailureText by another way, such as TellRecordNotDone.
        case LogError::RecordChanged:
            return QCoreApplication::translate(
                "Shell", "그 사이 기록 파일이 다른 곳에서 바뀌어 그 자리에 보던 항목이 없습니다.");
        case LogError::AlreadyExists:
            return QCoreApplication::translate("Shell", "같은 이름의 파일이 이미 있습니다.");
        case LogError::ReadOnly:
            return QCoreApplication::translate("Shell",
                                               "기록 파일이 읽기 전용이라 바꿀 수 없습니다.");
        case LogError::UnsafeLink:
            return QCoreApplication::translate(
                "Shell",
                "기록 파일이 내 .flra 기록 파일이 아닌 파일을 가리키는 링크라 바꾸지 않았습니다.");
        case LogError::OutOfMemory:
            return QCoreApplication::translate("Shell",
                                               "메모리가 부족하여 기록 파일을 읽을 수 없습니다.");
        case LogError::UnsafeLockFile:
            // In a folder others may write, the user may not be able to remove it.
            return QCoreApplication::translate(
                       "Shell",
                       "기록 파일의 폴더에 있는 %1 파일이 다른 사용자의 것이거나 일반 파일이 "
                       "아니라서 기록 파일을 안전하게 쓸 수 없습니다.\n"
                       "그 파일을 확인하거나 기록 파일을 자신의 폴더로 옮기십시오.")
                .arg(QLatin1String(kLockFileName));
        case LogError::ExtrasUnreadable:
            return QCoreApplication::translate("Shell",
                                               "기록 파일의 .extras 파일이 손상되었거나 새 버전의 "
                                               "것이라 읽을 수 없어 그대로 두었습니다.");
        case LogError::ExtrasUnsafe:
            return QCoreApplication::translate(
                "Shell", "기록 파일의 .extras 파일이 내가 쓸 수 있는 일반 파일이 아닙니다.");
    }
    return QCoreApplication::translate("Shell", "알 수 없는 오류가 생겼습니다.");
}

// Where the sentence alone leaves the cause open: a read-only disk or a
// permission, a quota or a file size limit rather than a full disk, and what
// the system said to a failed read, write, flush or rename.
bool SystemTextHelps(const LogStatus& status) {
    // Zero means there is no system error to describe; strerror would add a success text after a
    // sentence about a failure.
    if (status.sysError == 0) return false;
    switch (status.error) {
        case LogError::AccessDenied:
        case LogError::FolderNotWritable:
        case LogError::ReadFailed:
        case LogError::WriteFailed:
        case LogError::SyncFailed:
        case LogError::ReplaceFailed:
            return true;
        // ENOSPC would only repeat the sentence. A DiskFull status with EDQUOT, for example, gets
        // the system's text about the quota appended.
        case LogError::DiskFull:
            return status.sysError != ENOSPC;
        // For the other errors an errno is dropped, even when it is set: the sentence already
        // names the cause.
        default:
            return false;
    }
}

}  // namespace

QString LogFailureText(const LogStatus& status) {
    QString text = Reason(status.error);
    // strerror answers in the encoding and language of the process's locale, so the bytes are
    // decoded as local text and may differ in language from the sentence. They are copied into a
    // QString at once, because a later strerror call may overwrite its buffer.
    if (SystemTextHelps(status))
        text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(status.sysError)));
    return text;
}

}  // namespace fillora
