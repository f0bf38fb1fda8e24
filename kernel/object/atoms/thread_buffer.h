// SPDX-License-Identifier: GPL-3.0-or-later
/* Per-thread scratch buffers, made on a thread's first use. A thread-local array sits in the
   static block that the C library clears for every thread it starts: the text readers' 32 KB
   buffers made each new thread clear a quarter of a megabyte, used or not. Each caller names
   its buffer with a tag type of its own, so readers that nest never share one. */
#pragma once

#include <cstddef>
#include <memory>
#include <new>

/* The calling thread's buffer of size bytes for Tag, or null when memory is short (asked
   again next time). Freed when the thread ends. */
template <class Tag, size_t size>
char *thread_buffer() noexcept
{
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer) buffer.reset(new (std::nothrow) char[size]);
    return buffer.get();
}
