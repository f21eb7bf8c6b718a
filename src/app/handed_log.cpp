// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/handed_log.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include "logdata/split_path.h"
#include "mainscreen/main_screen.h"
#include "shell/app_context.h"

namespace fillora {

namespace {

// How often a waiting hand-over looks whether the screen is free again.
constexpr int kRetryMs = 250;

bool ScreenBusy(const MainScreen& screen) {
    return screen.Loading() || QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

struct PendingLog {
    QByteArray path;
    bool waiting = false;
};

PendingLog& Pending() {
    static PendingLog pending;
    return pending;
}

void TryPendingLog(QPointer<MainScreen> screen) {
    PendingLog& pending = Pending();
    if (!screen) {
        pending = PendingLog{};
        return;
    }
    if (ScreenBusy(*screen) || !screen->Context().mainScreenOpened) {
        QTimer::singleShot(kRetryMs, screen, [screen] { TryPendingLog(screen); });
        return;
    }
    const QByteArray path = pending.path;
    pending = PendingLog{};
    // Checked again: the file may have gone while the screen was busy.
    if (!FileExists(QFile::decodeName(path))) return;
    // As the chooser opens a log: one message says why when it cannot be read.
    screen->OpenLog(path.toStdString());
}

}  // namespace

void OpenHandedLog(MainScreen& screen, const QByteArray& path) {
    const QString name = QFile::decodeName(path);
    if (!path.startsWith('/') || name.size() > static_cast<qsizetype>(kMaxPathUnits) ||
        !FileExists(name))
        return;
    PendingLog& pending = Pending();
    pending.path = path;
    if (pending.waiting) return;
    pending.waiting = true;
    // Never inside the request's own handling, which may run within a load.
    QTimer::singleShot(0, &screen,
                       [screen = QPointer<MainScreen>(&screen)] { TryPendingLog(screen); });
}

}  // namespace fillora
