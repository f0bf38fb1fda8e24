// SPDX-License-Identifier: GPL-3.0-or-later
/* Time values: the value an owner keeps for a time attribute, its holder in the owner's
   per-object storage (name -> value, and the keeper the owner uses), setting and reading the
   value, and scheduling the owner's task after it: on a kernel clock when the unit is fixed (on
   the clock source bound to the value's setclock name, when there is one), on a tempo clock of
   the keeper when it follows the tempo. The rate limiter calls the task at most
   once per value. Values attach to the global keeper for resume and tempo notifications. */
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/itm_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/time_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_setclock.h"
#include "zol_sysmem.h"

struct time_value {
    t_object ob;
    /* What a repeating tick reads, the 48 bytes after the header (the clocks' firing loop
       fetches those ahead), so that it costs few cache lines. */
    int32_t flags;
    char defer;
    char pending;               /* a limited call waits */
    method task;
    t_object *taskowner;
    t_clock *clock;             /* fixed units */
    double ms;
    t_symbol *setclock;
    t_symbol *unit;
    double ticks;               /* 0: none stored, see time_getticks */
    double samples;
    double lookahead;
    t_symbol *name;             /* key in the holder */
    t_object *owner;
    t_itmclock *tempoclock;     /* tempo-relative units */
    t_symbol *eventlist;
    t_symbol *listen;           /* owner attribute kept at the value in ms, or null */
    double next;                /* earliest time of the next limited call, ms or ticks */
    t_timeobject *lastquantize;
    char listening;             /* attached to the keeper for tempo changes */
    int32_t bars, beats, units;
    t_atomarray *positiveminimum;
};

namespace {

struct held_value {
    t_symbol *name;
    t_timeobject *value;  /* by reference: the owner frees it */
};

// An owner keeps a few time values (a metro three), so they sit in the holder itself: making
// one costs no table, and the owner's hot records are not spread out by the table's lists.
constexpr int32_t holder_inline_count = 3;

typedef struct itm_interface {
    t_object ob;
    t_itm *keeper;          /* referenced */
    held_value *values;     /* attribute name -> time value: inline, else a sysmem block */
    int32_t count;
    int32_t capacity;
    held_value inline_values[holder_inline_count];
} t_itm_interface;

t_class *time_class = nullptr;
// The same class under a record of its own (not registered), for values that tick their owner:
// the object heap then gives them an arena apart from other values, and a run over many ticks
// reads them in order.
t_class *ticking_class = nullptr;
t_class *holder_class = nullptr;
// Looked up once at start-up: the scheduling paths compare units on every call.
t_symbol *sym_time = nullptr;
t_symbol *sym_empty = nullptr;
t_symbol *sym_samples = nullptr;
t_symbol *sym_bbu = nullptr;
t_symbol *sym_barsbeatsunits = nullptr;
t_symbol *sym_canschedule = nullptr;
t_symbol *sym_setclock = nullptr;
t_symbol *sym_list = nullptr;
t_symbol *sym_ms = nullptr;
t_symbol *sym_ticks = nullptr;
t_symbol *sym_scheduler = nullptr;  // "#S" in the per-object storage
t_symbol *sym_attr_modified = nullptr;
t_symbol *sym_getname = nullptr;
t_symbol *sym_tempo = nullptr;
t_symbol *sym_timesigchanged = nullptr;
t_symbol *sym_schedresumed = nullptr;

// Kept by the value beside the owner's flags: the unit is samples, so the length in ms follows
// the sample rate. A bit of the flags word, so that the scheduling path tests both at once.
constexpr int32_t time_samplesunit = 0x40000000;
// Also kept in the flags: a unit in ms on a kernel clock, with no clock-source name. Everything
// that changes one of those works it out again (mark_plain), so that a repeating tick's
// scheduling tests this one bit.
constexpr int32_t time_plain = 0x20000000;

using Task = void (*)(t_object *, t_atom_long, t_timeobject *);

t_itm_interface *holder_of(t_object *owner)
{
    t_object *found = nullptr;
    if (!owner || object_obex_lookup(owner, sym_time, &found) != ZOL_ERR_NONE || !found)
        return nullptr;
    return object_class(found) == holder_class ? reinterpret_cast<t_itm_interface *>(found)
                                               : nullptr;
}

t_itm *keeper_of(t_timeobject *x)
{
    t_itm_interface *h = holder_of(x->owner);
    return h ? h->keeper : itm_getglobal();
}

held_value *held_find(t_itm_interface *h, t_symbol *name)
{
    for (int32_t i = 0; i < h->count; ++i)
        if (h->values[i].name == name) return &h->values[i];
    return nullptr;
}

// A name given again takes the place of the value it had.
bool held_store(t_itm_interface *h, t_symbol *name, t_timeobject *value)
{
    if (held_value *found = held_find(h, name)) {
        found->value = value;
        return true;
    }
    if (h->count == h->capacity) {
        int32_t capacity = h->capacity * 2;
        auto *grown =
            reinterpret_cast<held_value *>(sysmem_newptr(capacity * sizeof(held_value)));
        if (!grown) return false;
        std::memcpy(grown, h->values, h->count * sizeof(held_value));
        if (h->values != h->inline_values) sysmem_freeptr(h->values);
        h->values = grown;
        h->capacity = capacity;
    }
    h->values[h->count++] = {name, value};
    return true;
}

// The others keep the order they were stored in.
void held_remove(t_itm_interface *h, t_symbol *name)
{
    held_value *found = held_find(h, name);
    if (!found) return;
    held_value *end = h->values + h->count;
    std::memmove(found, found + 1, (end - found - 1) * sizeof(held_value));
    --h->count;
}

void *holder_free(t_itm_interface *h)
{
    // By reference: the values stay with the owner.
    if (h->values && h->values != h->inline_values) sysmem_freeptr(h->values);
    h->values = nullptr;
    h->count = 0;
    h->capacity = 0;
    if (h->keeper) itm_dereference(h->keeper);
    h->keeper = nullptr;
    return nullptr;
}

double owner_now(t_timeobject *x)
{
    double now = 0.0;
    scheduler_gettime(scheduler_fromobject(x->owner), &now);
    return now;
}

[[gnu::noinline]] double samples_ms(t_timeobject *x)
{
    return itm_sampstoms(keeper_of(x), x->samples);
}

void refresh_samples_ms(t_timeobject *x)
{
    if (x->flags & time_samplesunit) x->ms = samples_ms(x);
}

void mark_plain(t_timeobject *x)
{
    constexpr int32_t fixed_clock = ZOL_TIME_USECLOCK | ZOL_TIME_FIXED;
    bool plain = (x->flags & (fixed_clock | time_samplesunit)) == fixed_clock &&
                 x->setclock == sym_empty && x->clock;
    x->flags = plain ? x->flags | time_plain : x->flags & ~time_plain;
}

bool timevalue_is_bbu(t_symbol *unit)
{
    return unit == sym_bbu || unit == sym_barsbeatsunits;
}

void call_task(t_timeobject *x)
{
    as_function<Task>(x->task)(x->taskowner, x->defer, x);
}

void update_listener(t_timeobject *x)
{
    if (x->listen) object_attr_setfloat(x->owner, x->listen, time_getms(x));
}

void reschedule_permanent(t_timeobject *x)
{
    if (!(x->flags & ZOL_TIME_PERMANENT)) return;
    if ((x->flags & ZOL_TIME_CHECKSCHEDULE) &&
        !object_method(x->owner, sym_canschedule, x->name))
        return;
    time_schedule(x, nullptr);
}

// After a limited call: the earliest time of the next one.
[[gnu::noinline]] void open_limit_window(t_timeobject *x)
{
    if (x->flags & ZOL_TIME_FIXED) {
        refresh_samples_ms(x);
        x->next = owner_now(x) + x->ms;
    } else {
        t_itm *k = keeper_of(x);
        x->next = itm_getticks(k) + time_calcquantize(x, k, x->lastquantize);
    }
}

// tick_step for a limited call that waited: open the next limit window, then run. The task
// comes last, as it may free the value.
[[gnu::noinline]] void pending_tick_step(t_timeobject *x)
{
    x->pending = 0;
    open_limit_window(x);
    call_task(x);
}

// The clocks' callback with the rate-limit flag: when a limited call waited, the next limit
// window opens before it runs. The task is always the last step, as it may free the value: a
// repeating tick hands straight on to it and writes nothing in its value. A task that asks for
// a limited call of its own value inside the window keeps that call waiting, and its window
// opens when it runs.
void tick_step(t_timeobject *x)
{
    if (x->pending) [[unlikely]] {
        pending_tick_step(x);
        return;
    }
    call_task(x);
}

void tempo_tick_step(t_timeobject *x, void *, t_timeobject *)
{
    tick_step(x);
}

// Recompute from bars.beats.units, after a time signature change.
void recompute(t_object *o)
{
    if (!o || object_isnogood(o) ||
        (object_class(o) != time_class && object_class(o) != ticking_class))
        return;
    auto *x = reinterpret_cast<t_timeobject *>(o);
    if (!(x->flags & ZOL_TIME_BBUSOURCE)) return;
    t_itm *k = keeper_of(x);
    if (x->flags & ZOL_TIME_LOCATION) {
        int32_t bar = 0, beat = 0;
        double units = 0.0;
        itm_tickstobarbeatunits(k, itm_getticks(k), &bar, &beat, &units, 1);
        bool passed = bar > x->bars || (bar == x->bars && (beat > x->beats ||
                                                           (beat == x->beats && units > x->units)));
        if (passed) return;
    }
    itm_barbeatunitstoticks(k, x->bars, x->beats, x->units, &x->ticks,
                            x->flags & ZOL_TIME_LOCATION);
    x->ms = itm_tickstoms(k, x->ticks);
    if (x->flags & ZOL_TIME_FIXED) update_listener(x);
    else reschedule_permanent(x);
}

void *time_notify(t_timeobject *x, t_symbol *, t_symbol *message, void *sender, void *data)
{
    if (message == sym_attr_modified) {
        t_object *attribute = static_cast<t_object *>(data);
        if (sender == keeper_of(x) && attribute &&
            object_method(attribute, sym_getname) == sym_tempo)
            update_listener(x);
    } else if (message == sym_timesigchanged) {
        recompute(&x->ob);
    } else if (message == sym_schedresumed) {
        x->pending = 0;
    }
    return nullptr;
}

void *time_getowner(t_timeobject *x)
{
    return x->taskowner;
}

void *time_free(t_timeobject *x)
{
    if (t_itm_interface *h = holder_of(x->owner)) {
        if (x->name) held_remove(h, x->name);
    }
    object_detach_byptr(x, itm_getglobal());
    if (x->listening) object_detach_byptr(x, keeper_of(x));
    if (x->clock) object_free(x->clock);
    if (x->tempoclock) object_free(x->tempoclock);
    if (x->positiveminimum) object_free(x->positiveminimum);
    x->clock = nullptr;
    x->tempoclock = nullptr;
    x->positiveminimum = nullptr;
    return nullptr;
}

t_zol_err minimum_get(t_timeobject *x, t_object *, int32_t *ac, t_atom **av)
{
    char alloc = 0;
    if (x->positiveminimum) {
        t_atom_long count = 0;
        t_atom *stored = nullptr;
        atomarray_getatoms(x->positiveminimum, &count, &stored);
        if (count > 0) {
            if (atom_alloc_array(static_cast<int32_t>(count), ac, av, &alloc) != ZOL_ERR_NONE)
                return ZOL_ERR_OUT_OF_MEMORY;
            for (t_atom_long i = 0; i < count && i < *ac; ++i) (*av)[i] = stored[i];
            return ZOL_ERR_NONE;
        }
    }
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setfloat(*av, 0.0);
    return ZOL_ERR_NONE;
}

t_zol_err minimum_set(t_timeobject *x, t_object *, int32_t ac, t_atom *av)
{
    if (!(x->flags & ZOL_TIME_POSITIVE) || ac < 1 || !av) return ZOL_ERR_GENERIC;
    double ticks = 0.0, ms = 0.0;
    t_symbol *unit = nullptr;
    if (itm_parse(keeper_of(x), ac, av, x->flags, &ticks, &ms, &unit, nullptr, nullptr) != 0)
        return ZOL_ERR_GENERIC;
    double amount = itm_isunitfixed(unit) ? ms : ticks;
    if (amount <= 0.0) {
        if (x->positiveminimum) object_free(x->positiveminimum);
        x->positiveminimum = nullptr;
        return ZOL_ERR_NONE;
    }
    if (!x->positiveminimum) x->positiveminimum = atomarray_new(0, nullptr);
    if (!x->positiveminimum) return ZOL_ERR_OUT_OF_MEMORY;
    atomarray_setatoms(x->positiveminimum, ac, av);
    // Apply it to the value held now.
    int32_t count = 0;
    t_atom *current = nullptr;
    itm_format(keeper_of(x), x->ms, time_getticks(x), x->flags, x->unit, &count, &current);
    if (current) {
        time_setvalue(x, nullptr, count, current);
        sysmem_freeptr(current);
    }
    return ZOL_ERR_NONE;
}

// A value below the positive minimum is refused.
bool below_minimum(t_timeobject *x, t_itm *k, double ticks, double ms, t_symbol *unit)
{
    if (!(x->flags & ZOL_TIME_POSITIVE) || !x->positiveminimum) return false;
    t_atom_long count = 0;
    t_atom *stored = nullptr;
    atomarray_getatoms(x->positiveminimum, &count, &stored);
    double min_ticks = 0.0, min_ms = 0.0;
    t_symbol *min_unit = nullptr;
    if (itm_parse(k, static_cast<int32_t>(count), stored, x->flags, &min_ticks, &min_ms,
                  &min_unit, nullptr, nullptr) != 0)
        return false;
    bool min_fixed = itm_isunitfixed(min_unit);
    if (itm_isunitfixed(unit)) return ms < (min_fixed ? min_ms : itm_tickstoms(k, min_ticks));
    return ticks < (min_fixed ? itm_mstoticks(k, min_ms) : min_ticks);
}

// The value setter shared by time_setvalue and the attribute; false when nothing changed.
bool set_value(t_timeobject *x, t_symbol *s, int32_t ac, t_atom *av)
{
    t_itm_interface *h = holder_of(x->owner);
    if (!h) return false;
    t_atom joined[64];
    if (s && s != sym_list && s != sym_empty) {
        int32_t n = ac < 63 ? ac : 63;
        atom_setsym(joined, s);
        for (int32_t i = 0; i < n; ++i) joined[i + 1] = av[i];
        ac = n + 1;
        av = joined;
    }
    t_itm *k = h->keeper;
    double ticks = 0.0, ms = 0.0;
    t_symbol *unit = nullptr;
    int32_t bbu[3] = {0, 0, 0};
    char bbuflag = 0;
    if (itm_parse(k, ac, av, x->flags, &ticks, &ms, &unit, bbu, &bbuflag) != 0) return false;
    if (below_minimum(x, k, ticks, ms, unit)) return false;
    x->ticks = ticks;
    x->ms = ms;
    x->unit = unit;
    if (itm_isunitfixed(unit)) {
        x->flags |= ZOL_TIME_FIXED;
        if (unit == sym_samples) x->samples = itm_mstosamps(k, ms);
    } else {
        x->flags &= ~ZOL_TIME_FIXED;
    }
    if (unit == sym_samples) x->flags |= time_samplesunit;
    else x->flags &= ~time_samplesunit;
    x->bars = bbu[0];
    x->beats = bbu[1];
    x->units = bbu[2];
    if (bbuflag) x->flags |= ZOL_TIME_BBUSOURCE;
    else x->flags &= ~ZOL_TIME_BBUSOURCE;
    mark_plain(x);
    return true;
}

// The clock source bound to the value's setclock name, when that is a "setclock" object.
t_object *bound_source(t_symbol *name)
{
    t_object *bound = name ? name->s_thing : nullptr;
    if (!bound || object_isnogood(bound)) return nullptr;
    return object_classname(bound) == sym_setclock ? bound : nullptr;
}

// On the bound source, else on the plain scheduler.
[[gnu::noinline]] void schedule_named(t_timeobject *x, double delay)
{
    if (t_object *source = bound_source(x->setclock)) setclock_fdelay(source, x->clock, delay);
    else if (x->clock) clock_fdelay2(x->clock, delay, 0.0);
}

// Nearly always nothing is bound to the name: the plain scheduler's path stays short, and a
// repeating tick setting its clock again from the clock's own call shorter still. The name is
// never null (the empty symbol when none was given).
void schedule_fixed(t_timeobject *x, double delay)
{
    if (x->setclock->s_thing) {
        schedule_named(x, delay);
    } else if (t_clock *c = x->clock) {
        if (clock_requeuequick(c, delay)) return;
        clock_fdelay2(c, delay, 0.0);
    }
}

// Samples follow the sample rate: the length in ms is worked out again each time. Apart, so
// that the path of a length in ms keeps no frame.
[[gnu::noinline]] void schedule_samples(t_timeobject *x)
{
    x->ms = samples_ms(x);
    schedule_fixed(x, x->ms);
}

}  // namespace

t_timeobject *time_new(t_object *owner, t_symbol *attrname, method task, int32_t flags) noexcept
{
    if (!time_class || !owner || object_isnogood(owner)) return nullptr;
    t_itm_interface *h = holder_of(owner);
    if (!h) {
        h = static_cast<t_itm_interface *>(object_alloc(holder_class));
        if (!h) return nullptr;
        h->values = h->inline_values;
        h->capacity = holder_inline_count;
        h->keeper = itm_getfromarg(owner, sym_empty);
        itm_reference(h->keeper);
        object_obex_store(owner, sym_time, &h->ob);
    }
    auto *x = static_cast<t_timeobject *>(
        object_alloc((flags & ZOL_TIME_TICKSTEP) && ticking_class ? ticking_class : time_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->taskowner = owner;
    x->name = attrname;
    x->flags = flags & ~(time_samplesunit | time_plain);
    x->task = task;
    x->eventlist = sym_empty;
    x->setclock = sym_empty;
    x->unit = (flags & ZOL_TIME_TICKSONLY) ? sym_ticks : sym_ms;
    if (attrname) held_store(h, attrname, x);
    object_attach_byptr(x, itm_getglobal());
    t_object *scheduler = nullptr;
    if (object_obex_lookup(owner, sym_scheduler, &scheduler) == ZOL_ERR_NONE && scheduler)
        object_obex_storeflags(x, sym_scheduler, scheduler, 2);
    if (flags & ZOL_TIME_USECLOCK) {
        t_scheduler *s = scheduler_fromobject(owner);
        int32_t permanent = flags & ZOL_TIME_PERMANENT ? 1 : 0;
        if (flags & ZOL_TIME_TICKSTEP) {
            x->clock = clock_new_repeating(x, as_method(tick_step), s);
            x->tempoclock = itmclock_new(&x->ob, &x->ob, as_method(tempo_tick_step), 0,
                                         permanent);
        } else {
            x->clock = clock_new_withscheduler(owner, task, s);
            x->tempoclock = itmclock_new(owner, &x->ob, task, 0, permanent);
        }
    }
    mark_plain(x);
    return x;
}

t_timeobject *time_new_custom(t_object *owner, t_symbol *attrname, method task, int32_t flags,
                              t_object *taskowner) noexcept
{
    t_timeobject *x = time_new(owner, attrname, task, flags);
    if (x) x->taskowner = taskowner;
    return x;
}

t_timeobject *time_getnamed(t_object *owner, t_symbol *attrname) noexcept
{
    t_itm_interface *h = holder_of(owner);
    held_value *found = h && attrname ? held_find(h, attrname) : nullptr;
    return found ? found->value : nullptr;
}

t_itm *time_getitm(t_timeobject *x) noexcept
{
    return x ? keeper_of(x) : nullptr;
}

void time_setvalue(t_timeobject *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (!x || !set_value(x, s, ac, av)) return;
    reschedule_permanent(x);
    update_listener(x);
    if (x->name) object_attr_touch(x->owner, x->name);
}

double time_getticks(t_timeobject *x) noexcept
{
    if (!x) return 0.0;
    if (x->ticks != 0.0) return x->ticks;
    if (timevalue_is_bbu(x->unit)) {
        double ticks = 0.0;
        itm_barbeatunitstoticks(keeper_of(x), x->bars, x->beats, x->units, &ticks,
                                x->flags & ZOL_TIME_LOCATION);
        return ticks;
    }
    return 0.0;
}

double time_getms(t_timeobject *x) noexcept
{
    if (!x) return 0.0;
    if (x->flags & ZOL_TIME_FIXED) {
        refresh_samples_ms(x);
        return x->ms;
    }
    return 60000.0 / itm_gettempo(keeper_of(x)) * (time_getticks(x) / 480.0);
}

void time_getphase(t_timeobject *x, double *phase, double *slope, double *ticks) noexcept
{
    if (!x || !phase) return;
    if (x->flags & ZOL_TIME_FIXED) {
        *phase = 0.0;
        return;
    }
    t_itm *k = keeper_of(x);
    double p = itm_getticks(k);
    if (ticks) *ticks = p;
    double b = time_getticks(x);
    *phase = b != 0.0 ? std::fmod(p, b) / b : 0.0;
    if (!slope) return;
    if (itm_getstate(k) && b != 0.0) {
        double sr = std::trunc(itm_getsr(k));
        double t = itm_gettempo(k);
        *slope = 1.0 / (sr * b / (itm_getresolution() * t / 60000.0) / 1000.0);
    } else {
        *slope = 0.0;
    }
}

int32_t time_isfixedunit(t_timeobject *x) noexcept
{
    return x && (x->flags & ZOL_TIME_FIXED) ? 1 : 0;
}

void time_enable_attributes(t_timeobject *x) noexcept
{
    if (!x) return;
    t_atom off;
    atom_setlong(&off, (x->flags & ZOL_TIME_FIXED) ? 1 : 0);
    for (const char *name : {"quantize", "transport"})
        object_attr_attr_setvalueof(x->owner, gensym(name), gensym("disabled"), 1, &off);
}

void time_listen(t_timeobject *x, t_symbol *attrname) noexcept
{
    if (!x || !attrname) return;
    t_itm_interface *h = holder_of(x->owner);
    if (!h || !h->keeper) return;
    x->listen = attrname;
    if (h->keeper != itm_getglobal() && !x->listening) {
        object_attach_byptr(x, h->keeper);
        x->listening = 1;
    }
    update_listener(x);
}

namespace {

// Scheduling on the keeper's tempo clock, apart from the fixed units' path: a repeating value
// with a fixed unit then pays for none of what this needs.
[[gnu::noinline]] void schedule_tempo(t_timeobject *x, t_timeobject *quantize)
{
    t_itm *k = keeper_of(x);
    if ((x->flags & (ZOL_TIME_PERMANENT | ZOL_TIME_LOCATION)) ==
        (ZOL_TIME_PERMANENT | ZOL_TIME_LOCATION)) {
        itmclock_set(x->tempoclock, k, nullptr, time_getticks(x));
        return;
    }
    double delay = quantize ? time_calcquantize(x, k, quantize) : time_getticks(x);
    int32_t grid = quantize ? static_cast<int32_t>(time_getticks(quantize)) : 0;
    itmclock_delay(x->tempoclock, k, nullptr, delay, grid);
}

}  // namespace

void time_schedule(t_timeobject *x, t_timeobject *quantize) noexcept
{
    if (!x) return;
    // As every repeating tick in ms: one bit, then only whether a clock source is bound to the
    // empty name.
    const int32_t flags = x->flags;
    if (flags & time_plain) [[likely]] {
        if (!x->setclock->s_thing && clock_requeuequick(x->clock, x->ms)) [[likely]]
            return;
        schedule_fixed(x, x->ms);
        return;
    }
    constexpr int32_t fixed_clock = ZOL_TIME_USECLOCK | ZOL_TIME_FIXED;
    if ((flags & (fixed_clock | time_samplesunit)) == fixed_clock) {
        schedule_fixed(x, x->ms);
        return;
    }
    if ((flags & fixed_clock) == fixed_clock)
        schedule_samples(x);
    else if (flags & ZOL_TIME_USECLOCK)
        schedule_tempo(x, quantize);
}

void time_now(t_timeobject *x, t_timeobject *quantize) noexcept
{
    if (!x || !(x->flags & ZOL_TIME_USECLOCK)) return;
    if (x->flags & ZOL_TIME_FIXED) {
        schedule_fixed(x, 0.0);
        return;
    }
    t_itm *k = keeper_of(x);
    if ((x->flags & (ZOL_TIME_PERMANENT | ZOL_TIME_LOCATION)) ==
        (ZOL_TIME_PERMANENT | ZOL_TIME_LOCATION)) {
        itmclock_set(x->tempoclock, k, nullptr, 0.0);
        return;
    }
    double delay = 0.0;
    int32_t grid = 0;
    if (quantize) {
        double held = x->ticks;
        x->ticks = 0.0;  // as if the value were 0
        delay = time_calcquantize(x, k, quantize);
        x->ticks = held;
        grid = static_cast<int32_t>(quantize->ticks);
    }
    itmclock_delay(x->tempoclock, k, nullptr, delay, grid);
}

double time_calcquantize(t_timeobject *x, t_itm *keeper, t_timeobject *quantize) noexcept
{
    if (!x) return 0.0;
    double b = timevalue_is_bbu(x->unit) ? time_getticks(x) : x->ticks;
    double a = quantize ? time_getticks(quantize) : 0.0;
    if (a == 0.0) return b;
    double c = itm_getticks(keeper ? keeper : keeper_of(x)) + b;
    double d = c / a;
    double e = std::trunc(d);
    double fraction = d - e;
    if (fraction > 0.49 || (fraction > 0.0 && a > b)) e += 1.0;
    double f = e * a - c;
    return f + b >= 0.0 ? f + b : b - f;
}

void time_schedule_limit(t_timeobject *x, t_timeobject *quantize) noexcept
{
    if (!x || x->pending) return;
    if (x->flags & ZOL_TIME_FIXED) {
        double now = owner_now(x);
        if (now < x->next) {
            x->pending = 1;
            clock_fdelay(x->clock, x->next - now);
            return;
        }
        refresh_samples_ms(x);
        x->next = now + x->ms;
        call_task(x);  // last: it may free the value
        return;
    }
    t_itm *k = keeper_of(x);
    double b = quantize ? time_calcquantize(x, k, quantize) : time_getticks(x);
    x->lastquantize = quantize;
    double c = itm_getticks(k);
    if (x->next - c > b) x->next = c;
    if (c >= x->next) {
        x->next = c + b;
        call_task(x);  // last: it may free the value
        return;
    }
    x->pending = 1;
    itmclock_delay(x->tempoclock, k, nullptr, x->next - c,
                   quantize ? static_cast<int32_t>(time_getticks(quantize)) : 0);
}

void time_stop(t_timeobject *x) noexcept
{
    if (!x) return;
    if (x->flags & ZOL_TIME_FIXED) {
        if (x->clock) clock_unset(x->clock);
    } else if (x->tempoclock) {
        itmclock_unset(x->tempoclock);
    }
}

void time_setclock(t_timeobject *x, t_symbol *setclock) noexcept
{
    if (!x || !setclock || !x->clock) return;
    t_object *old = bound_source(x->setclock);
    x->setclock = setclock;
    mark_plain(x);
    // A pending event keeps the time it still has to wait, measured on the clock it leaves.
    double remaining = -1.0;
    clock_settle(x->clock);
    if (x->clock->list) {
        double now = 0.0;
        if (old) now = setclock_gettime(old);
        else scheduler_gettime(x->clock->scheduler, &now);
        remaining = x->clock->time - now;
    }
    if (old) clock_unset(x->clock);
    if (remaining >= 0.0) setclock_fdelay(bound_source(setclock), x->clock, remaining);
}

void time_initclass(void) noexcept
{
    if (time_class) return;
    sym_time = gensym("time");
    sym_empty = gensym("");
    sym_samples = gensym("samples");
    sym_bbu = gensym("bbu");
    sym_barsbeatsunits = gensym("bars.beats.units");
    sym_canschedule = gensym("canschedule");
    sym_setclock = gensym("setclock");
    sym_list = gensym("list");
    sym_ms = gensym("ms");
    sym_ticks = gensym("ticks");
    sym_scheduler = gensym("#S");
    sym_attr_modified = gensym("attr_modified");
    sym_getname = gensym("getname");
    sym_tempo = gensym("tempo");
    sym_timesigchanged = gensym("timesigchanged");
    sym_schedresumed = gensym("schedresumed");
    auto make = [] {
        t_class *c = class_new("time", nullptr, as_method(time_free), sizeof(t_timeobject),
                               nullptr, 0);
        class_addmethod(c, as_method(time_getowner), "getowner", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(time_notify), "notify", ZOL_ARG_CANT, 0);
        class_addattr(c, attribute_new("positiveminimum", gensym("atom"), 0,
                                       as_method(minimum_get), as_method(minimum_set)));
        return c;
    };
    t_class *c = make();
    class_register(gensym("nobox"), c);
    time_class = c;
    ticking_class = make();

    t_class *h = class_new("itm_interface", nullptr, as_method(holder_free),
                           sizeof(t_itm_interface), nullptr, 0);
    class_register(gensym("nobox"), h);
    holder_class = h;
    itm_setrearmfunction(recompute);
}

/* For the attribute file: the holder's keeper, replacing it. */
t_itm *time_holder_keeper(t_object *owner) noexcept
{
    t_itm_interface *h = holder_of(owner);
    return h ? h->keeper : nullptr;
}

void time_holder_switch(t_object *owner, t_itm *keeper) noexcept
{
    t_itm_interface *h = holder_of(owner);
    if (!h || !keeper || keeper == h->keeper) return;
    itm_reference(keeper);
    t_itm *old = h->keeper;
    h->keeper = keeper;
    // The names first: a "reschedule" may free or make values of the owner.
    std::vector<t_symbol *> names;
    try {
        for (int32_t i = 0; i < h->count; ++i) names.push_back(h->values[i].name);
    } catch (const std::bad_alloc &) {
        names.clear();
    }
    for (t_symbol *name : names) {
        t_timeobject *x = time_getnamed(owner, name);
        if (!x) continue;
        if (x->tempoclock) itmclock_unset(x->tempoclock);
        object_detach_byptr(x, old);
        object_attach_byptr(x, keeper);
        object_method(x->owner, gensym("reschedule"), x);
    }
    itm_dereference(old);
}

bool time_attr_setvalue(t_timeobject *x, int32_t ac, t_atom *av) noexcept
{
    if (!set_value(x, nullptr, ac, av)) return false;
    reschedule_permanent(x);
    update_listener(x);
    return true;
}

void time_attr_format(t_timeobject *x, int32_t *ac, t_atom **av) noexcept
{
    itm_format(keeper_of(x), x->ms, time_getticks(x), x->flags, x->unit, ac, av);
}

double *time_lookahead_field(t_timeobject *x) noexcept
{
    return &x->lookahead;
}

char *time_defer_field(t_timeobject *x) noexcept
{
    return &x->defer;
}

t_symbol **time_eventlist_field(t_timeobject *x) noexcept
{
    return &x->eventlist;
}
