// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's ring of pending lines. Producers write only the write index and the consumer
   only the read index, each with a sequentially consistent store made after the slots are
   copied, so a pointer is never taken before it was stored nor overwritten before it was
   taken. The resize holds the lock the pop never takes, so it runs on the consumer's own
   thread, between pops, and carries the pending pointers over into the new slots. */
#include "ui/console/postqueue_internal.h"

#include <new>

#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t default_queue_size = 10000;  // smaller settings are refused by the preference
constexpr int32_t default_chunk_size = 128;

// The preference as a count; one never defined (or refused) reads as its default.
int32_t count_preference(const char *name, int32_t fallback)
{
    t_atom_long value = preferences_getlong(name);
    if (value < fallback) return fallback;
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

void **new_slots(int32_t count)
{
    if (count <= 0) return nullptr;
    auto bytes = static_cast<t_ptr_size>(count) * sizeof(void *);
    return reinterpret_cast<void **>(sysmem_newptr(bytes));
}

}  // namespace

t_postqueue *postqueue_init(void *memory) noexcept
{
    return postqueue_initcapacity(memory,
                                  count_preference("zolwindow_queuesize", default_queue_size));
}

t_postqueue *postqueue_initcapacity(void *memory, int32_t capacity) noexcept
{
    if (!memory) return nullptr;
    auto *x = ::new (memory) t_postqueue{};
    x->slots = new_slots(capacity);
    x->capacity = x->slots ? capacity : 0;  // without slots nothing is stored anywhere
    x->allocated = x->capacity;
    x->read.store(0, std::memory_order_relaxed);
    x->write.store(0, std::memory_order_relaxed);
    return x;
}

void postqueue_destroy(t_postqueue *x) noexcept
{
    if (!x) return;
    sysmem_freeptr(x->slots);
    x->slots = nullptr;
    x->~t_postqueue();
}

t_postqueue *postqueue_new(int32_t capacity) noexcept
{
    void *memory = sysmem_newptr(sizeof(t_postqueue));
    if (!memory) return nullptr;
    return postqueue_initcapacity(memory, capacity);
}

void postqueue_free(t_postqueue *x) noexcept
{
    if (!x) return;
    postqueue_destroy(x);
    sysmem_freeptr(x);
}

int32_t postqueue_count(t_postqueue *x) noexcept
{
    if (!x) return 0;
    int32_t r = x->read.load(std::memory_order_relaxed);   // only the consumer stores it
    int32_t w = x->write.load(std::memory_order_acquire);  // the slots below it are written
    return w >= r ? w - r : x->capacity - r + w;
}

int32_t postqueue_push(t_postqueue *x, void *entry) noexcept
{
    if (!x) return 1;
    const std::scoped_lock held(x->lock);
    // acquire: the consumer's store of read comes after it copied the slots it frees
    int32_t r = x->read.load(std::memory_order_acquire);
    int32_t w = x->write.load(std::memory_order_relaxed);  // only written under this lock
    int32_t free = w >= r ? x->capacity - (w - r) : r - w;
    if (free - 1 < 1) return 1;
    x->slots[w] = entry;
    int32_t next = w + 1;
    if (next >= x->capacity) next = 0;
    x->write.store(next, std::memory_order_seq_cst);  // publishes the slot just written
    return 0;
}

int32_t postqueue_pop(t_postqueue *x, void ***block) noexcept
{
    if (!block) return 0;
    *block = nullptr;
    if (!x) return 0;
    int32_t limit = count_preference("zolwindow_dequeuesize", default_chunk_size);
    int32_t r = x->read.load(std::memory_order_relaxed);  // only this thread stores it
    int32_t w = x->write.load(std::memory_order_acquire);  // the slots below it are written
    int32_t ready = w >= r ? w - r : x->capacity - r + w;
    int32_t n = limit < ready ? limit : ready;
    int32_t first = 0;
    int32_t second = 0;
    if (n > 0) {
        first = n < x->capacity - r ? n : x->capacity - r;
        int32_t rest = n - first;
        second = rest <= 0 ? 0 : (rest < w ? rest : w);
    }
    int32_t total = first + second;
    if (total == 0) return 0;
    auto *taken = reinterpret_cast<void **>(
        sysmem_newptr(static_cast<t_ptr_size>(total) * sizeof(void *)));
    if (!taken) return 0;  // the entries wait for a later pass
    for (int32_t i = 0; i < first; ++i) taken[i] = x->slots[r + i];
    for (int32_t i = 0; i < second; ++i) taken[first + i] = x->slots[i];
    int32_t next = r + total;
    if (next >= x->capacity) next -= x->capacity;
    x->read.store(next, std::memory_order_seq_cst);  // hands the copied slots back to pushers
    *block = taken;
    return total;
}

void postqueue_resize(t_postqueue *x, int32_t count) noexcept
{
    if (!x || count < 0) return;
    const std::scoped_lock held(x->lock);
    if (count == x->allocated) return;
    int32_t r = x->read.load(std::memory_order_relaxed);
    int32_t w = x->write.load(std::memory_order_relaxed);
    int32_t pending = w >= r ? w - r : x->capacity - r + w;
    // The pending pointers own lines: a ring too small for them keeps room for all of them.
    if (pending > 0 && count < pending + 1) count = pending + 1;
    void **slots = new_slots(count);
    if (count > 0 && !slots) return;  // the old ring stays as it was; a later resize tries again
    for (int32_t i = 0; i < pending; ++i) slots[i] = x->slots[(r + i) % x->capacity];
    sysmem_freeptr(x->slots);
    x->slots = slots;
    x->capacity = slots ? count : 0;
    x->allocated = x->capacity;
    x->read.store(0, std::memory_order_seq_cst);
    x->write.store(x->capacity ? pending : 0, std::memory_order_seq_cst);
}
