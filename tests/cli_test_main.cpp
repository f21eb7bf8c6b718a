// SPDX-License-Identifier: GPL-3.0-or-later
//
// Runs the tests of fillora-cli with private settings and folders, so that no
// run of the tool they start reads or changes the user's.
#include <gtest/gtest.h>

#include "support/private_environment.h"

int main(int argc, char** argv) {
    const fillora::test::PrivateEnvironment environment;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
