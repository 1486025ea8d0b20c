// Memory for the few large blocks of check and list: the file's bytes and
// the tables with a record for each line, entry or key. A 64 MiB file
// fills some hundred MiB of them; in the 4 KiB pages the kernel hands out
// by default every page costs a fault on first touch, which took longer
// than the whole rest of a check of short lines. Blocks of 2 MiB and more
// are therefore aligned to 2 MiB and offered to the kernel for huge pages,
// a fault for each 2 MiB. It is only advice: where the system has no huge
// pages, everything works the same.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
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

// A file's bytes, as load_file reads them: a large block that the reads
// fill directly, without zeros written into it first.
class FileBytes {
public:
    const char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    operator std::string_view() const { return {bytes_.data(), bytes_.size()}; }

    // Room for `count` more bytes at the end, not yet set: where they begin.
    char* extend(std::size_t count) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + count);
        return bytes_.data() + at;
    }
    // Keeps the first `count` bytes (at most size()).
    void keep(std::size_t count) { bytes_.resize(count); }
    void append(std::string_view more) { std::copy(more.begin(), more.end(), extend(more.size())); }
    void clear() { bytes_.clear(); }

private:
    // Makes a byte without setting it.
    struct UnsetBytes : LargeBlockAllocator<char> {
        using value_type = char;
        template <class U>
        struct rebind {
            using other =
                std::conditional_t<std::is_same_v<U, char>, UnsetBytes, LargeBlockAllocator<U>>;
        };
        template <class U>
        void construct(U* at) noexcept {
            ::new (static_cast<void*>(at)) U;
        }
        template <class U, class... Arguments>
        void construct(U* at, Arguments&&... arguments) {
            ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
        }
    };
    std::vector<char, UnsetBytes> bytes_;
};
