// SPDX-License-Identifier: GPL-3.0-or-later
/* Bytes in use, for the benchmarks that report memory beside time: the allocator's arenas and
   large blocks, and of the object heap the slots handed out rather than its regions. A region
   is one aligned large block of 4 MB, which the allocator maps as twice that plus a page; those
   blocks are left out, so a region reserved meanwhile does not count as use. */
#pragma once

#include <malloc.h>

#include <cstddef>

#include "kernel/object/objects/object_heap.h"

inline size_t heap_bytes()
{
    constexpr size_t region_size = 4u << 20;
    constexpr size_t region_block = 2 * region_size + 4096;
    struct mallinfo2 use = mallinfo2();
    ObjectHeapUse objects = objectheap_use();
    return use.uordblks + use.hblkhd - objects.reserved / region_size * region_block +
           objects.in_slots;
}
