// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/row_allocator.h"

#include <sys/mman.h>

#include <cstdlib>

namespace fillora::detail {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

void* AllocateRowMemory(std::size_t bytes) {
    if (bytes < kHugePage) {
        if (void* p = std::malloc(bytes ? bytes : 1)) return p;
        throw std::bad_alloc();
    }
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (!p) throw std::bad_alloc();
    // Only advice: where the kernel has no huge pages the memory works the same.
    ::madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

void FreeRowMemory(void* memory) noexcept {
    std::free(memory);
}

}  // namespace fillora::detail
