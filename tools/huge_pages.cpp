#include "tools/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;

}  // namespace

void* allocate_huge(std::size_t size) {
    const std::size_t alignment = size >= HUGE_PAGE ? HUGE_PAGE : alignof(std::max_align_t);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* const at = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
    if (at == nullptr) throw std::bad_alloc();
    if (alignment == HUGE_PAGE) advise_huge_pages(at, rounded);
    return at;
}

void release_huge(void* at) { std::free(at); }

void advise_huge_pages(void* storage, std::size_t size) {
#ifdef MADV_HUGEPAGE
    const auto begin =
        (reinterpret_cast<std::uintptr_t>(storage) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(storage) + size) & ~(HUGE_PAGE - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)storage;
    (void)size;
#endif
}
