// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernel/object/objects/freeing_marks.h"

#include <mutex>
#include <new>

#include "kernel/object/objects/pointer_set.h"

// Gives each thread a record of its own for the objects it is freeing and lets other threads
// search them all. Records form a list that grows only at its head; a thread takes one on its
// first mark or count and gives it back when it ends. Marks that find no record or a full one go
// to a locked shared set, and the mark -1 sends their removal there too.
__attribute__((tls_model("initial-exec"))) thread_local constinit FreeingMarks
    *freeing_marks_mine = nullptr;

namespace {

std::atomic<FreeingMarks *> records{nullptr};

struct Overflow {
    std::mutex lock;
    PointerSet objects;
    std::atomic<int32_t> count{0};  // members of objects, read without the lock
};

Overflow &overflow()
{
    static Overflow &made = *new Overflow;  // frees still run while statics are destroyed
    return made;
}

__attribute__((tls_model("initial-exec"))) thread_local constinit bool thread_ended = false;

// Frees run after it in the thread's end go to the shared set.
struct GiveBack {
    ~GiveBack()
    {
        thread_ended = true;
        if (!freeing_marks_mine) return;
        // Release pairs with the acquire in take_record, so the next owner sees what this thread
        // last wrote to the record.
        freeing_marks_mine->taken.store(false, std::memory_order_release);
        freeing_marks_mine = nullptr;
    }
};

FreeingMarks *take_record()
{
    for (FreeingMarks *r = records.load(std::memory_order_acquire); r; r = r->next) {
        bool expected = false;
        // The plain load passes over records in use without writing to them; the exchange lets
        // just one thread win a free one.
        if (!r->taken.load(std::memory_order_relaxed) &&
            r->taken.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
            r->depth = 0;
            return r;
        }
    }
    auto *made = new (std::nothrow) FreeingMarks;
    if (!made) return nullptr;
    FreeingMarks *head = records.load(std::memory_order_relaxed);
    // A failed exchange reloads head, so next is set again before each try. The record is listed
    // with taken already true, so no other thread can claim it.
    do {
        made->next = head;
    } while (!records.compare_exchange_weak(head, made, std::memory_order_release,
                                            std::memory_order_relaxed));
    return made;
}

}  // namespace

std::atomic<int64_t> freeing_counted_shared{0};

FreeingMarks *freeing_marks_take() noexcept
{
    // A record taken after GiveBack has run would never be given back, so an ended thread gets
    // null.
    if (freeing_marks_mine || thread_ended) return freeing_marks_mine;
    static thread_local GiveBack give_back;  // made here only: the common path has no guard
    (void)give_back;
    freeing_marks_mine = take_record();
    return freeing_marks_mine;
}

int32_t freeing_mark_add_slow(const void *x) noexcept
{
    // The retry cannot loop: a record just taken has depth 0. A full one, as at the 33rd nested
    // free, falls through to the set with depth still 32.
    if (!freeing_marks_mine && freeing_marks_take()) return freeing_mark_add(x);
    Overflow &o = overflow();
    try {
        std::scoped_lock guard(o.lock);
        o.objects.insert(x);
        // Counted after the insert, so one that throws leaves count unchanged.
        o.count.fetch_add(1, std::memory_order_relaxed);
    } catch (...) {
        // Out of memory: the object is freed unmarked; lookups may still find it meanwhile.
    }
    return -1;
}

void freeing_mark_remove_slow(const void *x) noexcept
{
    Overflow &o = overflow();
    std::scoped_lock guard(o.lock);
    // x is absent if its insert failed; lowering count regardless would hide other members from
    // freeing_mark_contains.
    if (o.objects.contains(x)) {
        o.objects.erase(x);
        o.count.fetch_sub(1, std::memory_order_relaxed);
    }
}

int64_t freeing_count_total() noexcept
{
    int64_t total = freeing_counted_shared.load(std::memory_order_relaxed);
    for (FreeingMarks *r = records.load(std::memory_order_acquire); r; r = r->next)
        total += r->counted.load(std::memory_order_relaxed);
    return total;
}

bool freeing_mark_contains(const void *x) noexcept
{
    for (FreeingMarks *r = records.load(std::memory_order_acquire); r; r = r->next) {
        // Reads all 32 slots, since depth is not atomic and belongs to the owning thread.
        for (const std::atomic<const void *> &slot : r->objects) {
            if (slot.load(std::memory_order_acquire) == x) return true;
        }
    }
    Overflow &o = overflow();
    // Skips the shared lock while nothing has overflowed.
    if (o.count.load(std::memory_order_acquire) == 0) return false;
    std::scoped_lock guard(o.lock);
    return o.objects.contains(x);
}
