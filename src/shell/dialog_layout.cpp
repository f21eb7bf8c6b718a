// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/dialog_layout.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "shell/control_id.h"

namespace fillora {

// Builds the button row of dialogs and fits windows into the usable part of a screen.
// CoverParentWindow copies the parent window's geometry and passes the dialog to KeepOnScreen,
// which takes its limits from AvailableArea and RoomOnScreen. No state is kept between calls. The
// returned row is not yet in any layout, so the caller must place it as well as connect the OK
// button.
OkCancelRow MakeOkCancelRow(QDialog* dialog) {
    OkCancelRow out;
    out.ok = new QPushButton(QCoreApplication::translate("Shell", "확인"), dialog);
    out.cancel = new QPushButton(QCoreApplication::translate("Shell", "취소"), dialog);
    SetControlId(out.ok, 1);
    SetControlId(out.cancel, 2);
    QObject::connect(out.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    out.row = new QHBoxLayout;
    out.row->addStretch();
    out.row->addWidget(out.ok);
    out.row->addWidget(out.cancel);
    return out;
}

void CoverParentWindow(QDialog* dialog, QWidget* parent) {
    if (!parent) return;
    dialog->setGeometry(parent->window()->geometry());
    KeepOnScreen(dialog);
}

QRect AvailableArea(const QWidget* widget) {
    const QWidget* window = widget ? widget->window() : nullptr;
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize RoomOnScreen(const QWidget* widget) {
    const QRect area = AvailableArea(widget);
    if (area.isEmpty() || !widget) return area.size();
    // The frame the window manager adds, where it is known already.
    const QWidget* window = widget->window();
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const int frameWidth = std::max(0, frame.width() - inner.width());
    const int frameHeight = std::max(0, frame.height() - inner.height());
    // A usable width of 1000 and a frame 8 wider than its contents leave 992. The floor of 1 keeps
    // the size valid when the frame alone exceeds the area.
    return {std::max(1, area.width() - frameWidth), std::max(1, area.height() - frameHeight)};
}

void KeepOnScreen(QWidget* window) {
    const QRect area = AvailableArea(window);
    if (area.isEmpty()) return;
    const QSize room = RoomOnScreen(window);
    // A layout's minimum must not hold the window past the screen either.
    if (window->minimumWidth() > room.width()) window->setMinimumWidth(room.width());
    if (window->minimumHeight() > room.height()) window->setMinimumHeight(room.height());
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    QRect placed = window->frameGeometry();
    // Left and top are corrected last, so a frame that is still too large keeps its top-left
    // corner in view. In an area spanning 0 to 999, a frame from 900 to 1099 moves to 800 to 999.
    if (placed.right() > area.right()) placed.moveRight(area.right());
    if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
    if (placed.left() < area.left()) placed.moveLeft(area.left());
    if (placed.top() < area.top()) placed.moveTop(area.top());
    if (placed.topLeft() != window->frameGeometry().topLeft()) window->move(placed.topLeft());
}

void WaitUntilExposed(QWidget* window) {
    QWindow* handle = window ? window->windowHandle() : nullptr;
    QElapsedTimer waited;
    waited.start();
    // Ends after about a second even if the window is never exposed, and at once when there is no
    // native handle or the window is hidden.
    while (handle && window->isVisible() && !handle->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 10);
}

}  // namespace fillora
