// SPDX-License-Identifier: GPL-3.0-or-later
/* The "line" box: ramps to a target in steps of one grain (20 ms unless changed), ending exactly
   on the target, then bangs its right outlet. A list of value-and-time pairs chains ramps. Each
   delay is shortened by the lateness of the tick before it, so the steps stay on the grain grid;
   the last step of a ramp that is not a whole number of grains long comes early. Ticks run on a
   clock of the object's scheduler, or on a named clock source, with the object's scheduler made
   current. Messages may come from any thread; no locks of its own. */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/module_attr.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "common/scheduler_scope.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_setclock.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Pairs read from one list, the first included: at 129 up to 258 atoms are used and 128 pairs are
// stored, as the first goes straight into a ramp.
constexpr int32_t default_maxpoints = 129;
constexpr int32_t least_maxpoints = 16;
constexpr int32_t most_maxpoints = 32767;
constexpr double default_grain = 20;

struct Segment {
    double value;
    t_atom time;  /* as it came */
};

// The object header has to stay the first member, since the host handles a t_line through a
// pointer to it.
struct t_line {
    t_object ob;
    t_outlet *ramp;
    t_outlet *end;
    void *proxies[2];  /* inlets 1 (time) and 2 (grain) */
    t_clock *clock;
    // At rest this is the value the line holds, and the next ramp starts from it.
    double target;
    double grain;
    // Kept up to date during a ramp; start_ramp reads it as the starting value only while steps is
    // not 0.
    double current;
    int32_t steps;     /* ticks left in the ramp; 0 at rest */
    double increment;
    // Used by one ramp only: start_ramp clears it together with timepending, and a value that
    // finds no time pending jumps.
    double pendingtime;
    char timepending;
    double nexttick;   /* clock-source time the pending tick is due; 0: none */
    double remainder;  /* steps * grain - ramp time */
    // Set once a ramp is under way and cleared by halt, so jumps, set and stop send no bang.
    int32_t endbang;
    t_symbol *clocksource;
    t_scheduler *scheduler;
    char floatoutput;  /* 0 off, 1 on, 2 auto */
    // The outcome of the last fine_ramp_check; it makes the line send floats even when floatoutput
    // is 0.
    char autofloat;
    char floatexplicit;
    int32_t paused;
    // Also the index, plus one, of the next pair in segments. While it is above 0, start_ramp
    // leaves autofloat alone.
    int32_t queued;    /* pairs of the list still to ramp through */
    int32_t segcount;
    Segment *segments; /* the last pair of a list first */
    t_atom_long maxpoints;
    char constructing;
    char compatmode;
};

t_class *line_class = nullptr;
t_symbol *sym_empty, *sym_unset;

// --- the clock source: a named one when chosen, else the object's scheduler

// The clock source object bound to name, or null when the name is empty or holds none.
t_object *bound_source(t_symbol *name) noexcept
{
    // The name is looked up at every call and no pointer is kept, so a source that is bound or
    // unbound later is noticed at the next use.
    if (!name || name == sym_empty) return nullptr;
    t_object *bound = name->s_thing;
    // A symbol may be bound to some other kind of object; only one with an "unset" method counts
    // as a clock source.
    return bound && zgetfn(bound, sym_unset) ? bound : nullptr;
}

double source_now(t_line *x) noexcept
{
    double now = 0;
    setclock_getftime(bound_source(x->clocksource), &now);
    return now;
}

void source_delay(t_line *x, double delay) noexcept
{
    setclock_fdelay(bound_source(x->clocksource), x->clock, delay);
}

void source_unset(t_line *x) noexcept
{
    setclock_unset(bound_source(x->clocksource), x->clock);
}

// --- output

t_atom_long as_int32(double v) noexcept
{
    // NaN and values beyond 32 bits are dealt with first because casting them would be undefined.
    // The rest lose their fraction toward zero: 2.7 gives 2, -2.7 gives -2.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void send_value(t_line *x, double v) noexcept
{
    if (x->floatoutput == 1 || x->autofloat)
        outlet_float(x->ramp, v);
    else
        outlet_int(x->ramp, as_int32(v));
}

// A symbol in a list counts as 0 and keeps its place, so the pairs after it do not shift.
double atom_number(const t_atom *a) noexcept
{
    short type = atom_gettype(a);
    return type == atomtype_long || type == atomtype_float ? atom_getfloat(a) : 0;
}

// --- ramps

int32_t step_count(double time, double grain) noexcept
{
    // For whole milliseconds this rounds up to full grains: with a grain of 20, 20 ms gives 1
    // step, 21 ms gives 2 and 50 ms gives 3. Taking 1 off first keeps an exact multiple from
    // gaining a step.
    double steps = (std::max(time, 1.0) - 1) / grain + 1;
    return steps >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(steps);
}

// Small ramps of an integer line switch it to floats; true once the question is settled.
bool fine_ramp_check(t_line *x, double distance, double time) noexcept
{
    // A chosen floatoutput of 0 or 1 outranks the ramp's size, so the question is settled without
    // floats.
    if (x->floatexplicit) {
        x->autofloat = 0;
        return true;
    }
    double t = std::max(time, 1.0);
    double divisor = x->compatmode ? step_count(t, x->grain) : t / x->grain;
    // Both limits must hold. At a grain of 20, 0 to 1 in 100 ms moves 0.2 a step and turns floats
    // on; in 40 ms it moves 0.5 and does not. 0 to 10 in 1000 ms also moves 0.2, but its distance
    // is over 1.
    if (!x->compatmode && std::fabs(distance / divisor) < 0.4 && std::fabs(distance) <= 1) {
        x->autofloat = 1;
        return true;
    }
    x->autofloat = 0;
    return false;
}

bool next_step_is_last(const t_line *x) noexcept
{
    // The small margin absorbs the rounding that builds up in current through repeated additions.
    if (x->increment > 0) return x->increment + 0.000001 >= x->target - x->current;
    if (x->increment < 0) return -(x->increment - 0.000001) >= x->current - x->target;
    return false;
}

// With the object's scheduler current.
void schedule_next(t_line *x) noexcept
{
    // Read afresh for each tick: a grain changed in mid-ramp alters the spacing, while the steps
    // left and the increment stay as start_ramp set them.
    double delay = x->grain;
    double now = source_now(x);
    // Example: 0 to 10 in 50 ms at a grain of 20 has 3 steps, an increment of 4 and a remainder of
    // 10. At 8 the next step would pass 10, so the last delay is 20 - 10 and the ramp takes 20 +
    // 20 + 10 ms.
    if (!x->compatmode && x->remainder != 0 && next_step_is_last(x))
        delay = std::max(x->grain - x->remainder, 0.0);
    // A tick due at 1000 that runs at 1003 waits 17, so the next is due at 1020 and lateness does
    // not add up.
    if (x->nexttick != 0) delay -= now - x->nexttick;
    x->nexttick = now + delay;
    source_delay(x, delay);
}

void line_tick(t_line *x) noexcept;

// Sets up the whole ramp; without schedule the caller has to call schedule_next itself. In
// compatmode the first step is taken at once inside this call, otherwise it comes after the first
// delay.
void start_ramp(t_line *x, double to, double time, bool schedule) noexcept
{
    // A ramp that interrupts another goes on from the value reached, not from the old target.
    double from = x->steps != 0 ? x->current : x->target;
    // With 1.0 as the first argument a NaN time also becomes 1, since std::max returns its first
    // argument when the comparison fails.
    double t = std::max(1.0, time);
    int32_t steps = step_count(t, x->grain);
    // Outside compatmode the divisor is the exact number of grains, such as 2.5, not the rounded
    // step count; the shortened last delay makes up the difference.
    x->increment = x->compatmode ? (to - from) / steps : (to - from) / (t / x->grain);
    x->remainder = steps * x->grain - t;
    // Only the first ramp of a list gets here with nothing queued, so the later ones keep its
    // choice of ints or floats.
    if (x->queued == 0) fine_ramp_check(x, to - from, t);
    x->current = from;
    x->target = to;
    x->steps = steps;
    x->pendingtime = 0;
    x->timepending = 0;
    // Tells schedule_next that there is no earlier due time to correct the first delay by.
    x->nexttick = 0;
    // Every one-step ramp bangs at its end, also one as long as a grain or up to 1 ms longer.
    if (steps < 2) x->endbang = 1;
    if (!schedule) return;
    if (x->compatmode) {
        line_tick(x);
        return;
    }
    SchedulerScope scope(x->scheduler);
    schedule_next(x);
}

void line_tick(t_line *x) noexcept
{
    SchedulerScope scope(x->scheduler);
    // While paused the clock goes on ticking every grain, but steps and current stand still and
    // nothing is sent, so resume only has to clear the flag.
    if (x->steps != 0 && !x->paused) --x->steps;
    if (x->steps != 0) {
        if (!x->paused) x->current += x->increment;
        // Scheduled before the output: a message that comes back from the outlet can then stop or
        // replace this tick, rather than have it set again afterwards.
        schedule_next(x);
        if (!x->paused) {
            x->endbang = 1;
            send_value(x, x->current);
        }
        return;
    }
    if (x->paused) return;
    // The target is assigned, not reached by adding, so rounding in the increments leaves no error
    // in the final value.
    x->current = x->target;
    send_value(x, x->target);
    if (x->queued > 0) {
        const Segment &next = x->segments[x->queued - 1];
        // Called before queued goes down, so that even for the last pair start_ramp sees a list in
        // progress and skips fine_ramp_check.
        start_ramp(x, next.value, atom_number(&next.time), false);
        --x->queued;
        schedule_next(x);
        return;
    }
    if (x->endbang) {
        // Cleared before the bang, because a one-step ramp started in answer to it sets endbang
        // again and needs to keep it.
        x->endbang = 0;
        outlet_bang(x->end);
    }
}

// Stops any ramp and forgets the pairs of an earlier list, so none of them replays later.
void halt(t_line *x) noexcept
{
    x->steps = 0;
    x->endbang = 0;
    x->queued = 0;
    source_unset(x);
}

// Ramps when a time is pending, else jumps and sends the value at once. Neither way lifts a pause:
// a ramp started while paused holds until resume or a list of pairs.
void go_to(t_line *x, double value) noexcept
{
    x->queued = 0;
    if (x->timepending) {
        start_ramp(x, value, x->pendingtime, true);
        return;
    }
    halt(x);
    x->target = value;
    x->current = value;
    if (x->floatexplicit && x->autofloat) x->autofloat = 0;
    send_value(x, value);
}

void set_pending_time(t_line *x, double time) noexcept
{
    // Negative and NaN times become 0, which still counts as pending: the next value then makes a
    // 1 ms ramp with an end bang instead of a jump.
    x->pendingtime = time < 0 || std::isnan(time) ? 0 : time;
    x->timepending = 1;
}

// Keeps the grain at 1 ms or more, as step_count and start_ramp divide by it: 0 picks the default,
// while negative values, fractions below 1 and NaN give 1.
double grain_from(double value) noexcept
{
    if (value == 0) return default_grain;
    return value < 1 || std::isnan(value) ? 1 : value;
}

void chain(t_line *x, int32_t ac, const t_atom *av) noexcept
{
    x->paused = 0;
    // A last value without a time is dropped, so 5 atoms count as 2 pairs and a single atom starts
    // nothing.
    if (ac % 2) --ac;
    // The cap leaves at most maxpoints - 1 pairs after the first, which fit in segments.
    ac = static_cast<int32_t>(std::min<t_atom_long>(ac, 2 * x->maxpoints));
    if (ac < 2) return;
    int32_t m = (ac - 1) / 2;
    // Stored backwards, so that line_tick can take segments[queued - 1] and count down. With three
    // pairs, the third goes to entry 0 and the second to entry 1.
    for (int32_t p = m, entry = 0; p >= 1; --p, ++entry) {
        x->segments[entry].value = atom_number(&av[2 * p]);
        x->segments[entry].time = av[2 * p + 1];
    }
    set_pending_time(x, atom_number(&av[1]));
    go_to(x, atom_number(&av[0]));
    x->segcount = m;
    // Set after go_to, which zeroes it and needs it at 0 for the first ramp's fine_ramp_check.
    x->queued = m;
    // line_new turns a 2 into 0 or 1, so the later pairs are looked at only if floatoutput was set
    // to 2 after creation.
    if (x->autofloat || x->floatoutput != 2 || m <= 1) return;
    for (int32_t p = m - 1; p >= 1; --p) {
        double d = atom_number(&av[2 * p]) - atom_number(&av[2 * p + 2]);
        // Stops at the first fine pair, since a further call could set autofloat back to 0.
        if (fine_ramp_check(x, d, atom_number(&av[2 * p + 1])) && x->autofloat) break;
    }
}

// --- messages

void *line_float(t_line *x, double f) noexcept
{
    switch (proxy_getinlet(&x->ob)) {
    case 0: go_to(x, f); break;
    case 1: set_pending_time(x, f); break;
    case 2: x->grain = grain_from(f); break;
    default: break;
    }
    return nullptr;
}

void *line_int(t_line *x, t_atom_long n) noexcept
{
    // Only the low 32 bits of the integer count.
    return line_float(x, static_cast<double>(static_cast<int32_t>(n)));
}

void *line_list(t_line *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Three atoms mean value, time and grain, not a pair and a leftover. The grain is stored first
    // because go_to starts the ramp, which computes its steps from it.
    if (ac == 3) {
        x->grain = grain_from(atom_number(&av[2]));
        set_pending_time(x, atom_number(&av[1]));
        go_to(x, atom_number(&av[0]));
        return nullptr;
    }
    chain(x, ac, av);
    return nullptr;
}

// Changes the held value without output; a time already pending stays for the next value.
void *line_set(t_line *x, double f) noexcept
{
    halt(x);
    x->target = f;
    x->current = f;
    return nullptr;
}

void *line_stop(t_line *x) noexcept
{
    // start_ramp begins from target when at rest, so the point of the stop has to be copied there.
    x->target = x->current;
    halt(x);
    return nullptr;
}

void *line_pause(t_line *x) noexcept
{
    x->paused = 1;
    return nullptr;
}

void *line_resume(t_line *x) noexcept
{
    x->paused = 0;
    return nullptr;
}

void *line_clock(t_line *x, t_symbol *s) noexcept
{
    if (!s) s = sym_empty;
    // A name that holds no clock source is ignored and the present source stays in use.
    if (s != sym_empty && !bound_source(s)) return nullptr;
    // A due time on the old source means nothing on the new one.
    x->nexttick = 0;
    // Has to come before the new name is stored, as source_unset finds the source through
    // clocksource.
    source_unset(x);
    x->clocksource = s;
    if (x->steps != 0) {
        SchedulerScope scope(x->scheduler);
        // A ramp in progress goes on with an immediate tick on the new source.
        source_delay(x, 0);
    }
    return nullptr;
}

void *line_assist(t_line *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    static const char *const inlets[] = {"Destination Value of Ramp",
                                         "Total Ramp Time in Milliseconds",
                                         "Time Grain in Milliseconds"};
    static const char *const outlets[] = {"Ramp Output", "Signals End of Ramp"};
    if (io == ZOL_ASSIST_INLET && index >= 0 && index < 3)
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s", inlets[index]);
    else if (io == ZOL_ASSIST_OUTLET && index >= 0 && index < 2)
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s", outlets[index]);
    return nullptr;
}

// --- attributes

t_zol_err line_setmaxpoints(t_line *x, void *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // The array is resized only while line_new handles the attributes, before any list can be
    // stored in it.
    if (!x->constructing) {
        object_error(&x->ob, "can't change maxpoints after object is created");
        return ZOL_ERR_NONE;
    }
    t_atom_long wanted =
        std::clamp<t_atom_long>(atom_getlong(av), least_maxpoints, most_maxpoints);
    if (wanted == x->maxpoints) return ZOL_ERR_NONE;
    auto *grown =
        reinterpret_cast<Segment *>(sysmem_resizeptrclear(x->segments, sizeof(Segment) * wanted));
    // On failure the old array and maxpoints both stay, so the limit chain relies on still matches
    // the memory.
    if (!grown) return ZOL_ERR_GENERIC;
    x->segments = grown;
    x->maxpoints = wanted;
    return ZOL_ERR_NONE;
}

t_zol_err line_setfloatoutput(t_line *x, void *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->floatoutput = static_cast<char>(std::clamp<t_atom_long>(atom_getlong(av), 0, 2));
    if (x->floatoutput != 2) x->floatexplicit = 1;
    return ZOL_ERR_NONE;
}

t_zol_err line_setgrain(t_line *x, void *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->grain = grain_from(atom_getfloat(av));
    return ZOL_ERR_NONE;
}

void *line_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    int32_t given = attr_args_offset(static_cast<int16_t>(ac), av);
    auto *x = static_cast<t_line *>(object_alloc(line_class));
    if (!x) return nullptr;
    // Inlets and outlets are created from right to left, so the order of these calls fixes their
    // positions.
    x->proxies[1] = proxy_new(x, 2, nullptr);
    x->proxies[0] = proxy_new(x, 1, nullptr);
    x->end = bangout(x);
    x->ramp = outlet_new(x, nullptr);
    x->scheduler = scheduler_fromobject(&x->ob);
    x->clock = clock_new_withscheduler(x, module_method(line_tick), x->scheduler);
    x->floatoutput = 2;
    double initial = 0;
    x->grain = default_grain;
    bool floatgiven = false;
    if (given >= 1) {
        initial = atom_number(&av[0]);
        floatgiven = atom_gettype(&av[0]) == atomtype_float;
    }
    if (given >= 2) x->grain = grain_from(atom_number(&av[1]));
    x->target = initial;
    x->clocksource = sym_empty;
    x->maxpoints = default_maxpoints;
    x->segments =
        reinterpret_cast<Segment *>(sysmem_newptrclear(sizeof(Segment) * default_maxpoints));
    x->constructing = 1;
    // Runs after the defaults and the plain arguments, so a grain attribute overrides the second
    // argument and the maxpoints setter finds an array to resize.
    attr_args_process(x, static_cast<int16_t>(ac), av);
    x->constructing = 0;
    // Auto is settled by the first argument: a float such as 0. gives float output, an int or none
    // gives ints. floatexplicit stays 0, so small ramps can still turn floats on.
    if (x->floatoutput == 2) x->floatoutput = floatgiven ? 1 : 0;
    if (!x->clock || !x->segments) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void *line_free(t_line *x) noexcept
{
    // The clock goes first, as its tick reads the segments freed next.
    if (x->clock) object_free(x->clock);
    sysmem_freeptr(x->segments);
    for (void *proxy : x->proxies)
        if (proxy) object_free(proxy);
    return nullptr;
}

void add_default(t_class *c, const char *name, const char *type, const char *value)
{
    class_attr_addattr_parse(c, name, "default", gensym(type), 0, value);
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    // line_new and bound_source compare against these symbols, so they are set before the class is
    // registered.
    sym_empty = gensym("");
    sym_unset = gensym("unset");
    t_class *c = class_new("line", module_method(line_new), module_method(line_free),
                           sizeof(t_line), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(line_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(line_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(line_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(line_set), "set", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(line_stop), "stop", 0);
    class_addmethod(c, module_method(line_pause), "pause", 0);
    class_addmethod(c, module_method(line_resume), "resume", 0);
    class_addmethod(c, module_method(line_clock), "clock", ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, module_method(line_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);

    // Each attribute's type name must match the width of its field, because the value is found by
    // offset. The default strings repeat the values line_new sets and must change with them.
    class_addattr(c, attr_offset_new("maxpoints", gensym("long"), 0, nullptr,
                                     module_method(line_setmaxpoints),
                                     static_cast<int32_t>(offsetof(t_line, maxpoints))));
    module_attr_setsymbol(c, "maxpoints", "label", gensym_tr("Maximum Line Points"));
    add_default(c, "maxpoints", "long", "129");

    class_addattr(c, attr_offset_new("compatmode", gensym("char"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_line, compatmode))));
    module_attr_setsymbol(c, "compatmode", "style", gensym("onoff"));
    module_attr_setsymbol(c, "compatmode", "label", gensym_tr("Compatibility Mode"));
    add_default(c, "compatmode", "char", "0");

    class_addattr(c, attr_offset_new("floatoutput", gensym("char"), 0, nullptr,
                                     module_method(line_setfloatoutput),
                                     static_cast<int32_t>(offsetof(t_line, floatoutput))));
    module_attr_setsymbol(c, "floatoutput", "style", gensym("enumindex"));
    module_attr_setsymbol(c, "floatoutput", "label", gensym_tr("Floating-Point Output"));
    // The position in this list is the stored value, so the order must follow 0 off, 1 on, 2 auto.
    t_atom names[3];
    atom_setsym(&names[0], gensym_tr("Off"));
    atom_setsym(&names[1], gensym_tr("On"));
    atom_setsym(&names[2], gensym_tr("Auto"));
    class_attr_addattr_atoms(c, "floatoutput", "enumvals", gensym("atom"), 0, 3, names);
    add_default(c, "floatoutput", "char", "2");

    class_addattr(c, attr_offset_new("grain", gensym("float64"), 0, nullptr,
                                     module_method(line_setgrain),
                                     static_cast<int32_t>(offsetof(t_line, grain))));
    module_attr_setsymbol(c, "grain", "label", gensym_tr("Time Grain (ms)"));
    add_default(c, "grain", "float64", "20");

    class_register(gensym("box"), c);
    line_class = c;
}
