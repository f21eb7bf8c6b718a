// SPDX-License-Identifier: GPL-3.0-or-later
// For tests that run out of memory on purpose under an address-space limit
// (RLIMIT_AS): a log far bigger than memory that takes no room on the disk,
// and whether such a limit can be had in this build at all.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FILLORA_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FILLORA_TEST_ASAN 1
#endif

namespace fillora::test {

// AddressSanitizer maps terabytes of shadow memory, which no address-space
// limit leaves room for.
#ifdef FILLORA_TEST_ASAN
inline constexpr bool kAddressSpaceLimitWorks = false;
#else
inline constexpr bool kAddressSpaceLimitWorks = true;
#endif

// A log of `records` records of zeros as a sparse file: true when made.
inline bool WriteSparseLog(const std::string& path, std::int64_t records) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool sized = ::ftruncate(fd, static_cast<off_t>(24 + 24 * records)) == 0;
    return ::close(fd) == 0 && sized;
}

}  // namespace fillora::test
