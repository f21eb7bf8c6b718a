// SPDX-License-Identifier: GPL-3.0-or-later

#include "fileio/paths.h"

#include <algorithm>

namespace fillora::fileio {

namespace {

// Splits paths as plain text at the last "/". The extension and stem functions first narrow the
// path to its last component, so a dot in a folder name is never taken for an extension.
constexpr char kSeparator = '/';

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view NameOf(std::string_view path) {
    const auto sep = path.rfind(kSeparator);
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

}  // namespace

PathParts SplitFolderAndName(std::string_view path) {
    const auto sep = path.rfind(kSeparator);
    if (sep == std::string_view::npos) return {".", std::string(path)};
    // Steps back over repeated separators: in "a//b" sep is 2 and end is 0, giving "a". When only
    // separators precede the name, as in "/b", end is npos and the folder is the root.
    const auto end = path.find_last_not_of(kSeparator, sep);
    PathParts parts;
    parts.folder = end == std::string_view::npos ? std::string(1, kSeparator)
                                                 : std::string(path.substr(0, end + 1));
    parts.name = std::string(path.substr(sep + 1));
    return parts;
}

std::string FolderOf(std::string_view path) {
    return SplitFolderAndName(path).folder;
}

// The result is a view into path and is valid only as long as that text is.
std::string_view ExtensionOf(std::string_view path) {
    const std::string_view name = NameOf(path);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string StemOf(std::string_view path) {
    const std::string_view name = NameOf(path);
    return std::string(name.substr(0, name.size() - ExtensionOf(name).size()));
}

bool HasExtension(std::string_view path, std::string_view extension) {
    const std::string_view own = ExtensionOf(path);
    // The four-iterator form also compares lengths, so ".flr" does not match ".flra".
    return std::equal(own.begin(), own.end(), extension.begin(), extension.end(),
                      [](char a, char b) { return Lower(a) == Lower(b); });
}

}  // namespace fillora::fileio
