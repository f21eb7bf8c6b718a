// SPDX-License-Identifier: GPL-3.0-or-later

#include "chooser/chooser_rules.h"

#include <cwctype>

namespace fillora {

namespace {

// Next code point of UTF-8 text; a stray byte counts as one code point of its own value.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    // Unsigned, because a plain char may be negative from 0x80 up and would fail the lead byte
    // comparisons.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // ASCII, a lone continuation byte or a sequence cut off by the end of the text: one byte is
    // consumed, so the caller's loop always advances.
    if (extra == 0 || i + extra >= text.size()) {
        ++i;
        return lead;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra
    // bytes. ED 95 9C gives 0xD, then 0x355, then 0xD55C.
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read afresh next
            // time.
            ++i;
            return lead;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += 1 + extra;
    return cp;
}

}  // namespace

std::optional<std::string> JoinChooserPath(std::string_view folder, std::string_view name) {
    std::string joined;
    joined.reserve(folder.size() + 1 + name.size());
    joined.append(folder).append("/").append(name);
    // The limit is in UTF-16 units, not bytes: a Hangul syllable takes three bytes but counts as
    // one.
    if (Utf16Length(joined) > kMaxPathUnits) return std::nullopt;
    return joined;
}

// "/home/user" becomes "/home" and "/home" becomes "/"; "", "/" and a name without any slash come
// back unchanged.
std::string GoUpOneFolder(std::string_view path) {
    if (path.size() <= 1) return std::string(path);
    if (path.back() == '/') {
        // "/a/b/" -> "/a/": drop the last component, keep the slash before it.
        const auto cut = path.find_last_of('/', path.size() - 2);
        return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
    }
    const auto cut = path.find_last_of('/');
    if (cut == std::string_view::npos) return std::string(path);
    std::string up(path.substr(0, cut + 1));
    // Drops the trailing slash unless it is all that remains, which is the root.
    if (up.size() > 1) up.pop_back();
    return up;
}

std::vector<std::string> FolderComboEntries(std::string_view folder) {
    std::vector<std::string> entries{"/"};
    std::size_t start = 0;
    while (start < folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string_view::npos) end = folder.size();
        // A doubled slash names no folder of its own.
        if (end > start) entries.emplace_back(folder.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::optional<std::string> FolderFromComboEntries(const std::vector<std::string>& entries,
                                                  int selection) {
    // A combo box with nothing chosen reports -1.
    if (selection < 0 || static_cast<std::size_t>(selection) >= entries.size()) return std::nullopt;
    std::string path;
    // Starts at 1 because entry 0 is the root, which is the empty path here. Selection 1 of "/",
    // "home", "user" gives "/home".
    for (int i = 1; i <= selection; ++i) path.append("/").append(entries[i]);
    return path;
}

std::string FormatSizeKb(const ChooserEntry& entry) {
    if (entry.isFolder) return {};
    std::uint64_t kb = 0;
    // Rounds down, but a file that is not empty shows at least 1 KB: 1 and 2047 bytes give 1, 2048
    // gives 2.
    if (entry.size > 1024) {
        kb = entry.size / 1024;
    } else if (entry.size >= 1) {
        kb = 1;
    }
    return std::to_string(kb) + " KB";
}

int CompareNamesNoCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Each text has its own index, as equal letters in different case may differ in byte
        // length. Case folding follows the C locale in force.
        const auto ca = std::towlower(static_cast<wint_t>(NextCodePoint(a, i)));
        const auto cb = std::towlower(static_cast<wint_t>(NextCodePoint(b, j)));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // All compared letters were equal, so the longer name comes after its own prefix.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

int CompareEntries(const ChooserEntry& a, const ChooserEntry& b, int sortCode) {
    int result = 0;
    if (a.isFolder != b.isFolder) {
        // Folders go before files whichever column is sorted.
        result = a.isFolder ? -1 : 1;
    } else {
        switch (sortCode < 0 ? -sortCode : sortCode) {
            case 1:
                result = CompareNamesNoCase(a.name, b.name);
                break;
            case 2:
                result = CompareNamesNoCase(a.typeName, b.typeName);
                break;
            case 3:
                result = a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
                break;
            case 4:
                result = a.lastWriteTime < b.lastWriteTime   ? -1
                         : a.lastWriteTime > b.lastWriteTime ? 1
                                                             : 0;
                break;
            default:
                break;
        }
    }
    // The folder rule is negated too, so a descending sort puts folders after the files.
    return sortCode < 0 ? -result : result;
}

int SortByColumn(ChooserSortState& state, int column) {
    if (column == state.column) {
        state.direction = state.direction >= 0 ? -1 : 1;
    } else {
        state.column = column;
        state.direction = 1;
    }
    // Counting columns from 1 lets the first one carry a sign as well: column 0 gives 1 or -1.
    return (column + 1) * state.direction;
}

}  // namespace fillora
