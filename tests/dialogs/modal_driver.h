// Driving a modal dialog from a test: the steps run from the event loop once
// the dialog is up, as a user would act on it.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "shell/control_id.h"
#include "support/message_recorder.h"

namespace fillora::test {

// Runs `act` on the next modal dialog that opens (waiting up to 20 s for it
// and for its window to become active). A step that never ran is a failure.
class WhenModal {
public:
    explicit WhenModal(std::function<void(QWidget*)> act) : state_(std::make_shared<State>()) {
        state_->timer.setInterval(5);
        std::weak_ptr<State> weak = state_;
        QObject::connect(&state_->timer, &QTimer::timeout, [weak, act = std::move(act)] {
            auto state = weak.lock();
            if (!state) return;
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog && !state->deadline.hasExpired()) return;
            state->timer.stop();
            if (!dialog) return;
            state->ran = true;
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            act(dialog);
        });
        state_->timer.start();
    }
    ~WhenModal() { EXPECT_TRUE(state_->ran) << "the dialog never opened"; }
    WhenModal(const WhenModal&) = delete;
    WhenModal& operator=(const WhenModal&) = delete;

private:
    struct State {
        QTimer timer;
        QDeadlineTimer deadline{20000};
        bool ran = false;
    };
    std::shared_ptr<State> state_;
};

template <typename T = QWidget>
T* Control(const QWidget* dialog, int id) {
    T* control = FindControlAs<T>(dialog, id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

// A tap on a control: press and release with the mouse over its middle.
inline void Tap(const QWidget* dialog, int id) {
    if (QWidget* control = Control(dialog, id)) QTest::mouseClick(control, Qt::LeftButton);
}

}  // namespace fillora::test
