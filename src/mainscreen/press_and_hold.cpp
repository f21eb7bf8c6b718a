// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainscreen/press_and_hold.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace fillora {

// Turns a left press into one delayed callback: the press stores its point and starts a
// single-shot timer, and the callback gets that point if nothing stops the timer first. Filtered
// events and direct calls share this one timer and point.
PressAndHold::PressAndHold(QObject* owner, QWidget* target, std::function<void(QPoint)> onHold)
    : QObject(owner), onHold_(std::move(onHold)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kPressAndHoldMs);
    connect(&timer_, &QTimer::timeout, this, [this] { onHold_(pressGlobal_); });
    if (target) target->installEventFilter(this);
}

void PressAndHold::Press(QPoint globalPos) {
    pressGlobal_ = globalPos;
    // Starting a running timer restarts it, so a new press waits the full time again.
    timer_.start();
}

void PressAndHold::Move(QPoint globalPos) {
    // Measured from the press, not the last move, so slow drift adds up. With a drag distance of
    // 10, (6,4) still holds and (6,5) ends it.
    if (timer_.isActive() &&
        (globalPos - pressGlobal_).manhattanLength() > QApplication::startDragDistance())
        timer_.stop();
}

void PressAndHold::Cancel() {
    timer_.stop();
}

bool PressAndHold::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                Press(mouse->globalPosition().toPoint());
            else
                Cancel();
            break;
        }
        case QEvent::MouseMove:
            Move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonRelease:
        // Qt sends a double click's second press as this event, so it starts no hold.
        case QEvent::MouseButtonDblClick:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            timer_.stop();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace fillora
