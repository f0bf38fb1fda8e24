// SPDX-License-Identifier: GPL-3.0-or-later
/* Event contexts. A fixed pool of 256 records is shared by every thread and claimed only by a
   compare-and-swap of the record's in-use word, so beginning a context on a busy thread never
   waits; past 256 open records, blocks come from the kernel allocator and go back at their end.
   The current context is a plain thread-local pointer: a chain is only ever read by its own
   thread. A device-file load is a loading context whose data is a dictionary the loader owns;
   the calls here only find it and keep its "patcher" claim. */
#include <atomic>
#include <cstdint>
#include <limits>

#include "kernel/object/messages/eventcontext_internal.h"
#include "zol_eventcontext.h"
#include "zol_sysmem.h"

namespace {

constexpr int pool_size = 256;
constexpr int32_t serial_block = 256;  // serials a thread takes at once

t_eventcontext pool[pool_size];
std::atomic<int32_t> serial_counter{0};  // a counter: relaxed is enough
// This thread's current context.
t_eventcontext *&current()
{
    return eventcontext_thisthread.current;
}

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
    if (context->inuse == eventcontext_localmark) return;  // its caller's to keep
    if (!in_pool(context)) {
        sysmem_freeptr(context);
        return;
    }
    int32_t expected = 1;
    // release: our last writes are seen by the next thread that claims the record
    std::atomic_ref<int32_t>(context->inuse).compare_exchange_strong(
        expected, 0, std::memory_order_release, std::memory_order_relaxed);
}

// Contexts of another kind may have been begun inside the load: the chain is walked outward.
t_dictionary *innermost_deviceload()
{
    for (t_eventcontext *context = current(); context; context = context->parent) {
        if (context->kind != ZOL_EVENT_LOADING || context->variant != ZOL_EVENT_VARIANT_AZOD)
            continue;
        t_object *data = context->data;
        if (data && object_classname_compare(data, gensym("dictionary")))
            return reinterpret_cast<t_dictionary *>(data);
    }
    return nullptr;
}

}  // namespace

__attribute__((tls_model("initial-exec"))) thread_local constinit eventcontext_thread
    eventcontext_thisthread = {nullptr, 0, 0};

int32_t eventcontext_newserials(void) noexcept
{
    eventcontext_thread &t = eventcontext_thisthread;
    // Serials stay positive (0 marks a record not numbered yet): past the top of the range
    // counting starts again from 1.
    constexpr int32_t last_base = std::numeric_limits<int32_t>::max() - 2 * serial_block;
    int32_t base = serial_counter.load(std::memory_order_relaxed);
    int32_t after = 0;
    do {
        after = base > last_base ? serial_block : base + serial_block;
    } while (!serial_counter.compare_exchange_weak(base, after, std::memory_order_relaxed));
    t.serial_next = after - serial_block + 1;
    t.serial_end = after + 1;
    return t.serial_next++;
}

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
    context->serial = eventcontext_nextserial();
    return context;
}

t_eventcontext *eventcontext_begin(int32_t kind, int32_t variant, t_ptr_int value,
                                   t_object *data) noexcept
{
    t_eventcontext *parent = eventcontext_numbered(current());  // numbered before its child
    t_eventcontext *context = eventcontext_new(kind, variant, value, data);
    if (!context) return nullptr;
    context->parent = parent;
    current() = context;
    return context;
}

void eventcontext_end(void) noexcept
{
    t_eventcontext *context = current();
    if (!context) return;
    current() = context->parent;
    release(context);
}

t_eventcontext *eventcontext_get(void) noexcept
{
    return eventcontext_numbered(current());
}

t_eventcontext *eventcontext_set(t_eventcontext *context) noexcept
{
    t_eventcontext *previous = eventcontext_numbered(current());
    current() = context;
    return previous;
}

void eventcontext_forget(t_object *x) noexcept
{
    if (!x) return;
    for (t_eventcontext *context = current(); context; context = context->parent) {
        if (context->data == x) context->data = nullptr;
    }
}

t_dictionary *eventcontext_getdeviceload(void) noexcept
{
    return innermost_deviceload();
}

int32_t eventcontext_isloading(void) noexcept
{
    for (t_eventcontext *context = current(); context; context = context->parent)
        if (context->kind == ZOL_EVENT_LOADING) return 1;
    return 0;
}

int32_t eventcontext_isdeviceload(t_object *patcher) noexcept
{
    t_dictionary *load = innermost_deviceload();
    if (!load) return 0;
    t_symbol *key = gensym("patcher");
    if (!patcher) {
        dictionary_deleteentry(load, key);
        return 1;
    }
    t_object *claimed = nullptr;
    if (dictionary_getobject(load, key, &claimed) == ZOL_ERR_NONE && claimed)
        return claimed == patcher ? 1 : 0;
    // A reference: the patcher outlives the load and is never the dictionary's to free.
    dictionary_appendobject_flags(load, key, patcher, ZOL_DICTIONARY_FLAG_REF);
    return 1;
}
