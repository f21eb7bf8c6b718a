// Working the settings sheet from a test as a user would.
#pragma once

#include <functional>
#include <utility>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include "shell/control_id.h"

namespace fillora::test {

// Once the sheet opened by the caller's next call is up, lets `drive` work it
// and close it; a sheet that `drive` left open (a failed assertion) is
// cancelled so the test never hangs.
inline void WhenSheetOpens(std::function<void(QWidget*)> drive) {
    QTimer::singleShot(0, [drive = std::move(drive)] {
        QWidget* sheet = QApplication::activeModalWidget();
        ASSERT_NE(sheet, nullptr);
        drive(sheet);
        if (QApplication::activeModalWidget() == sheet)
            FindControlAs<QAbstractButton>(sheet, 2)->click();
    });
}

}  // namespace fillora::test
