// SPDX-License-Identifier: GPL-3.0-or-later
/* The live-object registry. Objects in the object heap are known by their slot; any other
   object memory is listed in a pointer set. Those pointers are spread over 64 shards, each an open-addressing hash set
   under its own mutex, so threads making and freeing objects rarely meet on a lock and adding an
   object allocates nothing but the occasional table growth. A pointer is read only after its
   shard says it is live, and the shard's lock is held while the magic is read so the object
   cannot be freed in between. */
#include "kernel/object/liveobject.h"

#include <array>
#include <mutex>

#include "kernel/object/object_heap.h"
#include "kernel/object/pointer_set.h"
#include "zol_sysmem.h"

namespace {

struct Shard {
    std::mutex lock;
    PointerSet objects;
};

constexpr size_t shard_count = 64;

std::array<Shard, shard_count> &shards()
{
    static std::array<Shard, shard_count> all;  // made on first use, never destroyed early
    return all;
}

Shard &shard_for(const void *x)
{
    auto bits = reinterpret_cast<uintptr_t>(x);
    return shards()[(bits >> 4) % shard_count];  // blocks are 16-byte aligned
}

}  // namespace

void *liveobject_allocate(size_t size) noexcept
{
    if (objectheap_enabled()) {
        if (void *slot = objectheap_alloc(size)) return slot;
    }
    void *block = sysmem_newptr(static_cast<t_ptr_size>(size));
    liveobject_add(block);
    return block;
}

std::atomic<uint64_t> liveobject_frees{1};

void liveobject_release(void *x) noexcept
{
    if (!x) return;
    if (objectheap_free(x)) {
        liveobject_frees.fetch_add(1, std::memory_order_release);
        return;
    }
    liveobject_remove(x);
    sysmem_freeptr(x);
}

void liveobject_release_checked(void *x, int32_t where) noexcept
{
    if (where != 1) {
        liveobject_release(x);
        return;
    }
    if (objectheap_free_checked(x)) liveobject_frees.fetch_add(1, std::memory_order_release);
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
    liveobject_frees.fetch_add(1, std::memory_order_release);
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

// Heap objects this thread last found live, with the free count read before each check. While
// the count is unchanged no object has been freed since, so such an object is still in its slot
// and only its magic needs reading: making a box checks its box, patcher and text field over and
// over. Only live answers are kept, and only for the object heap, whose memory is never given
// back: a listed object's block may be freed by another thread before its count goes up.
struct KnownLive {
    const void *object;
    uint64_t epoch;
};
constexpr size_t known_count = 16;
__attribute__((tls_model("initial-exec"))) thread_local constinit KnownLive
    known_live[known_count] = {};

KnownLive &known_slot(const void *x)
{
    const auto bits = reinterpret_cast<uintptr_t>(x) >> 3;  // heap slots are 8-byte aligned
    return known_live[(bits ^ (bits >> 4) ^ (bits >> 8)) % known_count];
}

// Out of line, so the remembered answer costs no saved registers.
[[gnu::noinline]] int32_t check_and_remember(const void *x, uint64_t epoch)
{
    const int32_t heap = objectheap_check(x, ZOL_OBJECT_MAGIC);
    if (heap < 0) return listed_check(x);
    if (heap) known_slot(x) = {x, epoch};
    return heap;
}

}  // namespace

int32_t liveobject_check(const void *x) noexcept
{
    if (!x) return 0;
    const uint64_t epoch = liveobject_epoch();
    const KnownLive &known = known_slot(x);
    if (known.object != x || known.epoch != epoch) return check_and_remember(x, epoch);
    auto *object = static_cast<t_object *>(const_cast<void *>(x));
    return std::atomic_ref<t_ptr_int>(object->o_magic).load(std::memory_order_relaxed) ==
                   ZOL_OBJECT_MAGIC
               ? 1
               : 0;
}

int32_t liveobject_check_where(const void *x) noexcept
{
    if (!x) return 0;
    if (const int heap = objectheap_check(x, ZOL_OBJECT_MAGIC); heap >= 0) return heap;
    return listed_check(x) ? 2 : 0;
}
