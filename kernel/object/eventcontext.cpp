// SPDX-License-Identifier: GPL-3.0-or-later
/* Event contexts. A fixed pool of 256 records is shared by every thread and claimed only by a
   compare-and-swap of the record's in-use word, so beginning a context on a busy thread never
   waits; past 256 open records, blocks come from the kernel allocator and go back at their end.
   The current context is a plain thread-local pointer: a chain is only ever read by its own
   thread. */
#include <atomic>
#include <cstdint>

#include "kernel/object/eventcontext_internal.h"
#include "zol_eventcontext.h"
#include "zol_sysmem.h"

namespace {

constexpr int pool_size = 256;

t_eventcontext pool[pool_size];
std::atomic<int32_t> serial_counter{0};  // a counter: relaxed is enough
thread_local t_eventcontext *current = nullptr;

bool in_pool(const t_eventcontext *context)
{
    auto address = reinterpret_cast<uintptr_t>(context);
    return address >= reinterpret_cast<uintptr_t>(pool) &&
           address < reinterpret_cast<uintptr_t>(pool + pool_size);
}

t_eventcontext *claim()
{
    for (t_eventcontext &record : pool) {
        int32_t expected = 0;
        // acquire: the previous holder's writes to the record are done before we reuse it
        if (std::atomic_ref<int32_t>(record.inuse).compare_exchange_strong(
                expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
            return &record;
        }
    }
    return reinterpret_cast<t_eventcontext *>(sysmem_newptrclear(sizeof(t_eventcontext)));
}

void release(t_eventcontext *context)
{
    if (!in_pool(context)) {
        sysmem_freeptr(context);
        return;
    }
    int32_t expected = 1;
    // release: our last writes are seen by the next thread that claims the record
    std::atomic_ref<int32_t>(context->inuse).compare_exchange_strong(
        expected, 0, std::memory_order_release, std::memory_order_relaxed);
}

}  // namespace

int32_t eventcontext_clearpool(void) noexcept
{
    int32_t cleared = 0;
    for (t_eventcontext &record : pool) {
        int32_t expected = 0;
        // Held while it is blanked, so no thread can claim a half-cleared record.
        if (!std::atomic_ref<int32_t>(record.inuse).compare_exchange_strong(
                expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            continue;
        t_eventcontext blank{};
        blank.inuse = 1;
        record = blank;
        std::atomic_ref<int32_t>(record.inuse).store(0, std::memory_order_release);
        ++cleared;
    }
    return cleared;
}

t_eventcontext *eventcontext_new(int32_t kind, int32_t variant, t_ptr_int value,
                                 t_object *data) noexcept
{
    t_eventcontext *context = claim();
    if (!context) return nullptr;
    context->kind = kind;
    context->variant = variant;
    context->value = value;
    context->data = data;
    context->parent = nullptr;
    context->serial = serial_counter.fetch_add(1, std::memory_order_relaxed) + 1;
    return context;
}

t_eventcontext *eventcontext_begin(int32_t kind, int32_t variant, t_ptr_int value,
                                   t_object *data) noexcept
{
    t_eventcontext *context = eventcontext_new(kind, variant, value, data);
    if (!context) return nullptr;
    context->parent = current;
    current = context;
    return context;
}

void eventcontext_end(void) noexcept
{
    t_eventcontext *context = current;
    if (!context) return;
    current = context->parent;
    release(context);
}

t_eventcontext *eventcontext_get(void) noexcept
{
    return current;
}

t_eventcontext *eventcontext_set(t_eventcontext *context) noexcept
{
    t_eventcontext *previous = current;
    current = context;
    return previous;
}

void eventcontext_forget(t_object *x) noexcept
{
    if (!x) return;
    for (t_eventcontext *context = current; context; context = context->parent) {
        if (context->data == x) context->data = nullptr;
    }
}
