// Memory for the few large blocks of check and list: the file's bytes and
// the tables with a record for each line, entry or key. A 64 MiB file
// fills some hundred MiB of them; in the 4 KiB pages the kernel hands out
// by default every page costs a fault on first touch, which took longer
// than the whole rest of a check of short lines. Blocks of 2 MiB and more
// are therefore aligned to 2 MiB and offered to the kernel for huge pages,
// a fault for each 2 MiB. It is only advice: where the system has no huge
// pages, everything works the same.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <vector>

// At least `size` bytes (throws std::bad_alloc when there is no memory),
// freed by release_large_block.
void* allocate_large_block(std::size_t size);
void release_large_block(void* block) noexcept;

template <class T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocate_large_block(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t) noexcept { release_large_block(block); }
    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

// A file's bytes, as load_file reads them.
using FileBytes = std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>>;
