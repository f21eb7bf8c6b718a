// SPDX-License-Identifier: GPL-3.0-or-later
//
// A private folder under the system's temporary directory for a benchmark's
// files, removed with everything in it when the object goes.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fillora::bench {

class BenchFolder {
public:
    BenchFolder() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "fillora-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path_ = tmpl;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace fillora::bench
