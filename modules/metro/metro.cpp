// SPDX-License-Identifier: GPL-3.0-or-later
/* The "metro" box: bangs at a regular interval while active. The interval, a quantization grid
   and an autostart position are time values, so they follow the transport in tempo-relative
   units. The same class is made under two more names: "qmetro" defers its output to the main
   thread, "clocker" sends the time elapsed since it was started instead of a bang. Ticks come
   from the interval's own clock through the time-value service; every step that reads the time
   makes the object's scheduler current and restores the previous one. No locks of its own. */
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
#include "zol_clock.h"
#include "zol_inout.h"
#include "zol_sched.h"
#include "zol_setclock.h"
#include "zol_time.h"
#include "zol_translation.h"

namespace {

struct t_metro {
    t_object ob;
    double start;  /* logical time of the last start or reset, ms */
    t_scheduler *scheduler;
    /* What each tick reads, 48 bytes in: the object heap starts every 128-byte record 16 bytes
       into a cache line, so these share one line in every metro (at 120 bytes the records
       start at eight places in turn, and for three of them the tick read two lines). */
    t_outlet *outlet;
    t_timeobject *interval;
    t_timeobject *quantize;
    char active;
    char autostart;
    char clocker;
    char restart;  /* a bang in clocker mode restarts even a running clocker */
    t_qelem *output;
    void *proxy;
    t_timeobject *autostarttime;
    t_symbol *name;
    t_symbol *clocksource;
    void *padding;  /* to 128 bytes, for the place above */
};
static_assert(sizeof(t_metro) == 128 && offsetof(t_metro, outlet) == 48,
              "the tick's fields assume 128-byte records with them 48 bytes in");

t_class *metro_class = nullptr;
t_symbol *sym_active, *sym_defer, *sym_autostarttime, *sym_empty;

// The time of the chosen clock source, else the current scheduler's logical time.
double source_time(t_metro *x) noexcept
{
    t_object *bound = x->clocksource != sym_empty ? x->clocksource->s_thing : nullptr;
    if (bound && !zgetfn(bound, gensym("unset"))) bound = nullptr;
    double now = 0;
    setclock_getftime(bound, &now);
    return now;
}

// Out of the tick's line: the plain metro's tick then needs no stack frame of its own.
[[gnu::noinline]] void send_elapsed(t_metro *x) noexcept
{
    double elapsed = 0;
    {
        SchedulerScope scope(x->scheduler);
        elapsed = source_time(x) - x->start;
    }
    outlet_float(x->outlet, elapsed);
}

// The queue element's call, for a deferred tick.
void metro_output(t_metro *x) noexcept
{
    if (!x->clocker)
        outlet_bang(x->outlet);
    else
        send_elapsed(x);
}

void metro_tick(t_metro *x, t_atom_long defer) noexcept
{
    // A plain bang now, neither deferred nor the elapsed time: one test.
    if ((defer | x->clocker) == 0) [[likely]]
        outlet_bang(x->outlet);
    else if (defer)
        qelem_set(x->output);
    else
        send_elapsed(x);
    if (x->active) time_schedule(x->interval, x->quantize);
}

void set_active(t_metro *x, bool on) noexcept
{
    t_atom a;
    atom_setlong(&a, on ? 1 : 0);
    object_attr_setvalueof(x, sym_active, 1, &a);
}

t_zol_err metro_setactive(t_metro *x, void *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    char state = atom_getlong(av) != 0 ? 1 : 0;
    if (x->clocker && state == x->active && !x->restart) return ZOL_ERR_NONE;
    x->restart = 0;
    x->active = state;
    if (state) {
        SchedulerScope scope(x->scheduler);
        x->start = clock_getftime(nullptr);
        time_now(x->interval, x->quantize);
    } else {
        time_stop(x->interval);
    }
    return ZOL_ERR_NONE;
}

t_zol_err metro_setautostart(t_metro *x, void *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->autostart = static_cast<char>(atom_getlong(av) & 0xff);
    if (x->autostart)
        time_schedule(x->autostarttime, nullptr);
    else
        time_stop(x->autostarttime);
    return ZOL_ERR_NONE;
}

void *metro_bang(t_metro *x) noexcept
{
    if (proxy_getinlet(&x->ob) != 0) return nullptr;
    if (x->clocker) x->restart = 1;
    set_active(x, true);
    return nullptr;
}

void *metro_float(t_metro *x, double f) noexcept
{
    if (proxy_getinlet(&x->ob) == 1) {
        t_atom a;
        atom_setfloat(&a, f);
        time_setvalue(x->interval, nullptr, 1, &a);
        return nullptr;
    }
    set_active(x, f != 0 || std::isnan(f));
    return nullptr;
}

void *metro_int(t_metro *x, t_atom_long n) noexcept
{
    return metro_float(x, static_cast<double>(static_cast<int32_t>(n)));
}

void *metro_list(t_metro *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (proxy_getinlet(&x->ob) == 1) time_setvalue(x->interval, nullptr, ac, av);
    return nullptr;
}

void *metro_anything(t_metro *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (proxy_getinlet(&x->ob) == 1) time_setvalue(x->interval, s, ac, av);
    return nullptr;
}

void *metro_stop(t_metro *x) noexcept
{
    set_active(x, false);
    return nullptr;
}

void *metro_reset(t_metro *x) noexcept
{
    SchedulerScope scope(x->scheduler);
    x->start = clock_getftime(nullptr);
    return nullptr;
}

void *metro_clock(t_metro *x, t_symbol *s) noexcept
{
    x->clocksource = s ? s : sym_empty;
    time_setclock(x->interval, x->clocksource);
    return nullptr;
}

void *metro_assist(t_metro *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (io == ZOL_ASSIST_INLET && index == 0)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Start/Stop Metronome");
    else if (io == ZOL_ASSIST_INLET && index == 1)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Set Metronome Time Interval");
    else if (io == ZOL_ASSIST_OUTLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Output Ticks of Metronome");
    return nullptr;
}

void *metro_helpname(t_metro *x, char *text) noexcept
{
    std::snprintf(text, 256, "%s", x->name->s_name);
    return nullptr;
}

t_atom_long metro_canschedule(t_metro *x, t_symbol *s) noexcept
{
    return s == sym_autostarttime ? x->autostart : 0;
}

void *metro_reschedule(t_metro *x, t_timeobject *which) noexcept
{
    if (which == x->autostarttime) {
        if (x->autostart) time_schedule(x->autostarttime, nullptr);
    } else if (x->active) {
        time_schedule(x->interval, x->quantize);
    }
    return nullptr;
}

void *metro_new(t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    t_class *c = class_findbyname(gensym("box"), name);
    auto *x = static_cast<t_metro *>(object_alloc(c ? c : metro_class));
    if (!x) return nullptr;
    int32_t given = attr_args_offset(static_cast<int16_t>(ac), av);
    x->proxy = proxy_new(x, 1, nullptr);
    x->output = qelem_new(x, module_method(metro_output));
    x->clocker = name == gensym("clocker");
    x->outlet = outlet_new(x, x->clocker ? "float" : "bang");
    x->interval = time_new(&x->ob, gensym("interval"), module_method(metro_tick),
                           ZOL_TIME_POSITIVE | ZOL_TIME_TICKSTEP | ZOL_TIME_USECLOCK);
    x->quantize = time_new(&x->ob, gensym("quantize"), nullptr, ZOL_TIME_TICKSONLY);
    x->autostarttime = time_new(&x->ob, sym_autostarttime, module_method(metro_bang),
                                ZOL_TIME_CHECKSCHEDULE | ZOL_TIME_PERMANENT | ZOL_TIME_USECLOCK |
                                    ZOL_TIME_TICKSONLY | ZOL_TIME_LOCATION);
    t_atom a;
    atom_setfloat(&a, 5);
    time_setvalue(x->interval, nullptr, 1, &a);
    atom_setfloat(&a, 0.1);
    object_attr_setvalueof(x->interval, gensym("positiveminimum"), 1, &a);
    atom_setlong(&a, 0);
    time_setvalue(x->quantize, nullptr, 1, &a);
    time_setvalue(x->autostarttime, nullptr, 1, &a);
    if (name == gensym("qmetro")) object_attr_setchar(x, sym_defer, 1);
    x->name = name;
    x->clocksource = sym_empty;
    x->scheduler = scheduler_fromobject(&x->ob);
    if (given > 0) time_setvalue(x->interval, nullptr, given, av);
    attr_args_process(x, static_cast<int16_t>(ac), av);
    return x;
}

void *metro_free(t_metro *x) noexcept
{
    if (x->interval) object_free(x->interval);
    if (x->autostarttime) object_free(x->autostarttime);
    if (x->quantize) object_free(x->quantize);
    if (x->proxy) object_free(x->proxy);
    if (x->output) qelem_free(x->output);
    return nullptr;
}

void add_onoff(t_class *c, const char *name, method setter, std::ptrdiff_t offset,
               const char *label)
{
    t_object *attr = attr_offset_new(name, gensym("char"), 0, nullptr, setter,
                                     static_cast<int32_t>(offset));
    attr_addfilter_clip(attr, 0, 1, 1, 1);
    class_addattr(c, attr);
    module_attr_setsymbol(c, name, "style", gensym("onoff"));
    module_attr_setsymbol(c, name, "label", gensym_tr(label));
    module_attr_setsymbol(c, name, "category", gensym_tr("Timing"));
    class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
}

// Documentation of a method: which inlet it belongs to, or whose help leaves it out.
void document_method(t_class *c, const char *selector, const char *key, t_atom value)
{
    t_object *method_object = class_getmethod_object(c, gensym(selector));
    if (!method_object) return;
    t_symbol *type = atom_gettype(&value) == atomtype_sym ? gensym("symbol") : gensym("long");
    object_addattr(method_object, attribute_new_atoms(key, type, 0, 1, &value));
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    sym_active = gensym("active");
    sym_defer = gensym("defer");
    sym_autostarttime = gensym("autostarttime");
    sym_empty = gensym("");
    t_class *c = class_new("metro", module_method(metro_new), module_method(metro_free),
                           sizeof(t_metro), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(metro_bang), "bang", 0);
    class_addmethod(c, module_method(metro_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(metro_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(metro_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(metro_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(metro_stop), "stop", 0);
    class_addmethod(c, module_method(metro_reset), "reset", 0);
    class_addmethod(c, module_method(metro_clock), "clock", ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, module_method(metro_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(metro_helpname), "helpname", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(metro_canschedule), "canschedule", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(metro_reschedule), "reschedule", ZOL_ARG_CANT, 0);
    t_atom documented;
    atom_setlong(&documented, 1);
    document_method(c, "bang", "inlet", documented);
    document_method(c, "stop", "inlet", documented);
    atom_setlong(&documented, 2);
    document_method(c, "anything", "inlet", documented);
    atom_setsym(&documented, gensym("metro"));
    document_method(c, "reset", "undocumentedfor", documented);
    add_onoff(c, "active", module_method(metro_setactive), offsetof(t_metro, active), "Active");
    add_onoff(c, "autostart", module_method(metro_setautostart), offsetof(t_metro, autostart),
              "Autostart");
    class_time_addattr(c, "interval", str_tr("Interval"),
                       ZOL_TIME_TRANSPORT | ZOL_TIME_TICKSTEP | ZOL_TIME_USECLOCK |
                           ZOL_TIME_LOOKAHEAD);
    class_attr_addattr_parse(c, "interval", "basic", gensym("long"), 0, "1");
    class_time_addattr(c, "quantize", str_tr("Quantization"), ZOL_TIME_TICKSONLY);
    class_attr_addattr_parse(c, "quantize", "basic", gensym("long"), 0, "1");
    class_time_addattr(c, "autostarttime", str_tr("Autostart Time"),
                       ZOL_TIME_POSITIVE | ZOL_TIME_PERMANENT | ZOL_TIME_TICKSONLY |
                           ZOL_TIME_LOCATION);
    class_register(gensym("box"), c);
    metro_class = c;
}
