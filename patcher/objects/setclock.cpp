// SPDX-License-Identifier: GPL-3.0-or-later
/* "setclock": a named time base that users drive and other objects schedule their clocks on
   (the setclock_ calls). Its time is set or added to by numbers ("pass", "add"), runs at a
   fraction of real time ("mul"), or is spread between irregular time stamps ("interp"); "ext"
   and "smpte" follow an outside time that nothing in this system supplies, so their time stays
   0. The first object of a name is active and binds the name; later ones of that name pass
   their input to it, and freeing the active one hands the name to one of them. Clocks set on a
   source wait on its pending list, sorted by time, which every thread touches under the list
   lock of the object's scheduler as it was made; a clock joins any list by claiming it
   atomically, so it moves between sources and schedulers whichever locks guard them. A clock
   is taken off the list before it fires, with no lock held.
   The class and the process-wide list of objects belong to the main thread. */
#include "patcher/objects/setclock_internal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_inout.h"
#include "zol_oldclass.h"
#include "zol_post.h"
#include "zol_setclock.h"

namespace {

enum Mode { mode_inert = 0, mode_pass = 1, mode_add = 2, mode_ext = 4, mode_interp = 5,
            mode_mul = 6, mode_smpte = 7 };

constexpr double interval_min = 0.001;  // ms
constexpr double interval_max = 50000.0;
constexpr double interp_unit = 1024.0;  // accumulator units per ms
constexpr double outside_jump = 500.0;  // ms an outside time may differ before clocks move

typedef struct setclock {
    t_object ob;
    t_clock *own;             /* the tick; made at activation */
    t_clocklist pending;      /* clocks set on this source, by time; under pending.lock */
    t_symbol *name;
    int32_t mode;
    t_symbol *modename;       /* parsed again when the object becomes active */
    double time;              /* ms */
    double last;              /* "mul": time at the last tick; "interp": scheduler time of the
                                 last input */
    double factor;
    double interval;          /* ms between ticks */
    double step;              /* "mul": ms per tick; "interp": accumulator units per tick */
    double accumulator;       /* "interp": time in 1/1024 ms */
    double lastinput;         /* "interp": ms the last input stands for */
    double segment;           /* "interp": time at the last input */
    struct setclock *master;  /* whose time drives the own clock, or null */
    struct setclock *owner;   /* the active object of the name, for an inactive one */
    struct setclock *next;    /* process-wide list, newest first */
    t_outlet *out;
} t_setclock;

t_messlist *setclock_holder = nullptr;  // the class, kept for the process
t_setclock *all = nullptr;              // main thread

bool is_setclock(const void *x)
{
    return x && liveobject_check(x) &&
           object_classname(const_cast<void *>(x)) == gensym("setclock");
}

double scheduler_now()
{
    return clock_getftime(nullptr);
}

bool runs_clock(int32_t mode)
{
    return mode == mode_ext || mode == mode_interp || mode == mode_mul || mode == mode_smpte;
}

// Where numbers, "set", "ft1", "reset" and "bang" act: the active object of the name.
t_setclock *target(t_setclock *x)
{
    return x->owner ? x->owner : x;
}

void schedule_own(t_setclock *x, double delay)
{
    if (!x->own) return;
    if (x->master) setclock_fdelay(&x->master->ob, x->own, delay);
    else clock_fdelay(x->own, delay);
}

// Fires every clock due at or before now, each while the time reads its own; the head is read
// again after each call, so one set during a call fires in this pass when it is already due.
void fire_due(t_setclock *x, double now)
{
    for (;;) {
        double time = 0.0;
        method function = nullptr;
        void *argument = nullptr;
        t_qelem *element = nullptr;
        t_clock *due = nullptr;
        {
            std::scoped_lock guard(*x->pending.lock);
            due = clocklist_popdue(&x->pending, now, &time, &function, &argument, &element);
        }
        if (!due) break;
        x->time = time;
        clock_fire(due, function, argument, element);
    }
    x->time = now;
}

// No outside time exists: it reads 0. A jump of more than outside_jump moves every waiting
// clock to the difference, as a time code that jumps would.
void follow_outside(t_setclock *x)
{
    const double outside = 0.0;
    double difference = outside - x->time;
    if (std::fabs(difference) > outside_jump) {
        std::scoped_lock guard(*x->pending.lock);
        for (t_clock *c = x->pending.first; c; c = c->link) c->time = c->key = difference;
    }
    x->time = outside;
}

void tick(t_setclock *x) noexcept
{
    switch (x->mode) {
    case mode_pass: break;  // the input is the time itself
    case mode_add: break;
    case mode_mul:
        x->last = x->time;
        x->time += x->step;
        break;
    case mode_interp:
        x->accumulator += x->step;
        x->time = std::fmin(x->segment + x->lastinput - 1.0, x->accumulator / interp_unit);
        break;
    case mode_ext:
    case mode_smpte: follow_outside(x); break;
    default: break;
    }
    fire_due(x, x->time);
    if (runs_clock(x->mode)) schedule_own(x, x->interval);
}

void set_mul_step(t_setclock *x)
{
    if (x->factor == 0.0) x->factor = 1.0;
    x->accumulator = 0.0;
    x->step = x->interval / x->factor;
}

int32_t parse_mode(t_symbol *s)
{
    struct Name { const char *text; int32_t mode; };
    static const Name names[] = {{"", mode_pass},        {"pass", mode_pass},
                                 {"add", mode_add},      {"ext", mode_ext},
                                 {"interp", mode_interp}, {"mul", mode_mul},
                                 {"smpte", mode_smpte}};
    for (const Name &n : names)
        if (s == gensym(n.text)) return n.mode;
    error("setclock: no mode %s", s->s_name);
    return mode_inert;
}

void activate(t_setclock *x)
{
    if (!x->own) x->own = clock_new_withscheduler(x, as_method(tick), scheduler_fromobject(&x->ob));
    x->name->s_thing = &x->ob;
    x->mode = parse_mode(x->modename);
    if (x->mode == mode_mul) {
        x->time = x->last = scheduler_now();
        set_mul_step(x);
        schedule_own(x, 0.0);
    } else if (x->mode == mode_ext || x->mode == mode_smpte) {
        x->time = x->last = 0.0;
        schedule_own(x, 0.0);
    }
}

void number(t_setclock *x, double value)
{
    x = target(x);
    switch (x->mode) {
    case mode_pass:
        x->time = value;
        tick(x);
        break;
    case mode_add:
        x->time += value;
        tick(x);
        break;
    case mode_mul:
        if (!(value == 0.0)) {  // NaN counts as not 0
            x->factor = value;
            x->accumulator = 0.0;
            x->step = x->interval / value;
        }
        schedule_own(x, 0.0);
        break;
    case mode_interp: {
        double end = x->lastinput + x->segment - 1.0;
        x->time = end;
        fire_due(x, end);
        x->time = end + 1.0;
        x->lastinput = value;
        double now = scheduler_now();
        double elapsed = now - x->last;
        if (!(elapsed > 0.0)) elapsed = 1.0;
        x->step = value * x->interval * interp_unit / elapsed;
        x->last = now;
        x->accumulator = x->time * interp_unit;
        x->segment = x->time;
        schedule_own(x, 0.0);
        break;
    }
    default: break;  // "ext", "smpte" and inert objects take no numbers
    }
}

void *setclock_float(t_setclock *x, double value) noexcept
{
    number(x, value);
    return nullptr;
}

void *setclock_int(t_setclock *x, t_atom_long value) noexcept
{
    number(x, static_cast<double>(value));
    return nullptr;
}

void *setclock_ft1(t_setclock *x, double value) noexcept
{
    x = target(x);
    x->interval = std::fmax(interval_min, std::fmin(interval_max, value));
    if (std::isnan(value)) x->interval = interval_min;
    if (x->mode == mode_mul) set_mul_step(x);
    return nullptr;
}

void *setclock_set(t_setclock *x, double value) noexcept
{
    x = target(x);
    if (x->mode == mode_pass || x->mode == mode_add) x->time = value;
    else x->time += value;
    tick(x);
    return nullptr;
}

void *setclock_bang(t_setclock *x) noexcept
{
    t_setclock *source = target(x);
    if (source->mode == mode_inert) return nullptr;
    outlet_float(x->out, source->time);
    return nullptr;
}

void *setclock_clock(t_setclock *x, t_symbol *s) noexcept
{
    if (x->mode == mode_inert) return nullptr;
    t_setclock *master = nullptr;
    if (s && s->s_name[0]) {
        if (!is_setclock(s->s_thing)) {
            object_error(&x->ob, "%s not a setclock", s->s_name);
            return nullptr;
        }
        master = reinterpret_cast<t_setclock *>(s->s_thing);
    }
    x->master = master;
    if (runs_clock(x->mode) && x->own) {
        clock_unset(x->own);
        schedule_own(x, 0.0);
    }
    return nullptr;
}

void *setclock_reset(t_setclock *x, double value) noexcept
{
    x = target(x);
    if (x->mode != mode_interp) return nullptr;
    x->accumulator = value * interp_unit;
    x->segment = x->time = x->last = value;
    return nullptr;
}

void *setclock_fdelay_method(t_setclock *x, t_clock *c, double delay) noexcept
{
    setclock_fdelay(&x->ob, c, delay);
    return nullptr;
}

void *setclock_delay_method(t_setclock *x, t_clock *c, t_ptr_int delay) noexcept
{
    setclock_delay(&x->ob, c, static_cast<int32_t>(delay));
    return nullptr;
}

void *setclock_unset_method(t_setclock *x, t_clock *c) noexcept
{
    setclock_unset(&x->ob, c);
    return nullptr;
}

void *setclock_dblclick(t_setclock *x) noexcept
{
    if (!x) {
        post("system clock");
        return nullptr;
    }
    object_post(&x->ob, "setclock %s at %.4f:", x->name->s_name, x->time);
    // Copied under the lock, posted without it.
    struct Line { double time; method function; t_symbol *owner; };
    Line lines[64];
    int count = 0;
    {
        std::scoped_lock guard(*x->pending.lock);
        for (t_clock *c = x->pending.first; c && count < 64; c = c->link, ++count) {
            lines[count] = {c->time, c->function,
                            c->owner ? object_classname(c->owner) : gensym("")};
        }
    }
    for (int i = 0; i < count; ++i) {
        object_post(&x->ob, " %ld time %.4f fun %lx owner %s", static_cast<long>(i),
                    lines[i].time,
                    static_cast<unsigned long>(reinterpret_cast<t_ptr_uint>(lines[i].function)),
                    lines[i].owner->s_name);
    }
    return nullptr;
}

void *setclock_assist(t_setclock *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    const char *said = io == ZOL_ASSIST_INLET
                           ? (index == 0 ? " Time Values or Adjustments" : " Time Update Interval")
                           : " Current Time of Clock (bang Message)";
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s", said);
    return nullptr;
}

// Followers of a freed source would drive their tick from a list that is gone: they go back
// to the scheduler.
void release_followers(t_setclock *x)
{
    for (t_setclock *y = all; y; y = y->next) {
        if (y->master != x) continue;
        y->master = nullptr;
        if (runs_clock(y->mode) && y->own) clock_fdelay(y->own, 0.0);
    }
}

void hand_over(t_setclock *x)
{
    t_setclock *heir = nullptr;
    for (t_setclock *y = all; y; y = y->next) {
        if (y->owner != x) continue;
        if (!heir) {
            heir = y;
            heir->owner = nullptr;
            activate(heir);
        } else {
            y->owner = heir;
        }
    }
    if (!heir && !x->owner && x->name && x->name->s_thing == &x->ob) x->name->s_thing = nullptr;
}

void unlist(t_setclock *x)
{
    for (t_setclock **at = &all; *at; at = &(*at)->next) {
        if (*at != x) continue;
        *at = x->next;
        break;
    }
}

void *setclock_free(t_setclock *x) noexcept
{
    {
        std::scoped_lock guard(*x->pending.lock);
        clocklist_dropall(&x->pending);
    }
    if (x->own) {
        clock_unset(x->own);  // from the master's list too
        object_free(x->own);
        x->own = nullptr;
    }
    unlist(x);
    release_followers(x);
    hand_over(x);
    return nullptr;
}

t_messlist *setclock_class()
{
    if (setclock_holder) return setclock_holder;
    t_symbol *name = gensym("setclock");
    if (classbuilder_push(nullptr, name, 0, nullptr) != ZOL_ERR_NONE) return nullptr;
    classbuilder_setup(name, as_method(setclock_free), sizeof(t_setclock), 0);
    classbuilder_addmess(as_method(setclock_bang), gensym("bang"), 0);
    classbuilder_addmess(as_method(setclock_int), gensym("int"), ZOL_ARG_LONG, 0);
    classbuilder_addmess(as_method(setclock_float), gensym("float"), ZOL_ARG_FLOAT, 0);
    classbuilder_addmess(as_method(setclock_ft1), gensym("ft1"), ZOL_ARG_FLOAT, 0);
    classbuilder_addmess(as_method(setclock_set), gensym("set"), ZOL_ARG_FLOAT, 0);
    classbuilder_addmess(as_method(setclock_clock), gensym("clock"), ZOL_ARG_DEFSYM, 0);
    classbuilder_addmess(as_method(setclock_reset), gensym("reset"), ZOL_ARG_DEFFLOAT, 0);
    classbuilder_addmess(as_method(setclock_delay_method), gensym("delay"), ZOL_ARG_CANT, 0);
    classbuilder_addmess(as_method(setclock_fdelay_method), gensym("fdelay"), ZOL_ARG_CANT, 0);
    classbuilder_addmess(as_method(setclock_unset_method), gensym("unset"), ZOL_ARG_CANT, 0);
    classbuilder_addmess(as_method(setclock_dblclick), gensym("dblclick"), ZOL_ARG_CANT, 0);
    classbuilder_addmess(as_method(setclock_assist), gensym("assist"), ZOL_ARG_CANT, 0);
    classbuilder_addmess(as_method(stdinletinfo), gensym("inletinfo"), ZOL_ARG_CANT, 0);
    classbuilder_finish(&setclock_holder);
    return setclock_holder;
}

double time_of(t_object *source)
{
    if (!is_setclock(source)) return scheduler_now();
    auto *x = reinterpret_cast<t_setclock *>(source);
    switch (x->mode) {
    case mode_pass:
    case mode_add:
    case mode_mul: return x->time;
    case mode_ext:
    case mode_smpte: return 0.0;
    default: return scheduler_now();
    }
}

}  // namespace

void *setclock_make(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) {
        object_error(gensym("#B")->s_thing, "setclock: bad arguments");
        return nullptr;
    }
    t_messlist *c = setclock_class();
    auto *x = c ? static_cast<t_setclock *>(newobject(c)) : nullptr;
    if (!x) return nullptr;
    x->name = atom_getsym(av);
    x->modename = ac > 1 && atom_gettype(av + 1) == atomtype_sym ? atom_getsym(av + 1)
                                                                  : gensym("");
    x->factor = ac > 2 ? atom_getfloat(av + 2) : 1.0;
    inlet_new_imp(x, x, gensym("float"), gensym("ft1"));
    x->out = outlet_new(x, nullptr);
    x->interval = 5.0;
    x->pending.lock = &scheduler_root(scheduler_fromobject(&x->ob))->list_lock;
    t_object *bound = x->name->s_thing;
    if (bound && is_setclock(bound)) {
        x->owner = reinterpret_cast<t_setclock *>(bound);
    } else if (bound) {
        object_error(&x->ob, "%s in use", x->name->s_name);
        return x;  // inert, in no list
    } else {
        activate(x);
    }
    x->next = all;
    all = x;
    return x;
}

void setclock_fdelay(t_object *source, t_clock *c, double milliseconds) noexcept
{
    if (!c) return;
    if (!source) {
        clock_fdelay2(c, milliseconds, 0.0);
        return;
    }
    if (!is_setclock(source)) return;
    auto *x = reinterpret_cast<t_setclock *>(source);
    for (;;) {
        clock_unset(c);
        std::scoped_lock guard(*x->pending.lock);
        if (clocklist_insert(&x->pending, c, x->time + milliseconds)) return;
    }
}

void setclock_delay(t_object *source, t_clock *c, int32_t milliseconds) noexcept
{
    setclock_fdelay(source, c, static_cast<double>(milliseconds));
}

void setclock_unset(t_object *, t_clock *c) noexcept
{
    clock_unset(c);
}

t_atom_long setclock_gettime(t_object *source) noexcept
{
    // 2^63 and -2^63 are exact doubles: the bounds of what converts.
    constexpr double past_greatest = 9223372036854775808.0;
    double time = std::trunc(time_of(source));
    if (!(time > -past_greatest)) return INT64_MIN;  // NaN too
    return time < past_greatest ? static_cast<t_atom_long>(time) : INT64_MAX;
}

void setclock_getftime(t_object *source, double *time) noexcept
{
    if (time) *time = time_of(source);
}

double setclock_fgettime(t_object *source) noexcept
{
    return time_of(source);
}
