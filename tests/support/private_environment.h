// SPDX-License-Identifier: GPL-3.0-or-later
//
// A test program's own home, runtime, configuration and data folders and its
// own registry, so that neither it nor the programs it starts touch the user's.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fillora::test {

// Points HOME, the XDG folders and FILLORA_REGISTRY into a fresh temporary
// folder for the life of the object, and removes that folder at its end.
class PrivateEnvironment {
public:
    PrivateEnvironment() {
        std::string base =
            (std::filesystem::temp_directory_path() / "fillora-test-env-XXXXXX").string();
        if (!mkdtemp(base.data())) return;
        root_ = base;
        std::filesystem::create_directories(root_ / "runtime");
        std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("HOME", (root_ / "home").c_str(), 1);
        std::filesystem::create_directories(root_ / "home");
        setenv("FILLORA_REGISTRY", (root_ / "config" / "registry.reg").c_str(), 1);
    }
    ~PrivateEnvironment() {
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    PrivateEnvironment(const PrivateEnvironment&) = delete;
    PrivateEnvironment& operator=(const PrivateEnvironment&) = delete;

private:
    std::filesystem::path root_;
};

}  // namespace fillora::test
