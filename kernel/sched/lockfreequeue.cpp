// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel's one lock-free queue: a ring of power-of-two slots with a write counter and a read
   counter that each go up by two per element, once before the slot is copied (odd: copying) and
   once after (even: done). The slot of a counter value c is (c >> 1) & (capacity - 1), and the
   counters wrap freely, as only their difference matters. The increments are sequentially
   consistent read-modify-writes, so the copied bytes are visible before the counter that
   publishes them; the counters are read with acquire. Neither side ever waits: a full, empty or
   busy ring answers at once. */
#include <atomic>
#include <cstring>

#include "kernel/sched/lockfreequeue_internal.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t default_capacity = 32;
constexpr int32_t default_elemsize = 8;
constexpr uint32_t most_slots = 1u << 30;        // so that the span still fits in 32 bits
constexpr uint64_t most_bytes = uint64_t{1} << 31;

uint32_t round_up_pow2(uint32_t v)
{
    v -= 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

uint32_t load(uint32_t &counter)
{
    return std::atomic_ref<uint32_t>(counter).load(std::memory_order_acquire);
}

void advance(uint32_t &counter)
{
    std::atomic_ref<uint32_t>(counter).fetch_add(1, std::memory_order_seq_cst);
}

char *slot(t_lockfreequeue *q, uint32_t counter)
{
    return q->slots + static_cast<size_t>((counter >> 1) & (q->capacity - 1)) * q->elemsize;
}

}  // namespace

t_zol_err lockfreequeue_init(t_lockfreequeue *q, int32_t capacity, int32_t elemsize) noexcept
{
    if (!q) return ZOL_ERR_INVALID_PTR;
    if (capacity < 2) capacity = default_capacity;
    if (elemsize <= 0) elemsize = default_elemsize;
    if (static_cast<uint32_t>(capacity) > most_slots) return ZOL_ERR_OUT_OF_MEMORY;
    uint32_t slots = round_up_pow2(static_cast<uint32_t>(capacity));
    uint32_t size = round_up_pow2(static_cast<uint32_t>(elemsize));
    if (size == 0 || uint64_t{slots} * size > most_bytes) return ZOL_ERR_OUT_OF_MEMORY;
    char *buffer = sysmem_newptrclear(static_cast<t_ptr_size>(slots) * size);
    if (!buffer) return ZOL_ERR_OUT_OF_MEMORY;
    q->writecount = 0;
    q->readcount = 0;
    q->capacity = slots;
    q->span = slots * 2;
    q->elemsize = size;
    q->slots = buffer;
    return ZOL_ERR_NONE;
}

void lockfreequeue_release(t_lockfreequeue *q) noexcept
{
    if (!q) return;
    if (q->slots) sysmem_freeptr(q->slots);
    std::memset(q, 0, sizeof(*q));
}

t_lockfreequeue *lockfreequeue_new(int32_t capacity, int32_t elemsize) noexcept
{
    auto *q = reinterpret_cast<t_lockfreequeue *>(sysmem_newptrclear(sizeof(t_lockfreequeue)));
    if (!q) return nullptr;
    if (lockfreequeue_init(q, capacity, elemsize) != ZOL_ERR_NONE) {
        sysmem_freeptr(q);
        return nullptr;
    }
    return q;
}

int32_t lockfreequeue_push(t_lockfreequeue *q, const void *element) noexcept
{
    if (!q || !q->slots || !element) return ZOL_LOCKFREEQUEUE_NONE;
    uint32_t w = load(q->writecount);
    uint32_t r = load(q->readcount);
    uint32_t used = w - r;
    if (used == q->span) return ZOL_LOCKFREEQUEUE_NONE;
    if (used == q->span - 1) return ZOL_LOCKFREEQUEUE_BUSY;  // the consumer reads this slot
    advance(q->writecount);
    std::memcpy(slot(q, w), element, q->elemsize);
    advance(q->writecount);
    return ZOL_LOCKFREEQUEUE_OK;
}

int32_t lockfreequeue_pop(t_lockfreequeue *q, void *buffer) noexcept
{
    if (!q || !q->slots || !buffer) return ZOL_LOCKFREEQUEUE_NONE;
    uint32_t w = load(q->writecount);
    uint32_t r = load(q->readcount);
    if (w == r) return ZOL_LOCKFREEQUEUE_NONE;
    if (w - r == 1) return ZOL_LOCKFREEQUEUE_BUSY;  // the producer writes the only slot
    advance(q->readcount);
    std::memcpy(buffer, slot(q, r), q->elemsize);
    advance(q->readcount);
    return ZOL_LOCKFREEQUEUE_OK;
}

void lockfreequeue_free(t_lockfreequeue *q) noexcept
{
    if (!q) return;
    lockfreequeue_release(q);
    sysmem_freeptr(q);
}
