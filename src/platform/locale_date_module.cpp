// SPDX-License-Identifier: GPL-3.0-or-later
//
// The system's short dates as a small library of their own, for fillora-cli:
// only the commands that print such dates load it (and QtCore with it), so
// that every other command starts without relocating QtCore's libraries.

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/locale_date.h"

// Writes the short date of year-month-day (UTF-8, no terminating zero) into
// `out` when it fits in `room` bytes, and returns its length either way; 0
// when the date does not exist.
extern "C" __attribute__((visibility("default"))) std::size_t fillora_locale_short_date(
    int year, int month, int day, char* out, std::size_t room) {
    const std::string text = fillora::FormatLocaleShortDate(year, month, day);
    if (text.size() <= room) std::memcpy(out, text.data(), text.size());
    return text.size();
}
