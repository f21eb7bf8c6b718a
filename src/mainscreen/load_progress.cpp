// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainscreen/load_progress.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

#include "mainscreen/main_screen_ids.h"
#include "shell/control_id.h"

namespace fillora {

namespace {

// Shows a small window with a bar while a log is read, and moves the bar no more often than its
// position changes. BeginLoadProgress builds the dialog and waits for it to appear; the reader
// then calls ReportLoadProgress, whose result is the next index worth reporting, and
// EndLoadProgress destroys the dialog. The state between these calls lives in the caller's
// LoadProgress.
QDialog* CreateProgressDialog(QWidget* owner, int range) {
    auto* dialog = new QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint);
    SetControlId(dialog, kDialogProgress);
    dialog->setModal(false);
    auto* frame = new QFrame(dialog);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 8, 12, 10);
    auto* label = new QLabel(QCoreApplication::translate("MainScreen", "읽는 중입니다...."), frame);
    label->setAlignment(Qt::AlignCenter);
    SetControlId(label, kProgressLabel);
    auto* bar = new QProgressBar(frame);
    SetControlId(bar, kProgressBar);
    bar->setTextVisible(false);
    // A range of 0 to 0 would turn a QProgressBar into a busy indicator, so a zero range leaves
    // Qt's default in place.
    if (range != 0) bar->setRange(0, range);
    bar->setValue(0);
    layout->addWidget(label);
    layout->addWidget(bar);
    dialog->setFixedWidth(std::max(220, dialog->sizeHint().width()));
    dialog->adjustSize();
    if (owner) {
        const QRect area = owner->window()->frameGeometry();
        dialog->move(area.center() - dialog->rect().center());
    }
    return dialog;
}

// Lets the window system show and draw the dialog; no input is handled meanwhile.
void Flush(QDialog* dialog) {
    // repaint draws at once, and processEvents lets the window system's own events through. User
    // input stays queued rather than being dropped, so no click can start a command halfway
    // through a load.
    dialog->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                QEventLoop::ExcludeSocketNotifiers);
}

}  // namespace

int ProgressPosition(std::int32_t total, std::int32_t range, std::uint64_t index) {
    if (total <= kProgressSteps) return static_cast<int>(index);
    // The product is taken in 64 bits before dividing. With 1000 records and range 50, index 39
    // gives 1 and index 40 gives 2.
    return static_cast<int>(index * static_cast<std::uint64_t>(range) /
                            static_cast<std::uint64_t>(total));
}

std::uint64_t NextProgressStep(std::int32_t total, std::int32_t range, std::uint64_t index) {
    if (total <= kProgressSteps || range <= 0) return index + 1;
    // The smallest i with i * range / total above the position of `index`.
    const auto t = static_cast<std::uint64_t>(total), r = static_cast<std::uint64_t>(range);
    const std::uint64_t position = index * r / t;
    // Division rounded up: with total 120, range 50 and index 0 this is (120 + 49) / 50 = 3, and
    // record 3 is indeed the first at position 1, as record 2 still gives 0.
    return ((position + 1) * t + r - 1) / r;
}

void BeginLoadProgress(LoadProgress& progress, QWidget* owner, bool enabled, std::uint64_t total) {
    if (!enabled) return;
    // A dialog left from an earlier load is closed first, so its pointer is not overwritten and
    // lost.
    EndLoadProgress(progress);
    progress.progressTotal = static_cast<std::int32_t>(
        std::min<std::uint64_t>(total, std::numeric_limits<std::int32_t>::max()));
    progress.progressRange = std::min(progress.progressTotal, kProgressSteps);
    if (progress.progressRange == 0) return;
    progress.progressDialog = CreateProgressDialog(owner, progress.progressRange);
    progress.progressBar = FindControlAs<QProgressBar>(progress.progressDialog, kProgressBar);
    progress.progressDialog->show();
    progress.progressDialog->raise();
    // Wait (briefly) until the dialog is really on screen, so it is seen from the first record.
    QWindow* window = progress.progressDialog->windowHandle();
    // The number of rounds is limited, so a window that never becomes exposed cannot hold up the
    // load for good.
    for (int i = 0; i < 100 && window && !window->isExposed(); ++i) {
        QApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 5);
    }
    Flush(progress.progressDialog);
    progress.drawn = std::chrono::steady_clock::now();
}

std::uint64_t ReportLoadProgress(LoadProgress& progress, std::uint64_t index) {
    QProgressBar* bar = progress.progressBar;
    if (!progress.progressDialog || !bar) return kNoProgressReport;
    const int position = ProgressPosition(progress.progressTotal, progress.progressRange, index);
    if (position != bar->value()) {
        bar->setValue(position);
        const auto now = std::chrono::steady_clock::now();
        // A step inside the same frame sets the value without a flush; drawn stays as it was, so a
        // later step can flush.
        if (now - progress.drawn >= kProgressFrame) {
            Flush(progress.progressDialog);
            progress.drawn = now;
        }
    }
    return NextProgressStep(progress.progressTotal, progress.progressRange, index);
}

void EndLoadProgress(LoadProgress& progress) {
    if (progress.progressDialog) {
        progress.progressDialog->hide();
        // The bar is a descendant of the dialog and dies with it, so both pointers are cleared
        // below. A repeated call then finds nothing to delete.
        delete progress.progressDialog;
    }
    progress.progressDialog = nullptr;
    progress.progressBar = nullptr;
    progress.progressRange = 0;
}

}  // namespace fillora
