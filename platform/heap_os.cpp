// SPDX-License-Identifier: GPL-3.0-or-later
/* The heap policy over glibc's allocator. By default glibc maps blocks from 128 KB up on their
   own and unmaps them when freed, and shrinks the heap whenever 128 KB lie free at its top, so a
   document load, a parse or an array grown past that size pays a page fault for every 4 KB
   again each time (an array of 10,000 atoms cost 30 times more per atom than one of 1,000).
   Fixed thresholds keep such blocks in the heap, where a later allocation reuses them; setting
   them also ends glibc's own sliding adjustment, so the behaviour no longer depends on what
   was freed first. Memory is still given back once more than the trim threshold lies free.
   Start-up alone makes some ten thousand small kernel records, and faulting their memory in a
   page at a time was a large part of its cost: the first megabytes of the heap are reserved
   once and offered to the system's transparent huge pages, so they come in 2 MB at a time
   (where the system does not use huge pages for them, nothing changes). */
#include "platform/heap_os.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int mmap_threshold = 32 * 1024 * 1024;  /* glibc's largest; bigger blocks still map */
constexpr int trim_threshold = 64 * 1024 * 1024;
constexpr size_t huge_page = 2 * 1024 * 1024;
constexpr size_t huge_heap = 12 * 1024 * 1024;    /* start-up and a first document */

std::atomic<bool> done{false};
void *alignment_pad = nullptr;  // kept for the process's life: address space only, never touched

// A block below the map threshold comes from the heap's top and, freed, goes back to it, so the
// blocks allocated next are carved from the same addresses. Only whole 2 MB pages can be huge:
// the heap's top is first moved to the next 2 MB boundary by a block that is never used.
void reserve_huge_heap()
{
    // A heap to measure, when nothing was allocated yet (the barrier keeps the pair).
    void *probe = std::malloc(1);
    asm volatile("" : : "r"(probe) : "memory");
    std::free(probe);
    void *top = sbrk(0);
    size_t top_free = mallinfo2().keepcost;
    if (top != reinterpret_cast<void *>(-1) && top_free > 0) {
        uintptr_t start = reinterpret_cast<uintptr_t>(top) - top_free;
        size_t pad = ((start + huge_page - 1) & ~(huge_page - 1)) - start;
        if (pad > 64 * 1024) alignment_pad = std::malloc(pad - 64);
        // Taken from elsewhere than the top, it would move nothing and only sit there.
        auto at = reinterpret_cast<uintptr_t>(alignment_pad);
        if (alignment_pad && (at < start || at >= start + 64)) {
            std::free(alignment_pad);
            alignment_pad = nullptr;
        }
    }
    auto *block = static_cast<char *>(std::malloc(huge_heap));
    if (!block) return;
    uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + huge_page - 1) & ~(huge_page - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(block) + huge_heap) & ~(huge_page - 1);
    if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    std::free(block);
}

}  // namespace

void os_heap_preferhuge(void *start, size_t size) noexcept
{
    auto at = reinterpret_cast<uintptr_t>(start);
    uintptr_t begin = (at + huge_page - 1) & ~(huge_page - 1);
    uintptr_t end = (at + size) & ~(huge_page - 1);
    if (start && end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

void os_heap_keepfreed(void) noexcept
{
    if (done.exchange(true, std::memory_order_relaxed)) return;
    mallopt(M_MMAP_THRESHOLD, mmap_threshold);
    mallopt(M_TRIM_THRESHOLD, trim_threshold);
    reserve_huge_heap();
}
