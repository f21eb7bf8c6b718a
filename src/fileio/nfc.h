// SPDX-License-Identifier: GPL-3.0-or-later
//
// Unicode normalisation form C for names made from outside text, so that a
// name typed or stored decomposed ("Cafe" + U+0301) and composed ("Café")
// becomes the same bytes. Standard C++ with its own generated tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fillora::fileio {

// `utf8` in normalisation form C. Bytes that are not UTF-8 are kept as they
// are and never compose with what is around them.
std::string ToNfc(std::string_view utf8);

// The length of the UTF-8 sequence at `text[pos]`, 0 when it is not one
// (a bad lead or continuation byte, a cut, overlong form, surrogate or a code
// point past U+10FFFF); the code point in `cp`.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t pos, std::uint32_t& cp);

}  // namespace fillora::fileio
