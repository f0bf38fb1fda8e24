// SPDX-License-Identifier: GPL-3.0-or-later
/* The live-object registry: every object made by object_alloc and not yet freed. A pointer
   that is not in it is never dereferenced, so checks on outside pointers read no freed or
   foreign memory. Any thread. */
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Memory for a new object of size bytes, known to the registry from the moment its magic is set;
   null when out of memory. Small objects come from the object heap, others are kernel blocks. */
ZOL_INTERNAL void *liveobject_allocate(size_t size) ZOL_NOEXCEPT;
/* Takes an object made by liveobject_allocate out of the registry and gives its memory back. */
ZOL_INTERNAL void liveobject_release(void *x) ZOL_NOEXCEPT;

/* Entering and leaving the registry for memory the object heap does not own. */
ZOL_INTERNAL void liveobject_add(const void *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void liveobject_remove(const void *x) ZOL_NOEXCEPT;
/* Nonzero when x was made by object_alloc, is not freed and still carries the object magic. */
ZOL_INTERNAL int32_t liveobject_check(const void *x) ZOL_NOEXCEPT;
/* The same check, telling where a live object sits: 0 not live, 1 a heap slot, 2 a listed
   block. The answer lets liveobject_release_checked skip finding the memory again. */
ZOL_INTERNAL int32_t liveobject_check_where(const void *x) ZOL_NOEXCEPT;
/* liveobject_release for an object liveobject_check_where answered where for (1 or 2). */
ZOL_INTERNAL void liveobject_release_checked(void *x, int32_t where) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* Counts objects leaving the registry, from 1. A check that found x live still holds while the
   count is what it was before that check: only a free can make a live object dead. The count
   goes up after the object's magic is cleared (release), so a reader that loads it (acquire)
   and sees no change has nothing newer to see. */
ZOL_INTERNAL extern std::atomic<uint64_t> liveobject_frees;

inline uint64_t liveobject_epoch()
{
    return liveobject_frees.load(std::memory_order_acquire);
}
