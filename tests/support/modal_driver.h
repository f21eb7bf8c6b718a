// SPDX-License-Identifier: GPL-3.0-or-later
//
// Driving a modal dialog from a test: the step runs from the event loop once
// the dialog is up, as a user would act on it.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "shell/control_id.h"

namespace fillora::test {

// What becomes of a dialog that the step leaves open.
enum class LeftOpen {
    Fails,   // the step was to close it: a failure
    Cancel,  // closing it is left to the driver
};

// Runs `act` on the next modal dialog that opens while this object lives,
// waiting up to 20 s for the dialog and for its window to become active.
// A dialog the step leaves open is cancelled (its button 2, or reject), so a
// failed step never leaves the test hanging in the dialog's event loop.
// `act` reports with EXPECT_*: an ASSERT_* would only end `act`. A dialog that
// never opened, or one left open under LeftOpen::Fails, is reported when this
// object goes, after the dialog is gone.
class WhenModal {
public:
    explicit WhenModal(std::function<void(QWidget*)> act, LeftOpen leftOpen = LeftOpen::Fails)
        : state_(std::make_shared<State>()) {
        state_->timer.setInterval(5);
        std::weak_ptr<State> weak = state_;
        QObject::connect(&state_->timer, &QTimer::timeout, [weak, leftOpen, act = std::move(act)] {
            auto state = weak.lock();
            if (!state) return;
            QPointer<QWidget> dialog = QApplication::activeModalWidget();
            if (!dialog && !state->deadline.hasExpired()) return;
            state->timer.stop();
            if (!dialog) return;
            state->ran = true;
            dialog->activateWindow();
            state->inactive = !QTest::qWaitForWindowActive(dialog);
            act(dialog);
            if (!dialog || !dialog->isVisible()) return;
            state->leftOpen = leftOpen == LeftOpen::Fails;
            if (auto* cancel = FindControlAs<QAbstractButton>(dialog, 2)) cancel->click();
            if (auto* box = qobject_cast<QDialog*>(dialog.data()); box && box->isVisible())
                box->reject();
        });
        state_->timer.start();
    }
    ~WhenModal() {
        EXPECT_TRUE(state_->ran) << "the dialog never opened";
        EXPECT_FALSE(state_->inactive) << "the dialog's window never became active";
        EXPECT_FALSE(state_->leftOpen) << "the step left the dialog open";
    }
    WhenModal(const WhenModal&) = delete;
    WhenModal& operator=(const WhenModal&) = delete;

private:
    struct State {
        QTimer timer;
        QDeadlineTimer deadline{20000};
        bool ran = false;
        bool inactive = false;
        bool leftOpen = false;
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
