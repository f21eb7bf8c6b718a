// SPDX-License-Identifier: GPL-3.0-or-later
//
// The C library's locales a test needs, as a program run under them has
// them: the system's when they are installed, else compiled into a
// temporary folder from the system's locale sources (the `locales` package)
// with LOCPATH naming it for as long as this lives.
#pragma once

#include <locale.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace fillora::test {

class CompiledLocales {
public:
    // `names` like "de_DE": each is made available as "<name>.UTF-8".
    explicit CompiledLocales(const std::vector<std::string>& names) {
        if (const char* path = std::getenv("LOCPATH")) savedLocPath_ = path;
        bool all = true;
        for (const auto& name : names) all = all && Available(name);
        if (all) return;
        for (const auto& name : names) {
            const std::string full = name + ".UTF-8";
            const ProgramResult built =
                RunProgram({"localedef", "-i", name, "-f", "UTF-8", dir_.file(full)});
            (void)built;  // 1: built, with warnings; Available says what counts
        }
        ::setenv("LOCPATH", dir_.path().c_str(), 1);
    }
    ~CompiledLocales() {
        if (savedLocPath_.empty())
            ::unsetenv("LOCPATH");
        else
            ::setenv("LOCPATH", savedLocPath_.c_str(), 1);
    }
    CompiledLocales(const CompiledLocales&) = delete;
    CompiledLocales& operator=(const CompiledLocales&) = delete;

    // Whether "<name>.UTF-8" can be used now.
    static bool Available(const std::string& name) {
        const locale_t l = ::newlocale(LC_ALL_MASK, (name + ".UTF-8").c_str(), locale_t{});
        if (l == locale_t{}) return false;
        ::freelocale(l);
        return true;
    }

private:
    TempDir dir_;
    std::string savedLocPath_;
};

}  // namespace fillora::test
