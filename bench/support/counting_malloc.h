// SPDX-License-Identifier: GPL-3.0-or-later
/* Every block the process allocates is counted: the program's malloc stands in front of the C
   library's for the runtime library too. Include it in one file of a benchmark program only;
   read the count before and after a timed loop. */
#pragma once

#include <atomic>
#include <cstddef>

inline std::atomic<long> allocations{0};  // a counter: relaxed

extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *block, size_t size);

extern "C" void *malloc(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *block, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
