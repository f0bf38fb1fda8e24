// SPDX-License-Identifier: GPL-3.0-or-later
/* The live-object registry: every object made by object_alloc and not yet freed. A pointer
   that is not in it is never dereferenced, so checks on outside pointers read no freed or
   foreign memory. The check on its own is in liveobject_check.h, the one part of the registry
   the layers above include. Any thread. */
#pragma once

#include <atomic>
#include <cstdint>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/objects/object_heap.h"
#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Memory for a new object of size bytes, known to the registry from the moment its magic is set;
   null when out of memory. Small objects come from the object heap, others are kernel blocks. */
ZOL_INTERNAL void *liveobject_allocate(size_t size) ZOL_NOEXCEPT;
/* liveobject_allocate from an object-heap arena (objectheap_arena_new) made for that size. */
ZOL_INTERNAL void *liveobject_allocate_in(size_t size, int32_t arena) ZOL_NOEXCEPT;
/* Takes an object made by liveobject_allocate out of the registry and gives its memory back. */
ZOL_INTERNAL void liveobject_release(void *x) ZOL_NOEXCEPT;

/* Entering and leaving the registry for memory the object heap does not own. */
ZOL_INTERNAL void liveobject_add(const void *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void liveobject_remove(const void *x) ZOL_NOEXCEPT;
/* liveobject_release for an object only its container ever held, freed inside that
   container's own free: no other thread can know it, so its slot is turned without a locked
   exchange, and the container's release (which follows) counts the frees for it. where is
   as liveobject_check_where answered (1 or 2). */
ZOL_INTERNAL void liveobject_release_unseen(void *x, int32_t where) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* The live-object epoch: the delivery edition (delivery_edition_internal.h), which moves with
   every object leaving the registry and with each change a kept delivery target must see; one
   count, so a free costs one atomic add and a kept target is checked with one load. A check that
   found x live still holds while the epoch is what it was before that check: only a free can
   make a live object dead, and other moves only cost a check again. It goes up after the
   object's magic is cleared (release), so a reader that loads it (acquire) and sees no change
   has nothing newer to see. Programs outside the library reach it through calls, as the count
   is private to the library. */
ZOL_EXTERN_C_BEGIN
ZOL_INTERNAL uint64_t liveobject_epoch_read(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void liveobject_count_free_outside(void) ZOL_NOEXCEPT;
ZOL_EXTERN_C_END

#ifdef ZOL_BUILDING_API
// The count delivery_edition_internal.h declares, named here as this header is seen by the
// layers above, which do not see that one.
extern __attribute__((visibility("hidden"))) std::atomic<uint64_t> delivery_edition_count;

inline uint64_t liveobject_epoch()
{
    return delivery_edition_count.load(std::memory_order_acquire);
}

/* Counts one object gone, after its magic is cleared. */
inline void liveobject_count_free()
{
    delivery_edition_count.fetch_add(1, std::memory_order_release);
}
#else
inline uint64_t liveobject_epoch()
{
    return liveobject_epoch_read();
}

inline void liveobject_count_free()
{
    liveobject_count_free_outside();
}
#endif

/* liveobject_check telling where a live object sits: where is 0 not live, 1 a heap slot, 2 a
   listed block; state is the heap slot's state byte (null for other memory). It lets
   liveobject_release_checked give the memory back without finding it again. */
struct LiveObjectPlace {
    const uint8_t *state;
    int32_t where;
};

/* liveobject_check_place for an x this thread does not remember: the full look-up. */
ZOL_INTERNAL LiveObjectPlace liveobject_check_place_unknown(const void *x) noexcept;

// Inline: every object freed asks it, and the answer is mostly not remembered.
inline LiveObjectPlace liveobject_check_place(const void *x) noexcept
{
    if (!x) return {nullptr, 0};
    const LiveObjectKnown &known = liveobject_known_slot(x);
    if (known.object != x) return liveobject_check_place_unknown(x);
    return {known.state, objectheap_still_live(known.state, x, ZOL_OBJECT_MAGIC) ? 1 : 0};
}

inline int32_t liveobject_check_where(const void *x) noexcept
{
    return liveobject_check_place(x).where;
}

/* liveobject_release for an object liveobject_check_place found live (where 1 or 2). */
inline void liveobject_release_checked(void *x, LiveObjectPlace place) noexcept
{
    if (place.where != 1) {
        liveobject_release(x);
        return;
    }
    // A slot given back meanwhile by another thread is not counted twice.
    if (objectheap_free_at(x, place.state)) liveobject_count_free();
}
