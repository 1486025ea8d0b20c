// Memory for the analysis's large tables in huge pages, where the system
// offers them: millions of entries and the slots of their keys fill hundreds
// of MiB, which in huge pages cost a fault for each 2 MiB instead of each
// 4 KiB, and look-ups that land anywhere in a table miss the processor's
// table of page addresses far less. It is only advice: without huge pages
// everything works the same.
#pragma once

#include <cstddef>

// At least `size` bytes, aligned to a huge page when there are that many;
// throws std::bad_alloc when there is no memory. Freed by release_huge.
void* allocate_huge(std::size_t size);
void release_huge(void* at);

// Advises huge pages for the whole huge pages inside storage of one's own.
void advise_huge_pages(void* storage, std::size_t size);
