// SPDX-License-Identifier: GPL-3.0-or-later
// The export files of tests/import/fixtures, made up in the shape of each
// app's real exports.
#pragma once

#include <string>

#include "support/temp_dir.h"

namespace fillora::test {

inline std::string FixturePath(const std::string& name) {
    return std::string(FILLORA_SOURCE_DIR) + "/tests/import/fixtures/" + name;
}

inline std::string Fixture(const std::string& name) {
    const auto bytes = ReadBytes(FixturePath(name));
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace fillora::test
