// SPDX-License-Identifier: GPL-3.0-or-later
//
// Memory for the list's rows. A million-row list is tens of megabytes, and
// fetching that from the system 4 KiB at a time costs a page fault per page;
// large blocks are aligned to 2 MiB and offered to the kernel for huge pages,
// which makes a first load of a long log cost little more than a reload.
#pragma once

#include <cstddef>
#include <new>

namespace fillora {

namespace detail {
void* AllocateRowMemory(std::size_t bytes);
void FreeRowMemory(void* memory) noexcept;
}  // namespace detail

template <typename T>
struct RowAllocator {
    using value_type = T;
    RowAllocator() = default;
    template <typename U>
    RowAllocator(const RowAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(detail::AllocateRowMemory(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { detail::FreeRowMemory(p); }
    template <typename U>
    bool operator==(const RowAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace fillora
