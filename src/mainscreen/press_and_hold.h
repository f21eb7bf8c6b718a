// SPDX-License-Identifier: GPL-3.0-or-later
//
// A press held still for half a second, with the mouse or a finger, counts as
// a press-and-hold: the desktop's stand-in for the handheld's tap-and-hold.
// Watches a widget's mouse events without taking them, so a plain press still
// does what it always does.
#pragma once

#include <functional>

#include <QObject>
#include <QPoint>
#include <QTimer>

class QWidget;

namespace fillora {

inline constexpr int kPressAndHoldMs = 500;

class PressAndHold : public QObject {
    Q_OBJECT
public:
    // Calls `onHold` with the press's global position when a left press on
    // `target` is held still for kPressAndHoldMs. Without a target, the owner
    // reports presses itself (Press, Move, Cancel).
    PressAndHold(QObject* owner, QWidget* target, std::function<void(QPoint globalPos)> onHold);

    void Press(QPoint globalPos);
    void Move(QPoint globalPos);
    void Cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QPoint)> onHold_;
    QTimer timer_;
    QPoint pressGlobal_;
};

}  // namespace fillora
