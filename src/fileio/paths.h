// SPDX-License-Identifier: GPL-3.0-or-later
//
// Taking a path apart, in one place: its folder, its name, its stem and its
// extension, with "/" as the separator. Pure text: nothing here looks at the
// file system. (The length rule of a log path is the store's: split_path.h.)
#pragma once

#include <string>
#include <string_view>

namespace fillora::fileio {

struct PathParts {
    std::string folder;  // "." when the path has no separator, "/" for a file in the root
    std::string name;    // the last component ("" for a path ending in a separator)
};

// Splits `path` at its last separator; separators before it are not part of
// the folder ("a//b" is "a" and "b").
PathParts SplitFolderAndName(std::string_view path);

// The folder part of `path`, as SplitFolderAndName gives it.
std::string FolderOf(std::string_view path);

// The extension of the last component, from its last point on, the point
// included ("Car.flra" -> ".flra", ".flra" -> ".flra"); "" when it has none.
std::string_view ExtensionOf(std::string_view path);

// The last component without its extension ("/a/Car.flra" -> "Car").
std::string StemOf(std::string_view path);

// Whether the extension of `path` is `extension` (point included), ASCII
// letters compared without regard to case.
bool HasExtension(std::string_view path, std::string_view extension);

}  // namespace fillora::fileio
