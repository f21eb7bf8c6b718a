// SPDX-License-Identifier: GPL-3.0-or-later
//
// Conversion between the core's UTF-8 text and the UTF-16 of the stored
// formats (registry strings, path limits counted in UTF-16 code units).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fillora {

// The UTF-16 form of well-formed UTF-8; nothing for malformed input (overlong
// forms, encoded surrogates, truncated sequences, values above U+10FFFF).
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// The UTF-8 form of well-formed UTF-16; nothing when a surrogate is unpaired.
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16);

// Appends the UTF-8 form of the code point `cp` (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, char32_t cp);

// The little-endian bytes of UTF-16 text, as stored strings hold it (no terminator added).
std::vector<std::uint8_t> ToUtf16LeBytes(std::u16string_view text);

// The UTF-16 text of little-endian bytes up to the first zero unit;
// *terminatorAt (may be null) is that unit's byte offset, or npos when there is none.
std::u16string FromUtf16LeBytes(const std::uint8_t* data, std::size_t size,
                                std::size_t* terminatorAt);

// Whether the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view utf8);

}  // namespace fillora
