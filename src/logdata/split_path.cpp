// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/split_path.h"

namespace fillora {
namespace {

// Measures paths in UTF-16 units and cuts them into folder, name and extension. SplitPath applies
// the length limit through Utf16Length before it touches an output, then cuts from the right:
// extension first, then name, with the folder as what remains.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t need = 0;   // continuation bytes of a well-formed sequence
        std::size_t width = 1;  // UTF-16 units it becomes
        // C0, C1 and F5 to FF never start a valid sequence; like ASCII and lone continuation bytes
        // they keep the defaults and count as one unit.
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            width = 2;  // a surrogate pair
        }
        bool wellFormed = true;
        for (std::size_t k = 1; wellFormed && k <= need; ++k) {
            wellFormed =
                i + k < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i + k]));
        }
        // Only the lead byte is skipped, so the bytes after it are examined afresh: a cut-off E2
        // 82 counts as two units.
        if (need > 0 && !wellFormed) {
            units += 1;  // a stray lead byte
            i += 1;
            continue;
        }
        units += width;
        i += need + 1;
    }
    return units;
}

bool SplitPath(std::string_view path, std::string* folder, std::string* name,
               std::string* extension) {
    if (Utf16Length(path) > kMaxPathUnits) return false;
    std::string_view rest = path;
    // The last point before any separator (scanning backwards) starts the extension.
    const std::size_t lastSep = rest.rfind(kPathSeparator);
    const std::size_t lastDot = rest.rfind('.');
    // "/data/Car.flra" gives ".flra", "Car" and "/data/". In "/data.d/Car" the point lies before
    // the last separator, so there is no extension.
    if (lastDot != std::string_view::npos &&
        (lastSep == std::string_view::npos || lastDot > lastSep)) {
        if (extension) *extension = std::string(rest.substr(lastDot));
        rest = rest.substr(0, lastDot);
    }
    if (lastSep != std::string_view::npos) {
        if (name) *name = std::string(rest.substr(lastSep + 1));
        rest = rest.substr(0, lastSep + 1);
    }
    if (folder) *folder = std::string(rest);
    return true;
}

}  // namespace fillora
