// SPDX-License-Identifier: GPL-3.0-or-later
/* The live-object registry. Objects in the object heap are known by their slot; any other
   object memory is listed in a pointer set. Those pointers are spread over 64 shards, each an open-addressing hash set
   under its own mutex, so threads making and freeing objects rarely meet on a lock and adding an
   object allocates nothing but the occasional table growth. A pointer is read only after its
   shard says it is live, and the shard's lock is held while the magic is read so the object
   cannot be freed in between. */
#include "kernel/object/objects/liveobject.h"

#include <mutex>

#include "kernel/object/objects/object_heap.h"
#include "kernel/object/objects/pointer_set.h"
#include "kernel/object/objects/pointer_shards.h"
#include "zol_sysmem.h"

namespace {

struct Shard {
    std::mutex lock;
    PointerSet objects;
};

Shard &shard_for(const void *x)
{
    return pointer_shard<Shard>(x);
}

}  // namespace

uint64_t liveobject_epoch_read() noexcept
{
    return liveobject_epoch();
}

void liveobject_count_free_outside() noexcept
{
    liveobject_count_free();
}

void liveobject_release(void *x) noexcept
{
    if (!x) return;
    if (objectheap_free(x)) {
        liveobject_count_free();
        return;
    }
    liveobject_remove(x);
    sysmem_freeptr(x);
}

void liveobject_release_unseen(void *x, int32_t where) noexcept
{
    if (where != 1) {
        liveobject_release(x);
        return;
    }
    // The free of the container that owned it counts for it, after this returns.
    objectheap_free_unseen(x);
}

void liveobject_add(const void *x) noexcept
{
    if (!x) return;
    Shard &shard = shard_for(x);
    try {
        std::scoped_lock guard(shard.lock);
        shard.objects.insert(x);
    } catch (...) {
        // Out of memory: the object stays unknown and is treated as not live.
    }
}

void liveobject_remove(const void *x) noexcept
{
    if (!x) return;
    Shard &shard = shard_for(x);
    {
        std::scoped_lock guard(shard.lock);
        shard.objects.erase(x);
    }
    liveobject_count_free();
}

namespace {

// Kept out of line: the check of a heap object, by far the most common, then saves and
// restores no registers for the lock taken here.
[[gnu::noinline]] int32_t listed_check(const void *x)
{
    Shard &shard = shard_for(x);
    std::scoped_lock guard(shard.lock);
    if (!shard.objects.contains(x)) return 0;
    return static_cast<const t_object *>(x)->o_magic == ZOL_OBJECT_MAGIC ? 1 : 0;
}

// Answers as liveobject_check_place, and remembers x when it starts a heap slot.
LiveObjectPlace check_and_remember(const void *x)
{
    const ObjectHeapSlotCheck heap = objectheap_check_slot(x, ZOL_OBJECT_MAGIC);
    if (heap.answer < 0) return {nullptr, listed_check(x) ? 2 : 0};
    if (heap.state) liveobject_known_slot(x) = {x, heap.state};
    return {heap.state, heap.answer};
}

}  // namespace

__attribute__((tls_model("initial-exec"))) thread_local constinit LiveObjectKnown
    liveobject_known[liveobject_known_count] = {};

namespace {

// A new object is checked soon and often: it is known from the start, its magic still unset.
void *known_from_start(void *slot, const uint8_t *state)
{
    liveobject_known_slot(slot) = {slot, state};
    return slot;
}

}  // namespace

void *liveobject_allocate(size_t size) noexcept
{
    if (objectheap_enabled()) {
        const uint8_t *state = nullptr;
        if (void *slot = objectheap_alloc_slot(size, &state)) return known_from_start(slot, state);
    }
    void *block = sysmem_newptr(static_cast<t_ptr_size>(size));
    liveobject_add(block);
    return block;
}

// Arenas are only made while the heap is on, and the choice never changes: no need to ask.
void *liveobject_allocate_in(size_t size, int32_t arena) noexcept
{
    const uint8_t *state = nullptr;
    if (void *slot = objectheap_alloc_arena_slot(arena, size, &state))
        return known_from_start(slot, state);
    return liveobject_allocate(size);
}

int32_t liveobject_check_unknown(const void *x) noexcept
{
    return check_and_remember(x).where ? 1 : 0;
}

LiveObjectPlace liveobject_check_place_unknown(const void *x) noexcept
{
    return check_and_remember(x);
}
