// Points the registry at a file in a fresh temporary folder for one test, so
// no test sees the user's settings or another test's.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace fillora::test {

class PrivateRegistry {
public:
    PrivateRegistry() : file_(dir_.file("registry.reg")) {
        if (const char* old = std::getenv("FILLORA_REGISTRY")) old_ = old;
        setenv("FILLORA_REGISTRY", file_.c_str(), 1);
    }
    ~PrivateRegistry() {
        if (old_) {
            setenv("FILLORA_REGISTRY", old_->c_str(), 1);
        } else {
            unsetenv("FILLORA_REGISTRY");
        }
    }
    PrivateRegistry(const PrivateRegistry&) = delete;
    PrivateRegistry& operator=(const PrivateRegistry&) = delete;

    const TempDir& dir() const { return dir_; }
    const std::string& file() const { return file_; }
    std::string Text() const {
        const auto bytes = ReadBytes(file_);
        return {bytes.begin(), bytes.end()};
    }
    void SetText(const std::string& text) const { WriteBytes(file_, {text.begin(), text.end()}); }

private:
    TempDir dir_;
    std::string file_;
    std::optional<std::string> old_;
};

}  // namespace fillora::test
