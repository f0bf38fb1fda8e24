// SPDX-License-Identifier: GPL-3.0-or-later
/* Every block the process allocates is counted: the program's malloc stands in front of the C
   library's for the runtime library too. Include it in one file of a benchmark program only;
   read the count before and after a timed loop.
   A sanitizer build owns malloc itself: blocks of the C library's allocator handed to its free
   would end the program. There the sanitizer's allocation hook counts instead, once for each
   block however it was asked for (malloc, calloc, realloc or new). */
#pragma once

#include <atomic>
#include <cstddef>

inline std::atomic<long> allocations{0};  // a counter: relaxed

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// The sanitizer runtime's own call (GCC ships no header that declares it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void *block, size_t size),
    void (*free_hook)(const volatile void *block));

namespace counting_malloc {

inline void counted(const volatile void *, size_t)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
}

inline void freed(const volatile void *) {}

// Installed as the program's statics are made, before any benchmark runs.
inline const int installed = __sanitizer_install_malloc_and_free_hooks(counted, freed);

}  // namespace counting_malloc

#else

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

#endif
