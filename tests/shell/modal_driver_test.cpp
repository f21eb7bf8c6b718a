// SPDX-License-Identifier: GPL-3.0-or-later
//
// The tests' modal-dialog driver never leaves a test hanging in a dialog.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QDialog>
#include <QPushButton>

#include "shell/control_id.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

int result = -1;

TEST(ModalDriver, aDialogTheStepLeavesOpenIsCancelledAndTheStepFails) {
    EXPECT_NONFATAL_FAILURE(
        {
            QDialog dialog;
            test::WhenModal step([](QWidget*) {});
            result = dialog.exec();
        },
        "the step left the dialog open");
    EXPECT_EQ(result, QDialog::Rejected);

    // Left to the driver, its Cancel button (2) closes it without a failure.
    QDialog dialog;
    bool cancelled = false;
    auto* cancel = new QPushButton(QStringLiteral("취소"), &dialog);
    SetControlId(cancel, 2);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] {
        cancelled = true;
        dialog.reject();
    });
    {
        test::WhenModal step([](QWidget*) {}, test::LeftOpen::Cancel);
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    EXPECT_TRUE(cancelled);
}

}  // namespace
}  // namespace fillora
