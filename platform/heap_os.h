// SPDX-License-Identifier: GPL-3.0-or-later
/* The process heap's policy: what the C library's allocator gives back to the system and when.
   The kernel's allocators sit on that heap, so this decides whether memory freed by one load
   or one growing array has to be faulted in again by the next. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Start-up, before anything is allocated in bulk: freed blocks stay in the heap for reuse
   instead of going back to the system at once. Later calls do nothing more. */
ZOL_INTERNAL void os_heap_keepfreed(void) ZOL_NOEXCEPT;

/* Offers [start, start + size) to the system's transparent huge pages, so memory the caller
   fills front to back comes in 2 MB at a time rather than one fault per 4 KB page. Only whole
   2 MB pages inside the range count; where the system gives none, nothing changes. */
ZOL_INTERNAL void os_heap_preferhuge(void *start, size_t size) ZOL_NOEXCEPT;

/* Grows the C heap by size bytes for what a large load is about to add, and offers the new
   memory to huge pages: what the heap hands out from there comes in 2 MB at a time rather than
   one fault per 4 KB page. Nothing is written to it, so what stays unused costs no memory.
   Only the calling thread's heap, and only where its end grows. */
ZOL_INTERNAL void os_heap_growhuge(size_t size) ZOL_NOEXCEPT;

/* Gives the whole pages inside [start, start + size) back to the system while the caller keeps
   the block: they cost no memory until written again, and read as zeros meanwhile. For a block
   kept only so that late readers find it mapped. The bytes outside those pages stay as they
   were. */
ZOL_INTERNAL void os_heap_giveback(void *start, size_t size) ZOL_NOEXCEPT;

/* Zeroed memory of its own, apart from the heap, for a large block that is filled and freed
   soon after (a document's text): freed, every page goes back to the system at once, where a
   heap block that size stays resident under whatever the heap hands out next. Null when no
   memory is left. Free it with os_pages_free and the same size. */
ZOL_INTERNAL void *os_pages_new(size_t size) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_pages_free(void *start, size_t size) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
