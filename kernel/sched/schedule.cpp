// SPDX-License-Identifier: GPL-3.0-or-later
/* Scheduled calls and schedule queues. A scheduled call is a one-shot record: owner, selector,
   function, a copy of the atoms as they were when scheduled, and a clock on the owner's
   scheduler whose owner is the call's owner, so that freeing the owner takes the clock off its
   list and frees the record with it. The record frees itself, its atoms and its clock once the
   call has run or been dropped; nobody else frees it. A schedule queue carries 8-byte values
   from one writing thread through the kernel's lock-free queue to a clock on the global
   scheduler that hands them to the queue's function. */
#include <cstring>
#include <mutex>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/lockfreequeue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t queue_capacity = 32;
constexpr int32_t queue_value_size = 8;
constexpr int32_t most_per_drain = 32;
static_assert(sizeof(t_atom_long) == queue_value_size, "schedule queue values are 8 bytes");

/* A short-header kernel object, so the owner purge can tell a live record apart. */
struct ScheduleRecord {
    t_messlist *messlist;  /* short header */
    t_ptr_int magic;
    t_object *owner;       /* may be null */
    t_symbol *selector;
    method function;       /* called as function(owner, selector, count, atoms) */
    int16_t count;
    t_atom *atoms;         /* sysmem copy, null when count is 0; freed by the destructor */
    t_clock *clock;        /* on the owner's scheduler; freed by the destructor */
    char deferred;         /* hands the call to defer when the clock fires */
};

}  // namespace

/* A short-header kernel object too. (The tag is spelled out: a call has the same name.) */
struct schedule_queue {
    t_messlist *messlist;  /* short header */
    t_ptr_int magic;
    t_object *owner;       /* passed to the function */
    t_lockfreequeue ring;  /* 32 values of 8 bytes; one writer, drained on the clock */
    t_clock *clock;        /* on the global scheduler; freed by the destructor */
    method function;       /* called as function(owner, value) */
};

namespace {

using CallFunction = void (*)(t_object *, t_symbol *, t_atom_long, t_atom *);
using ValueFunction = void (*)(t_object *, t_atom_long);

t_class *record_class = nullptr;
t_class *queue_class = nullptr;
std::once_flag classes_made;

void record_destroy(ScheduleRecord *x)
{
    if (x->atoms) sysmem_freeptr(x->atoms);
    x->atoms = nullptr;
    if (x->clock) object_free(x->clock);
    x->clock = nullptr;
}

bool is_record(void *x)
{
    return x && record_class && !object_isnogood(x) && object_class(x) == record_class;
}

// The clock's function, on the thread servicing the owner's scheduler.
void record_fire(ScheduleRecord *x)
{
    if (!is_record(x)) return;
    bool owner_live = !x->owner || !object_isnogood(x->owner);
    if (owner_live && x->function) {
        if (x->deferred) {
            defer(x->owner, x->function, x->selector, x->count, x->atoms);
        } else {
            as_function<CallFunction>(x->function)(x->owner, x->selector, x->count, x->atoms);
        }
    }
    object_free(x);
}

// Hands out at most one drain's worth of values.
void drain(t_schedule_queue *q)
{
    t_atom_long value = 0;
    for (int32_t i = 0; i < most_per_drain; ++i) {
        if (lockfreequeue_pop(&q->ring, &value) != ZOL_LOCKFREEQUEUE_OK) return;
        if (q->function) as_function<ValueFunction>(q->function)(q->owner, value);
    }
}

bool is_queue(void *x)
{
    return x && queue_class && !object_isnogood(x) && object_class(x) == queue_class;
}

void queue_fire(t_schedule_queue *q)
{
    if (is_queue(q)) drain(q);
}

void queue_destroy(t_schedule_queue *q)
{
    if (q->clock) object_free(q->clock);  // no drain runs on the scheduler from here on
    q->clock = nullptr;
    drain(q);
    lockfreequeue_release(&q->ring);
}

void make_classes()
{
    if (t_class *c = class_new("schedule_record", nullptr, as_method(record_destroy),
                               sizeof(ScheduleRecord), nullptr, 0)) {
        c->c_tiny = 1;
        record_class = c;
    }
    if (t_class *c = class_new("schedule_queue", nullptr, as_method(queue_destroy),
                               sizeof(t_schedule_queue), nullptr, 0)) {
        c->c_tiny = 1;
        queue_class = c;
    }
}

t_object *live_object(void *x)
{
    return x && !object_isnogood(x) ? static_cast<t_object *>(x) : nullptr;
}

// Makes the record with its atoms and clock and sets the clock delay ms ahead.
void schedule_call(void *owner, method function, double delay, t_symbol *s, int16_t ac,
                   t_atom *av, bool deferred)
{
    if (ac < 0 || (ac > 0 && !av)) return;
    std::call_once(classes_made, make_classes);
    if (!record_class) return;
    auto *x = static_cast<ScheduleRecord *>(object_alloc(record_class));
    if (!x) return;
    x->owner = static_cast<t_object *>(owner);
    x->selector = s;
    x->function = function;
    x->deferred = deferred ? 1 : 0;
    if (ac > 0) {
        x->atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * ac));
        if (!x->atoms) {
            object_free(x);
            return;
        }
        std::memcpy(x->atoms, av, sizeof(t_atom) * ac);
        x->count = ac;
    }
    t_object *live_owner = live_object(owner);
    x->clock = clock_new_withscheduler(x, as_method(record_fire),
                                       scheduler_fromobject(live_owner));
    if (!x->clock) {
        object_free(x);
        return;
    }
    clock_setownermarked(x->clock, live_owner);
    clock_fdelay(x->clock, delay);
}

double at_least_zero(double milliseconds)
{
    return milliseconds < 0.0 ? 0.0 : milliseconds;
}

}  // namespace

int32_t schedule_isrecord(void *record) noexcept
{
    return is_record(record) ? 1 : 0;
}

void schedule_delay(void *owner, method function, int32_t delay, t_symbol *s, int16_t ac,
                    t_atom *av) noexcept
{
    schedule_call(owner, function, at_least_zero(delay), s, ac, av, false);
}

void schedule_fdelay(void *owner, method function, double delay, t_symbol *s, int16_t ac,
                     t_atom *av) noexcept
{
    schedule_call(owner, function, delay, s, ac, av, false);
}

void schedule(void *owner, method function, int32_t time, t_symbol *s, int16_t ac,
              t_atom *av) noexcept
{
    schedulef(owner, function, time, s, ac, av);
}

void schedulef(void *owner, method function, double time, t_symbol *s, int16_t ac,
               t_atom *av) noexcept
{
    schedule_call(owner, function, at_least_zero(time - clock_getftime(nullptr)), s, ac, av,
                  false);
}

void schedule_defer(void *owner, method function, int32_t delay, t_symbol *s, int16_t ac,
                    t_atom *av) noexcept
{
    schedule_call(owner, function, at_least_zero(delay), s, ac, av, true);
}

void schedule_fdefer(void *owner, method function, double delay, t_symbol *s, int16_t ac,
                     t_atom *av) noexcept
{
    schedule_call(owner, function, delay, s, ac, av, true);
}

t_schedule_queue *schedule_queue_new(void *owner, method function) noexcept
{
    std::call_once(classes_made, make_classes);
    if (!queue_class) return nullptr;
    auto *q = static_cast<t_schedule_queue *>(object_alloc(queue_class));
    if (!q) return nullptr;
    q->owner = static_cast<t_object *>(owner);
    q->function = function;
    if (lockfreequeue_init(&q->ring, queue_capacity, queue_value_size) != ZOL_ERR_NONE) {
        object_free(q);
        return nullptr;
    }
    q->clock = clock_new(q, as_method(queue_fire));
    if (!q->clock) {
        object_free(q);
        return nullptr;
    }
    return q;
}

int32_t schedule_queue(t_schedule_queue *q, t_atom_long value) noexcept
{
    if (!is_queue(q)) return -1;
    if (lockfreequeue_push(&q->ring, &value) != ZOL_LOCKFREEQUEUE_OK) return -1;
    clock_fdelay2(q->clock, 0.0, 0.0);
    return 0;
}
