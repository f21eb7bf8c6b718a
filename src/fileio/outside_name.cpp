// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/outside_name.h"

#include <cstdint>

#include "fileio/nfc.h"

namespace fillora::fileio {
namespace {

// Builds file name stems from arbitrary text. SafeFileStem replaces unwanted characters,
// normalises, trims and only then cuts, because each earlier step can change the length;
// NumberedFileStem cuts again to make room for its number. Both measure in bytes and in UTF-16
// units at once, through Cut.
bool IsControl(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

// Cuts `text` (valid UTF-8) to at most `bytes` bytes and `units` UTF-16 units,
// on a character boundary.
std::string Cut(const std::string& text, std::size_t bytes, std::size_t units) {
    std::size_t pos = 0, used = 0;
    while (pos < text.size()) {
        std::uint32_t cp = 0;
        const std::size_t length = Utf8SequenceAt(text, pos, cp);
        // Code points from U+10000 up take a surrogate pair in UTF-16, hence two units.
        const std::size_t u = cp >= 0x10000 ? 2 : 1;
        // A character goes in whole or not at all: "Café" is 5 bytes, so a limit of 4 gives "Caf".
        if (pos + length > bytes || used + u > units) break;
        pos += length;
        used += u;
    }
    return text.substr(0, pos);
}

std::string TrimmedEnd(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::string SafeFileStem(std::string_view name, std::string_view extension, std::size_t maxUnits) {
    std::string clean;
    clean.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        std::uint32_t cp = 0;
        const std::size_t length = Utf8SequenceAt(name, pos, cp);
        if (length == 0) {
            clean += '_';
            ++pos;
            continue;
        }
        if (IsControl(cp) || cp == '/')
            clean += '_';
        else
            clean.append(name.substr(pos, length));
        pos += length;
    }
    // One name whether it came composed or decomposed ("Cafe" + U+0301).
    clean = ToNfc(clean);
    // Leading dots and spaces would hide the file or make "." and "..".
    const std::size_t first = clean.find_first_not_of(". ");
    // A name of dots and spaces alone leaves nothing, and the caller gets an empty stem to handle.
    if (first == std::string::npos) return {};
    clean.erase(0, first);
    clean = TrimmedEnd(std::move(clean));
    // With ".flra" 250 bytes remain. The comparison keeps the unsigned subtraction from wrapping
    // when the extension is 255 bytes or longer.
    const std::size_t room = kNameBytes > extension.size() ? kNameBytes - extension.size() : 0;
    // Trimmed again because the cut may fall right after a space inside the name.
    return TrimmedEnd(Cut(clean, room, maxUnits));
}

std::string NumberedFileStem(std::string_view stem, int n, std::string_view extension,
                             std::size_t maxUnits) {
    // The suffix is plain ASCII, so its size counts equally as bytes and as UTF-16 units.
    const std::string suffix = " (" + std::to_string(n) + ")";
    const std::size_t room = kNameBytes > extension.size() + suffix.size()
                                 ? kNameBytes - extension.size() - suffix.size()
                                 : 0;
    const std::size_t units = maxUnits > suffix.size() ? maxUnits - suffix.size() : 0;
    // Only the stem is shortened, never the number. Trimming first avoids a double space before
    // the bracket.
    return TrimmedEnd(Cut(std::string(stem), room, units)) + suffix;
}

}  // namespace fillora::fileio
