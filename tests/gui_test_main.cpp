// SPDX-License-Identifier: GPL-3.0-or-later
//
// Runs the shell tests in a QApplication on the offscreen platform, with a
// private runtime folder and private settings so no test touches the user's.
#include <cstdlib>

#include <gtest/gtest.h>
#include <QApplication>

#include "support/private_environment.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fillora::test::PrivateEnvironment environment;
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
