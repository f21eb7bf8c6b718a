// SPDX-License-Identifier: GPL-3.0-or-later
// The export files of tests/import/fixtures, made up in the shape of each
// app's real exports.
#pragma once

#include <ostream>
#include <string>

#include "import/import_file.h"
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

namespace fillora {

// For the failure messages of the tests: the kind's number and the values.
inline std::ostream& operator<<(std::ostream& out, const ImportError& e) {
    out << "fault " << static_cast<int>(e.fault);
    for (const auto& v : e.values) out << " '" << v << "'";
    return out;
}

inline std::ostream& operator<<(std::ostream& out, const RowProblem& p) {
    out << "line " << p.line << ": fault " << static_cast<int>(p.fault) << " field "
        << static_cast<int>(p.field);
    for (const auto& v : p.values) out << " '" << v << "'";
    return out;
}

}  // namespace fillora
