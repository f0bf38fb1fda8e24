// SPDX-License-Identifier: GPL-3.0-or-later
/* The main queue: queue elements, the one process-wide first-in-first-out list they wait on,
   and the pass that the main-thread pump runs over it. Any thread may set, front or unset an
   element under the queue mutex; only the main thread runs a pass, and it drops the mutex
   around every call, so an element's function may set elements (itself included: it then
   waits for a later pass) or free them. A pass runs at most the elements that were waiting
   when it began, up to the throttle, so a burst of requests cannot hold the main thread. */
#include <atomic>
#include <mutex>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/sched/queue_internal.h"
#include "zol_eventcontext.h"
#include "zol_systhread.h"

/* A short-header kernel object, so the live-object test tells a freed element apart. */
struct qelem {
    t_messlist *messlist;  /* short header */
    t_ptr_int magic;
    struct qelem *next;    /* next in the main queue; only meaningful while set */
    void *argument;
    method function;       /* called as function(argument) on the main thread */
    int16_t set;           /* nonzero while queued; read and written under the queue mutex */
    t_object *owner;       /* whose free purges the element, or null */
};

namespace {

t_class *qelem_class = nullptr;
t_systhread_mutex queue_mutex = nullptr;  // made on first use
t_qelem *head = nullptr;                  // the queue, under queue_mutex
t_qelem *tail = nullptr;

std::atomic<int32_t> throttle{100};          // lone values: relaxed
std::atomic<int32_t> disabled{0};
std::atomic<bool> in_pass{false};
std::atomic<int32_t> service_serial{1};    // main-thread service passes; a lone counter
std::atomic<t_sched_wakehook> wake_hooks[3];  // acquire: the hook's own state is set before
std::atomic<int32_t (*)(void)> halt_check{nullptr};
std::atomic<void (*)(void)> halt_action{nullptr};
std::once_flag setowner_bound;

// Lets std::unique_lock hold the queue mutex, which is made by its first lock.
struct QueueMutex {
    void lock() { systhread_mutex_newlock(&queue_mutex, 0); }
    void unlock() { systhread_mutex_unlock(queue_mutex); }
};
QueueMutex queue_lock;

using Guard = std::unique_lock<QueueMutex>;

void append(t_qelem *q)
{
    q->next = nullptr;
    if (tail) tail->next = q;
    else head = q;
    tail = q;
}

void push_front(t_qelem *q)
{
    q->next = head;
    head = q;
    if (!tail) tail = q;
}

// Takes a set element out; the list is short-lived work, so a walk is cheap enough.
void take_out(t_qelem *q)
{
    t_qelem *previous = nullptr;
    for (t_qelem *at = head; at; previous = at, at = at->next) {
        if (at != q) continue;
        if (previous) previous->next = at->next;
        else head = at->next;
        if (tail == at) tail = previous;
        at->next = nullptr;
        return;
    }
}

int32_t count_upto(int32_t limit)
{
    int32_t n = 0;
    for (t_qelem *at = head; at && n < limit; at = at->next) ++n;
    return n;
}

bool is_qelem(t_qelem *q)
{
    return q && !object_isnogood(q) && object_class(q) == qelem_class;
}

}  // namespace

void qelem_initclass(void) noexcept
{
    if (qelem_class) return;
    t_class *c = class_new("qelem", nullptr, nullptr, sizeof(t_qelem), nullptr, 0);
    if (!c) return;
    c->c_tiny = 1;
    qelem_class = c;
}

t_qelem *qelem_new(void *argument, method function) noexcept
{
    if (!qelem_class) return nullptr;
    std::call_once(setowner_bound, [] {
        gensym("qelem_setowner")->s_thing = reinterpret_cast<t_object *>(
            reinterpret_cast<void (*)(void)>(qelem_setowner));
    });
    auto *q = static_cast<t_qelem *>(object_alloc(qelem_class));
    if (!q) return nullptr;
    q->argument = argument;
    q->function = function;
    return q;
}

void qelem_set(t_qelem *q) noexcept
{
    if (!q) return;
    bool was_empty;
    {
        Guard guard(queue_lock);
        was_empty = head == nullptr;
        if (q->set) return;  // keeps its place; the queue was not empty
        q->set = 1;
        append(q);
    }
    if (was_empty) sched_wake(SCHED_WAKE_QUEUE);
}

void qelem_front(t_qelem *q) noexcept
{
    if (!q) return;
    bool was_empty;
    {
        Guard guard(queue_lock);
        was_empty = head == nullptr;
        if (q->set) take_out(q);
        q->set = 1;
        push_front(q);
    }
    if (was_empty) sched_wake(SCHED_WAKE_QUEUE);
}

void qelem_unset(t_qelem *q) noexcept
{
    if (!q) return;
    Guard guard(queue_lock);
    if (!q->set) return;
    take_out(q);
    q->set = 0;
}

void qelem_free(t_qelem *q) noexcept
{
    if (!is_qelem(q)) return;
    qelem_unset(q);
    object_free(q);
}

void qelem_idleset(t_qelem *q) noexcept
{
    qelem_set(q);
}

void qelem_idlefront(t_qelem *q) noexcept
{
    qelem_front(q);
}

void qelem_idleunset(t_qelem *q) noexcept
{
    qelem_unset(q);
}

void qelem_idlefree(t_qelem *q) noexcept
{
    qelem_free(q);
}

void qelem_setowner(t_qelem *q, t_object *owner) noexcept
{
    if (!q) return;
    q->owner = owner;
    if (!owner || object_isnogood(owner)) return;
    t_class *c = object_class(owner);
    if (!c || c->c_tiny) return;  // no per-object table: the validity test still guards it
    if (t_obex_record *record = obex_record_enforce(owner)) {
        std::atomic_ref<uint32_t>(record->flags).fetch_or(OBEX_FLAG_DEFERRED,
                                                          std::memory_order_acq_rel);
    }
}

void qelem_purgeowner(t_object *x) noexcept
{
    if (!x) return;
    t_qelem *purged = nullptr;  // chained through next, so the purge allocates nothing
    {
        Guard guard(queue_lock);
        t_qelem *previous = nullptr;
        for (t_qelem *at = head; at;) {
            t_qelem *following = at->next;
            if (at->owner == x) {
                if (previous) previous->next = following;
                else head = following;
                if (tail == at) tail = previous;
                at->set = 0;
                at->next = purged;
                purged = at;
            } else {
                previous = at;
            }
            at = following;
        }
    }
    // Records are freed with the mutex released: their destructors free the elements.
    while (purged) {
        t_qelem *q = purged;
        purged = q->next;
        q->next = nullptr;
        if (defer_isrecord(q->argument)) defer_free(q->argument);
    }
}

int32_t sched_setqueuethrottle(int32_t new_value, int32_t *old_value) noexcept
{
    int32_t previous = new_value == -1 ? throttle.load(std::memory_order_relaxed)
                                       : throttle.exchange(new_value, std::memory_order_relaxed);
    if (old_value) *old_value = previous;
    return new_value == -1 ? previous : new_value;
}

int32_t sched_isinqueue(void) noexcept
{
    return in_pass.load(std::memory_order_relaxed) && systhread_ismainthread() ? 1 : 0;
}

int32_t sched_idledequeue(void) noexcept
{
    Guard guard(queue_lock);
    return count_upto(throttle.load(std::memory_order_relaxed)) < 10 ? 1 : 0;
}

int32_t sched_queue_disable(int32_t flag) noexcept
{
    return disabled.exchange(flag, std::memory_order_relaxed);
}

void sched_setwakehook(int32_t which, t_sched_wakehook hook) noexcept
{
    if (which < SCHED_WAKE_QUEUE || which > SCHED_WAKE_SCHEDULER) return;
    wake_hooks[which].store(hook, std::memory_order_release);
}

void sched_wake(int32_t which) noexcept
{
    if (which < SCHED_WAKE_QUEUE || which > SCHED_WAKE_SCHEDULER) return;
    if (t_sched_wakehook hook = wake_hooks[which].load(std::memory_order_acquire)) hook();
}

void sched_sethaltcheck(int32_t (*check)(void), void (*halt)(void)) noexcept
{
    halt_action.store(halt, std::memory_order_release);
    halt_check.store(check, std::memory_order_release);
}

int32_t serialno(void) noexcept
{
    return service_serial.load(std::memory_order_relaxed);  // a lone counter
}

void sched_dequeue(void) noexcept
{
    service_serial.fetch_add(1, std::memory_order_relaxed);
    if (disabled.load(std::memory_order_relaxed)) {
        sched_wake(SCHED_WAKE_QUEUE);  // elements stay queued, in order, for a later pass
        return;
    }
    int32_t (*check)(void) = halt_check.load(std::memory_order_acquire);
    if (check && check()) {
        if (void (*halt)(void) = halt_action.load(std::memory_order_acquire)) halt();
    }
    in_pass.store(true, std::memory_order_relaxed);
    Guard guard(queue_lock);
    // Only what waits now may run: elements set during the pass wait for the next one.
    int32_t n = count_upto(throttle.load(std::memory_order_relaxed));
    while (n > 0 && head) {
        t_qelem *q = head;
        head = q->next;
        if (!head) tail = nullptr;
        q->next = nullptr;
        q->set = 0;
        void *argument = q->argument;
        method function = q->function;
        guard.unlock();
        t_eventcontext *context = eventcontext_begin(ZOL_EVENT_QUEUE, ZOL_EVENT_VARIANT_NONE,
                                                     reinterpret_cast<t_ptr_int>(argument),
                                                     nullptr);
        if (function) {
            auto generic = reinterpret_cast<void (*)(void)>(function);
            reinterpret_cast<void (*)(void *)>(generic)(argument);
        }
        if (context) eventcontext_end();
        guard.lock();
        --n;
    }
    bool left = head != nullptr;
    guard.unlock();
    in_pass.store(false, std::memory_order_relaxed);
    if (left) sched_wake(SCHED_WAKE_QUEUE);
}
