#include "tools/large_blocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
constexpr std::size_t PAGE = 4096;

}  // namespace

void* allocate_large_block(std::size_t size) {
    if (size < HUGE_PAGE) {
        void* const block = std::malloc(size == 0 ? 1 : size);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    // Aligned to a huge page, so that each whole 2 MiB of it may be one;
    // the rest stays in small pages, so no more is touched than is used.
    if (size > SIZE_MAX - PAGE) throw std::bad_alloc();
    const std::size_t rounded = (size + PAGE - 1) / PAGE * PAGE;
    // posix_memalign, as aligned_alloc asks for a multiple of the alignment.
    void* block = nullptr;
    if (::posix_memalign(&block, HUGE_PAGE, rounded) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(block, size / HUGE_PAGE * HUGE_PAGE, MADV_HUGEPAGE);
#endif
    return block;
}

void release_large_block(void* block) noexcept { std::free(block); }
