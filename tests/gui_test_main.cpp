// SPDX-License-Identifier: GPL-3.0-or-later
//
// Runs the shell tests in a QApplication on the offscreen platform, with a
// private runtime folder and private settings so no test touches the user's.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string base = (std::filesystem::temp_directory_path() / "fillora-gui-test-XXXXXX").string();
    if (mkdtemp(base.data())) {
        const std::filesystem::path root(base);
        std::filesystem::create_directories(root / "runtime");
        std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("HOME", (root / "home").c_str(), 1);
        std::filesystem::create_directories(root / "home");
        setenv("FILLORA_REGISTRY", (root / "config" / "registry.reg").c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    if (!base.empty()) std::filesystem::remove_all(base, ec);
    return rc;
}
