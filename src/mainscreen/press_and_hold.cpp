#include "mainscreen/press_and_hold.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace fillora {

PressAndHold::PressAndHold(QWidget* target, std::function<void(QPoint)> onHold)
    : QObject(target), onHold_(std::move(onHold)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kPressAndHoldMs);
    connect(&timer_, &QTimer::timeout, this, [this] { onHold_(pressGlobal_); });
    target->installEventFilter(this);
}

bool PressAndHold::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                pressGlobal_ = mouse->globalPosition().toPoint();
                timer_.start();
            } else {
                timer_.stop();
            }
            break;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (timer_.isActive() &&
                (mouse->globalPosition().toPoint() - pressGlobal_).manhattanLength() >
                    QApplication::startDragDistance())
                timer_.stop();
            break;
        }
        case QEvent::MouseButtonRelease:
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
