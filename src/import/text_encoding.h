// SPDX-License-Identifier: GPL-3.0-or-later
// The text encodings exports come in. Most are UTF-8; some apps (Spritmonitor
// among them) write Windows-1252, the Western European code page, which is
// read when a file is not valid UTF-8 (IsValidUtf8, platform/utf16.h).
#pragma once

#include <string>
#include <string_view>

namespace fillora {

// `bytes` read as Windows-1252, written as UTF-8. Every byte has a meaning:
// the five the code page leaves undefined (81, 8D, 8F, 90, 9D) become the C1
// controls of the same number, as web browsers read them.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace fillora
