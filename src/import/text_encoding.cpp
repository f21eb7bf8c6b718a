// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/text_encoding.h"

#include <array>
#include <cstdint>

#include "import/import_progress.h"
#include "platform/utf16.h"

namespace fillora {
namespace {

// Windows-1252's 0x80-0x9F; 0xA0-0xFF are Latin-1's, U+00A0-U+00FF.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// How much of the input a decode takes between two reports: a millisecond or two.
constexpr std::size_t kDecodePiece = std::size_t{1} << 20;

// A report between two pieces: where the read left the work, so the bar stays
// where it is, and a stop is seen at once.
void ReportPiece(ImportProgress* progress, std::size_t size) {
    if (progress != nullptr) progress->Report(ImportStage::Reading, size, size);
}

std::uint8_t Byte(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

// Whether the first line (or the first 256 code units) is Latin-1 text in
// UTF-16 of that byte order: each unit one zero byte and one that is not.
bool FirstLineLooksUtf16(std::string_view bytes, bool bigEndian) {
    constexpr std::size_t kLookedAt = 256;
    std::size_t units = 0;
    for (std::size_t i = 0; i + 1 < bytes.size() && units < kLookedAt; i += 2, ++units) {
        const std::uint8_t high = Byte(bytes, bigEndian ? i : i + 1);
        const std::uint8_t low = Byte(bytes, bigEndian ? i + 1 : i);
        if (high != 0 || low == 0) return false;
        if (low == '\n') break;
    }
    return units >= 2;
}

}  // namespace

TextEncoding DetectTextEncoding(std::string_view bytes) {
    if (bytes.size() >= 2 && Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xFE)
        return TextEncoding::Utf16Le;
    if (bytes.size() >= 2 && Byte(bytes, 0) == 0xFE && Byte(bytes, 1) == 0xFF)
        return TextEncoding::Utf16Be;
    // Without a mark: ASCII in UTF-16 has a zero byte in every unit, which no
    // UTF-8 or Windows-1252 header line has.
    if (bytes.size() >= 4 && (Byte(bytes, 0) == 0 || Byte(bytes, 1) == 0)) {
        if (FirstLineLooksUtf16(bytes, false)) return TextEncoding::Utf16Le;
        if (FirstLineLooksUtf16(bytes, true)) return TextEncoding::Utf16Be;
    }
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

std::string Windows1252ToUtf8(std::string_view bytes, ImportProgress* progress) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    // Each byte is a character of its own, so the pieces may end anywhere.
    for (std::size_t from = 0; from < bytes.size(); from += kDecodePiece) {
        ReportPiece(progress, bytes.size());
        for (const char ch : bytes.substr(from, kDecodePiece)) {
            const auto b = static_cast<unsigned char>(ch);
            if (b < 0x80)
                out += ch;
            else if (b < 0xA0)
                AppendUtf8(out, kHighControls[b - 0x80]);
            else
                AppendUtf8(out, b);
        }
    }
    return out;
}

Utf16Text Utf16BytesToUtf8(std::string_view bytes, bool bigEndian, ImportProgress* progress) {
    Utf16Text result;
    if (bytes.size() % 2 != 0) {
        result.fault = Utf16Fault::OddLength;
        return result;
    }
    const std::size_t count = bytes.size() / 2;
    const auto unit = [&](std::size_t i) -> char32_t {
        const std::uint8_t a = Byte(bytes, 2 * i), b = Byte(bytes, 2 * i + 1);
        return bigEndian ? (char32_t{a} << 8) | b : (char32_t{b} << 8) | a;
    };
    std::string& out = result.utf8;
    // Mostly ASCII: about half the bytes.
    out.reserve(count + count / 8);
    std::size_t line = 1;
    // A report before each piece of units; a surrogate pair may span two.
    std::size_t nextReport = 0;
    for (std::size_t i = count > 0 && unit(0) == 0xFEFF ? 1 : 0; i < count; ++i) {
        if (i >= nextReport) {
            ReportPiece(progress, bytes.size());
            nextReport = i + kDecodePiece / 2;
        }
        char32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            const char32_t next = i + 1 < count ? unit(i + 1) : 0;
            if (cp > 0xDBFF || next < 0xDC00 || next > 0xDFFF) {
                result = Utf16Text{};
                result.fault = Utf16Fault::UnpairedSurrogate;
                result.line = line;
                return result;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
            ++i;
        }
        if (cp == '\n') ++line;
        AppendUtf8(out, cp);
    }
    return result;
}

}  // namespace fillora
