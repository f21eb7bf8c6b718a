// SPDX-License-Identifier: GPL-3.0-or-later
//
// Points the registry at a file in a fresh temporary folder for one test, so
// no test sees the user's settings or another test's.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace fillora::test {

// Sets (or, given nothing, unsets) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) const {
        if (value) {
            setenv(name_.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    std::string name_;
    std::optional<std::string> old_;
};

class PrivateRegistry {
public:
    PrivateRegistry() : file_(dir_.file("registry.reg")), env_("FILLORA_REGISTRY", file_) {}

    const TempDir& dir() const { return dir_; }
    const std::string& file() const { return file_; }
    std::string Text() const {
        const auto bytes = ReadBytes(file_);
        return {bytes.begin(), bytes.end()};
    }
    void SetText(const std::string& text) const { WriteBytes(file_, {text.begin(), text.end()}); }
    // The texts of the damaged files kept aside beside the store, oldest name first.
    std::vector<std::string> DamagedCopies() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
            if (e.path().filename().string().starts_with("registry.reg.damaged-"))
                names.push_back(e.path().string());
        }
        std::sort(names.begin(), names.end());
        std::vector<std::string> texts;
        for (const auto& name : names) {
            const auto bytes = ReadBytes(name);
            texts.emplace_back(bytes.begin(), bytes.end());
        }
        return texts;
    }

private:
    TempDir dir_;
    std::string file_;
    ScopedEnv env_;
};

}  // namespace fillora::test
