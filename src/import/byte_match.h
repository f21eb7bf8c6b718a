// SPDX-License-Identifier: GPL-3.0-or-later
// Sixteen bytes of a text looked at in one step for up to three bytes that
// matter to a reader (line ends, quotes, delimiters): with the processor's
// vector compares where the compiler has them (SSE2 on every x86-64), else
// eight bytes at a time in ordinary registers. Internal to src/import.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fillora::import_detail {

// `count` (at most eight) bytes as a number whose lowest byte is the first,
// the rest zero.
inline std::uint64_t LittleWord(const char* data, std::size_t count) {
    std::uint64_t word = 0;
    if (std::endian::native == std::endian::little && count == 8) {
        std::memcpy(&word, data, sizeof word);
        return word;
    }
    for (std::size_t i = 0; i < count; ++i)
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return word;
}

// The top bit of each byte of `word` that is `c`, and no other bit.
inline std::uint64_t BytesEqual(std::uint64_t word, unsigned char c) {
    constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Fu, kHighBits = 0x8080808080808080u;
    const std::uint64_t x = word ^ (0x0101010101010101u * c);
    return ~(((x & kLowBits) + kLowBits) | x) & kHighBits;
}

// Bit k set where byte k of data[0, 16) is a, b or c; in ordinary registers.
inline std::uint32_t Match16Portable(const char* data, char a, char b, char c) {
    std::uint32_t mask = 0;
    for (int half = 0; half < 2; ++half) {
        const std::uint64_t word = LittleWord(data + 8 * half, 8);
        const std::uint64_t hits = BytesEqual(word, static_cast<unsigned char>(a)) |
                                   BytesEqual(word, static_cast<unsigned char>(b)) |
                                   BytesEqual(word, static_cast<unsigned char>(c));
        // Each byte's top bit gathered into the top byte, the first byte lowest.
        mask |= static_cast<std::uint32_t>(((hits >> 7) * 0x0102040810204080u) >> 56) << (8 * half);
    }
    return mask;
}

// The same, with the vector compares where there are.
inline std::uint32_t Match16(const char* data, char a, char b, char c) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(a)), _mm_cmpeq_epi8(v, _mm_set1_epi8(b))),
        _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
#else
    return Match16Portable(data, a, b, c);
#endif
}

// How many bytes of data[0, n) are `c`.
inline std::size_t CountByte(const char* data, std::size_t n, char c) {
    std::size_t count = 0, i = 0;
#if defined(__SSE2__)
    // Sixteen byte counters, each added to at most 255 times before they are
    // summed into `count`.
    const __m128i wanted = _mm_set1_epi8(c);
    while (i + 16 <= n) {
        __m128i counters = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16)
            counters = _mm_sub_epi8(
                counters, _mm_cmpeq_epi8(
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), wanted));
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#else
    for (; i + 8 <= n; i += 8) {
        // A one in each byte that is `c`, summed by the multiply into the top byte.
        const std::uint64_t ones =
            BytesEqual(LittleWord(data + i, 8), static_cast<unsigned char>(c)) >> 7;
        count += static_cast<std::size_t>((ones * 0x0101010101010101u) >> 56);
    }
#endif
    for (; i < n; ++i) count += data[i] == c ? 1 : 0;
    return count;
}

}  // namespace fillora::import_detail
