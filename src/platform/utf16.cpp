// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/utf16.h"

#include <cstdint>
#include <cstring>

namespace fillora {
namespace {

// Decodes one code point at text[pos], advancing pos; false on malformed input.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // Reads without a check, so the caller must keep pos below text.size().
    const std::uint8_t lead = byte(pos);
    std::size_t extra;
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        // min is the smallest value that needs this length. C0 80 decodes to 0, below 0x80, and is
        // refused as overlong further down.
        extra = 1, min = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, min = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, min = 0x10000, cp = lead & 0x07;
    } else {
        return false;
    }
    // size() - pos still counts the lead byte, so it has to exceed extra: a three-byte form with
    // two bytes left stops here.
    if (text.size() - pos <= extra) return false;
    for (std::size_t i = 1; i <= extra; ++i) {
        const std::uint8_t b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // pos moves only on success; a failed call leaves it on the bad lead byte.
    pos += extra + 1;
    return true;
}

}  // namespace

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: one to three bytes give one unit, and four bytes give two.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        if (!DecodeUtf8(utf8, pos, cp)) return std::nullopt;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, whose upper ten bits give D83D and lower ten DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Picks the length by range and checks nothing else, so a surrogate passed in would be encoded as
// it stands. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // The length test comes first, so a high surrogate at the very end fails without
            // reading past the text.
            if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF) {
                return std::nullopt;
            }
            // The ++i consumes the low surrogate, which the loop would otherwise meet next and
            // reject as unpaired.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return std::nullopt;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::vector<std::uint8_t> ToUtf16LeBytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    // The two extra bytes leave room to append a zero unit without reallocating.
    bytes.reserve(text.size() * 2 + 2);
    for (char16_t u : text) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

std::u16string FromUtf16LeBytes(const std::uint8_t* data, std::size_t size,
                                std::size_t* terminatorAt) {
    std::u16string text;
    if (terminatorAt) *terminatorAt = std::string::npos;
    // An odd last byte has no partner and is ignored.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t u = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (u == 0) {
            if (terminatorAt) *terminatorAt = i;
            break;
        }
        text.push_back(u);
    }
    return text;
}

bool IsValidUtf8(std::string_view utf8) {
    std::size_t pos = 0;
    char32_t cp;
    const std::size_t size = utf8.size();
    while (pos < size) {
        // Runs of ASCII, which most text is, thirty-two bytes at a time, then eight.
        while (pos + 32 <= size) {
            std::uint64_t words[4];
            // memcpy reads the words at any alignment.
            std::memcpy(words, utf8.data() + pos, sizeof words);
            // A byte outside ASCII has its top bit set, so one mask tests the whole block,
            // whatever the byte order.
            if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) break;
            pos += 32;
        }
        while (pos + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, utf8.data() + pos, sizeof word);
            if (word & 0x8080808080808080u) break;
            pos += 8;
        }
        // The fast loops may have reached the end, where DecodeUtf8 has no byte to read.
        if (pos == size) break;
        // Takes one code point, after which the outer loop tries the wide steps again; a tail
        // under eight bytes goes through here too.
        if (!DecodeUtf8(utf8, pos, cp)) return false;
    }
    return true;
}

}  // namespace fillora
