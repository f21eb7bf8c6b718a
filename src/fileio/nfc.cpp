// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/nfc.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace fillora::fileio {
namespace {

// Converts UTF-8 text to normalisation form C. ASCII text goes straight back; anything else is
// decoded to 32-bit values, fully decomposed, has its runs of combining marks sorted by class, is
// composed again in place, and is encoded back. The table lookups are binary searches, so the
// included tables must stay sorted by the keys searched. A byte that is not UTF-8 travels through
// the same vector marked with kRawByte, which keeps it out of composition and lets it come out
// unchanged.
struct Decomposition {
    std::uint32_t cp;  // bit 31: the pair composes back to cp
    std::uint32_t first;
    std::uint32_t second;  // 0 for a one-character decomposition
};

struct CombiningClassRun {
    std::uint32_t first;
    std::uint32_t last;
    std::uint8_t ccc;
};

#include "fileio/nfc_table.inc"

// Both flags lie above U+10FFFF, the highest code point, so neither can be mistaken for part of a
// character.
constexpr std::uint32_t kComposes = 0x80000000u;
constexpr std::uint32_t kRawByte = 0x40000000u;  // a byte that is not UTF-8

constexpr std::uint32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr std::uint32_t kLCount = 19, kVCount = 21, kTCount = 28;
// 21 * 28 = 588 syllables for each leading consonant, and 19 * 588 = 11172 in all. Hangul is
// computed from these numbers instead of being looked up.
constexpr std::uint32_t kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

std::uint32_t CodePoint(const Decomposition& d) {
    return d.cp & ~kComposes;
}

const Decomposition* FindDecomposition(std::uint32_t cp) {
    const auto* end = std::end(kDecompositions);
    const auto* it = std::lower_bound(
        std::begin(kDecompositions), end, cp,
        [](const Decomposition& d, std::uint32_t value) { return CodePoint(d) < value; });
    // lower_bound gives the first entry not below cp, which may be a different character, hence
    // the equality check.
    return it != end && CodePoint(*it) == cp ? it : nullptr;
}

std::uint8_t CombiningClass(std::uint32_t cp) {
    if (cp < 0x300 || (cp & kRawByte) != 0) return 0;
    const auto* end = std::end(kCombiningClasses);
    // Finds the first run ending at or after cp. When cp falls in a gap between runs, that run
    // starts after cp and the class is 0.
    const auto* it = std::lower_bound(
        std::begin(kCombiningClasses), end, cp,
        [](const CombiningClassRun& r, std::uint32_t value) { return r.last < value; });
    return it != end && it->first <= cp ? it->ccc : 0;
}

// The composite of `a` and `b`, 0 when they do not compose.
std::uint32_t Compose(std::uint32_t a, std::uint32_t b) {
    if (a >= kLBase && a < kLBase + kLCount && b >= kVBase && b < kVBase + kVCount)
        return kSBase + ((a - kLBase) * kVCount + (b - kVBase)) * kTCount;
    // Adds a trailing consonant only to a syllable that has none yet (offset a multiple of 28).
    // kTBase itself stands for "no trailing consonant", so b must be above it.
    if (a >= kSBase && a < kSBase + kSCount && (a - kSBase) % kTCount == 0 && b > kTBase &&
        b < kTBase + kTCount)
        return a + (b - kTBase);
    const auto* end = std::end(kCompositions);
    // kCompositions holds indexes into kDecompositions, ordered by the pair (first, second). The
    // kComposes bit is not tested here: being listed in kCompositions is what makes a pair
    // compose.
    const auto* it = std::lower_bound(
        std::begin(kCompositions), end, std::pair{a, b},
        [](std::uint16_t i, const std::pair<std::uint32_t, std::uint32_t>& v) {
            const Decomposition& d = kDecompositions[i];
            return d.first < v.first || (d.first == v.first && d.second < v.second);
        });
    if (it == end) return 0;
    const Decomposition& d = kDecompositions[*it];
    return d.first == a && d.second == b ? CodePoint(d) : 0;
}

// Appends the full decomposition of cp to out. A table entry goes only one step, so both halves
// are decomposed again: U+1EA4 gives U+00C2 and U+0301, and U+00C2 in turn gives "A" and U+0302.
void Decompose(std::uint32_t cp, std::vector<std::uint32_t>& out) {
    if (cp >= kSBase && cp < kSBase + kSCount) {
        // U+D55C has s = 10588: 10588 / 588 = 18 gives U+1112, the rest 4 gives vowel 0 (U+1161)
        // and trailing consonant 4 (U+11AB).
        const std::uint32_t s = cp - kSBase;
        out.push_back(kLBase + s / kNCount);
        out.push_back(kVBase + (s % kNCount) / kTCount);
        if (s % kTCount != 0) out.push_back(kTBase + s % kTCount);
        return;
    }
    const Decomposition* d = cp >= 0xC0 ? FindDecomposition(cp) : nullptr;
    if (d == nullptr) {
        out.push_back(cp);
        return;
    }
    Decompose(d->first, out);
    if (d->second != 0) Decompose(d->second, out);
}

void Append(std::string& out, std::uint32_t cp) {
    // Must come first: a marked byte is numerically above 0x10000 and would otherwise be encoded
    // as four bytes.
    if ((cp & kRawByte) != 0) {
        out += static_cast<char>(cp & 0xFF);
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// Reads text[pos] unchecked, so pos must be below text.size(). When 0 is returned, cp may be
// untouched or half built and must not be used.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t pos, std::uint32_t& cp) {
    const auto b = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    // Leads C0 and C1 could only start overlong forms, and F5 and up only code points past
    // U+10FFFF, so the ranges leave them out.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 has the right shape but decodes to 0,
    // which is below 0x800 and therefore overlong.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

std::string ToNfc(std::string_view utf8) {
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);

    // Full canonical decomposition.
    std::vector<std::uint32_t> cps;
    cps.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::uint32_t cp = 0;
        const std::size_t length = Utf8SequenceAt(utf8, pos, cp);
        if (length == 0) {
            // Only one byte is consumed, so the next one gets its own chance to start a sequence:
            // C3 41 becomes a raw C3 followed by "A".
            cps.push_back(kRawByte | static_cast<unsigned char>(utf8[pos]));
            ++pos;
            continue;
        }
        Decompose(cp, cps);
        pos += length;
    }

    // Canonical order: each run of marks sorted by class, stably.
    for (std::size_t i = 0; i < cps.size();) {
        if (CombiningClass(cps[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < cps.size() && CombiningClass(cps[j]) != 0) ++j;
        // The sort must be stable because the order of marks of the same class carries meaning and
        // has to survive.
        std::stable_sort(
            cps.begin() + static_cast<std::ptrdiff_t>(i),
            cps.begin() + static_cast<std::ptrdiff_t>(j),
            [](std::uint32_t a, std::uint32_t b) { return CombiningClass(a) < CombiningClass(b); });
        i = j;
    }

    // Canonical composition: a mark joins the last starter unless a mark of
    // the same or a higher class, or a starter, stands between them.
    std::size_t kept = 0;
    std::size_t starter = 0;
    bool haveStarter = false;
    int lastClass = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const std::uint32_t cp = cps[i];
        const int ccc = CombiningClass(cp);
        // lastClass is the class of the last value kept, so 0 here means nothing stands between
        // the starter and cp. That also lets two starters compose, as Hangul consonant and vowel
        // do.
        if (haveStarter && (lastClass < ccc || lastClass == 0) && (cp & kRawByte) == 0 &&
            (cps[starter] & kRawByte) == 0) {
            const std::uint32_t composite = Compose(cps[starter], cp);
            if (composite != 0) {
                cps[starter] = composite;
                // The joined mark is dropped and lastClass stays as it was, so a later mark can
                // still join: in "e" U+0323 U+0301 the starter becomes U+1EB9, and U+0301 is then
                // tried against that.
                continue;
            }
        }
        if (ccc == 0) {
            starter = kept;
            haveStarter = true;
        }
        lastClass = ccc;
        cps[kept++] = cp;
    }
    cps.resize(kept);

    std::string out;
    out.reserve(utf8.size());
    for (const std::uint32_t cp : cps) Append(out, cp);
    return out;
}

}  // namespace fillora::fileio
