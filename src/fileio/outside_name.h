// SPDX-License-Identifier: GPL-3.0-or-later
//
// A file name made from text that came from outside (a vehicle's name in an
// export): never a path, a hidden file or a name the file system refuses, and
// never anything that changes a terminal when printed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fillora::fileio {

// The longest file name in bytes (NAME_MAX on the file systems we run on).
inline constexpr std::size_t kNameBytes = 255;

// `name` as the stem of a file name ending in `extension`: control characters
// (C0, DEL, C1), '/' and bytes that are not UTF-8 become '_', the text is put
// in normalisation form C (ToNfc), leading dots and
// surrounding spaces go, and the result is cut on a character boundary so that
// stem and extension fit kNameBytes bytes and the stem `maxUnits` UTF-16 units.
// Empty when nothing is left.
std::string SafeFileStem(std::string_view name, std::string_view extension,
                         std::size_t maxUnits = kNameBytes);

// The stem with " (n)" added, cut as SafeFileStem cuts so that it still fits.
std::string NumberedFileStem(std::string_view stem, int n, std::string_view extension,
                             std::size_t maxUnits = kNameBytes);

}  // namespace fillora::fileio
