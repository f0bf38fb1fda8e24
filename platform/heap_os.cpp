// SPDX-License-Identifier: GPL-3.0-or-later
/* The heap policy over glibc's allocator. By default glibc maps blocks from 128 KB up on their
   own and unmaps them when freed, and shrinks the heap whenever 128 KB lie free at its top, so a
   document load, a parse or an array grown past that size pays a page fault for every 4 KB
   again each time (an array of 10,000 atoms cost 30 times more per atom than one of 1,000).
   Fixed thresholds keep such blocks in the heap, where a later allocation reuses them; setting
   them also ends glibc's own sliding adjustment, so the behaviour no longer depends on what
   was freed first. Memory is still given back once more than the trim threshold lies free.
   The heap's first megabytes are not offered to huge pages: a 2 MB page comes in whole, and
   start-up and a small document touch only part of each, so a process that opens nothing
   peaked near twice the memory it used; faulting the rest in a page at a time costs start-up
   about a thousand faults (some milliseconds). */
#include "platform/heap_os.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdint>

namespace {

constexpr int mmap_threshold = 32 * 1024 * 1024;  /* glibc's largest; bigger blocks still map */
constexpr int trim_threshold = 64 * 1024 * 1024;
constexpr size_t huge_page = 2 * 1024 * 1024;

std::atomic<bool> done{false};

}  // namespace

void os_heap_preferhuge(void *start, size_t size) noexcept
{
    auto at = reinterpret_cast<uintptr_t>(start);
    uintptr_t begin = (at + huge_page - 1) & ~(huge_page - 1);
    uintptr_t end = (at + size) & ~(huge_page - 1);
    if (start && end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

void os_heap_growhuge(size_t size) noexcept
{
    if (size == 0 || size >= static_cast<size_t>(mmap_threshold)) return;
    auto *end = static_cast<char *>(sbrk(0));
    auto *block = static_cast<char *>(std::malloc(size));
    if (!block) return;
    // Given back at once, the block joins the heap's free end, where later blocks are cut
    // from. Only what lies past the old end is new: pages before it may be in use.
    if (end != reinterpret_cast<char *>(-1) && block + size > end) {
        char *from = std::max(block, end);
        os_heap_preferhuge(from, static_cast<size_t>(block + size - from));
    }
    std::free(block);
}

void os_heap_giveback(void *start, size_t size) noexcept
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    auto at = reinterpret_cast<uintptr_t>(start);
    uintptr_t begin = (at + page - 1) & ~(page - 1);
    uintptr_t end = (at + size) & ~(page - 1);
    if (start && end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
}

void *os_pages_new(size_t size) noexcept
{
    if (size == 0) return nullptr;
    // Filled at once by its maker: faulted in by one call, not page by page.
    void *start = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return start == MAP_FAILED ? nullptr : start;
}

void os_pages_free(void *start, size_t size) noexcept
{
    if (start && size) munmap(start, size);
}

void os_heap_keepfreed(void) noexcept
{
    if (done.exchange(true, std::memory_order_relaxed)) return;
    mallopt(M_MMAP_THRESHOLD, mmap_threshold);
    mallopt(M_TRIM_THRESHOLD, trim_threshold);
}
