// SPDX-License-Identifier: GPL-3.0-or-later
//
// The C library's numbers in German (decimal comma) for as long as it lives,
// as a program under LANG=de_DE.UTF-8 has them once Qt has called setlocale:
// the system's locale when it is installed, else one compiled into a
// temporary folder from the system's locale sources (the `locales` package).
#pragma once

#include <clocale>
#include <string>

#include "support/compiled_locales.h"

namespace fillora::test {

class CommaNumericLocale {
public:
    CommaNumericLocale() : saved_(Current()) { Use(); }
    ~CommaNumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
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

    static std::string Current() {
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        return old ? old : "C";
    }

    CompiledLocales german_{{"de_DE"}};
    std::string saved_;
    bool active_ = false;
};

}  // namespace fillora::test
