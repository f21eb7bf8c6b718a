// SPDX-License-Identifier: GPL-3.0-or-later
//
// The C library's numbers in German (decimal comma) for as long as it lives,
// as a program under LANG=de_DE.UTF-8 has them once Qt has called setlocale:
// the system's locale when it is installed, else one compiled into a
// temporary folder from the system's locale sources (the `locales` package).
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace fillora::test {

class CommaNumericLocale {
public:
    CommaNumericLocale() {
        if (const char* old = std::setlocale(LC_NUMERIC, nullptr)) saved_ = old;
        if (const char* path = std::getenv("LOCPATH")) savedLocPath_ = path;
        if (Use()) return;
        const ProgramResult built =
            RunProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", dir_.file("de_DE.UTF-8")});
        if (built.exitCode != 0 && built.exitCode != 1) return;  // 1: built, with warnings
        ::setenv("LOCPATH", dir_.path().c_str(), 1);
        Use();
    }
    ~CommaNumericLocale() {
        std::setlocale(LC_NUMERIC, saved_.c_str());
        if (savedLocPath_.empty())
            ::unsetenv("LOCPATH");
        else
            ::setenv("LOCPATH", savedLocPath_.c_str(), 1);
    }
    CommaNumericLocale(const CommaNumericLocale&) = delete;
    CommaNumericLocale& operator=(const CommaNumericLocale&) = delete;

    // Whether the C library now writes decimal commas.
    bool active() const { return active_; }

private:
    bool Use() {
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr &&
                  std::localeconv()->decimal_point == std::string(",");
        return active_;
    }

    TempDir dir_;
    std::string saved_ = "C";
    std::string savedLocPath_;
    bool active_ = false;
};

}  // namespace fillora::test
