// SPDX-License-Identifier: GPL-3.0-or-later
// The text encodings exports come in. Most are UTF-8; some apps (Spritmonitor
// among them) write Windows-1252, the Western European code page, which is
// read when a file is not valid UTF-8 (IsValidUtf8, platform/utf16.h); and a
// spreadsheet's "Unicode text" is UTF-16, little- or big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fillora {

class ImportProgress;

enum class TextEncoding : std::uint8_t { Utf8, Windows1252, Utf16Le, Utf16Be };

// The encoding of an export's bytes: UTF-16 by its byte-order mark (FF FE or
// FE FF) or, without one, by a first line of at least two characters whose
// every other byte is zero and whose other bytes are not (text of Latin
// letters in UTF-16, where UTF-8 and Windows-1252 exports hold no zero byte);
// else UTF-8 when the bytes are valid UTF-8, and Windows-1252 when not.
TextEncoding DetectTextEncoding(std::string_view bytes);

// `bytes` read as Windows-1252, written as UTF-8. Every byte has a meaning:
// the five the code page leaves undefined (81, 8D, 8F, 90, 9D) become the C1
// controls of the same number, as web browsers read them. With `progress` the
// text is made a piece at a time, a report after each (ImportStage::Reading,
// as the read left it), so a stop ends it at once (ImportStopped).
std::string Windows1252ToUtf8(std::string_view bytes, ImportProgress* progress = nullptr);

// Why UTF-16 bytes cannot be read as text.
enum class Utf16Fault : std::uint8_t {
    None,
    OddLength,          // the bytes end in half a code unit
    UnpairedSurrogate,  // half of a character beyond U+FFFF, without its other half
};

struct Utf16Text {
    std::string utf8;  // the text, without the byte-order mark; "" on a fault
    Utf16Fault fault = Utf16Fault::None;
    std::size_t line = 0;  // UnpairedSurrogate: the line it is on, from 1
};

// UTF-16 `bytes` (big-endian or little-endian) as UTF-8. A byte-order mark at
// the start is left out; a NUL character is kept as a zero byte. `progress`
// as for Windows1252ToUtf8.
Utf16Text Utf16BytesToUtf8(std::string_view bytes, bool bigEndian,
                           ImportProgress* progress = nullptr);

}  // namespace fillora
