// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include "logdata/log_store.h"
#include "shell/control_id.h"
#include "shell/log_failure_text.h"
#include "shell/message_box.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

TEST(ControlId, findsADescendantByNumber) {
    QWidget root;
    auto* label = new QLabel("x", &root);
    SetControlId(label, 1027);
    EXPECT_EQ(FindControl(&root, 1027), label);
    EXPECT_EQ(FindControlAs<QLabel>(&root, 1027), label);
    EXPECT_EQ(FindControl(&root, 1028), nullptr);
    EXPECT_EQ(ControlId(&root), -1);
}

TEST(MessageBox, hookSeesTheMessageInsteadOfABox) {
    MessageRequest seen;
    SetMessageHook([&](const MessageRequest& r) {
        seen = r;
        return QMessageBox::Ok;
    });
    EXPECT_EQ(ShowMessage(nullptr, "항목을 선택하세요.", "Fillora"), QMessageBox::Ok);
    SetMessageHook({});
    EXPECT_EQ(seen.text, "항목을 선택하세요.");
    EXPECT_EQ(seen.caption, "Fillora");
}

TEST(MessageBox, aShortTextStillLeavesRoomForTheWholeCaption) {
    // Qt leaves the caption 50 pixels besides its text: less than a window
    // manager's buttons take.
    for (const QString& caption :
         {QStringLiteral("Fillora"), QStringLiteral("내보내기"),
          QStringLiteral("Remove the fill-up of 23 October from the log of the Big Van")}) {
        int width = 0;
        test::WhenModal step([&](QWidget* box) {
            width = box->width();
            static_cast<QDialog*>(box)->accept();
        });
        ShowMessage(nullptr, QStringLiteral("OK"), caption);
        const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
        EXPECT_GE(width, metrics.horizontalAdvance(caption) + 100) << caption.toStdString();
    }
}

TEST(LogFailureText, everyFailureHasItsOwnKoreanSentence) {
    const QString generic = LogFailureText(LogStatus{static_cast<LogError>(-1)});
    std::set<QString> seen;
    // RecordChanged is the last failure; a new one added after it is caught
    // by the compiler's warning about the switch that does not name it.
    for (int e = 0; e <= static_cast<int>(LogError::RecordChanged); ++e) {
        const QString text = LogFailureText(LogStatus{static_cast<LogError>(e)});
        EXPECT_FALSE(text.isEmpty()) << e;
        EXPECT_NE(text, generic) << e;
        EXPECT_TRUE(seen.insert(text).second) << e << " says what another failure says";
        const bool korean = std::any_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3;
        });
        EXPECT_TRUE(korean) << e << ": " << text.toStdString();
    }
}

TEST(LogFailureText, namesTheLeftoverCopyAndAddsTheSystemsWordsWhereTheyTellMore) {
    EXPECT_TRUE(LogFailureText(LogStatus{LogError::PendingDeletionCopy, EEXIST})
                    .contains(QLatin1String(kDeletionCopyName)));
    const struct {
        LogStatus status;
        bool systemText;
    } cases[] = {
        {{LogError::ReadFailed, EIO}, true},               // which read error
        {{LogError::AccessDenied, EROFS}, true},           // a read-only disk, not a permission
        {{LogError::DiskFull, EDQUOT}, true},              // a quota, not a full disk
        {{LogError::DiskFull, ENOSPC}, false},             // the sentence says just that
        {{LogError::NotFound, ENOENT}, false},             // so does this one
        {{LogError::InUse, EWOULDBLOCK}, false},           // and this
        {{LogError::PendingDeletionCopy, EEXIST}, false},  // the copy is named instead
    };
    for (const auto& c : cases) {
        const QString text = LogFailureText(c.status);
        const QString system = QString::fromLocal8Bit(std::strerror(c.status.sysError));
        EXPECT_EQ(text.contains(system), c.systemText) << text.toStdString();
        EXPECT_TRUE(text.startsWith(LogFailureText(LogStatus{c.status.error})))
            << text.toStdString();
    }
}

}  // namespace
}  // namespace fillora
