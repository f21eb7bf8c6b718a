// SPDX-License-Identifier: GPL-3.0-or-later
//
// Splitting a log path into folder, name and extension, and the path length
// rule every log operation shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fillora {

// The native path separator; every path rule of the program is written with it.
inline constexpr char kPathSeparator = '/';
// Paths hold at most this many UTF-16 code units (the handheld's 260-unit buffers
// less the terminator), so a path the screen can show is a path the store takes.
inline constexpr std::size_t kMaxPathUnits = 259;

// The length of UTF-8 text in UTF-16 code units; a byte that is not valid UTF-8
// counts as one unit, as it would after conversion with a replacement character.
std::size_t Utf16Length(std::string_view utf8);

// Splits `path` into its folder (with trailing separator), name and extension
// (from the last point of the last component, point included). Refuses a path
// longer than kMaxPathUnits and then writes nothing. An output is written only
// when the path has that part: no point in the last component leaves `extension`
// alone, and without any separator `name` is left alone and `folder` receives the
// whole path less its extension. Null outputs are not wanted.
bool SplitPath(std::string_view path, std::string* folder, std::string* name,
               std::string* extension);

}  // namespace fillora
