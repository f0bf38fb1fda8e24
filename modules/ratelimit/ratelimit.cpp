// SPDX-License-Identifier: GPL-3.0-or-later
/* The "ratelimit" box (also made as "qlim"): passes at most one message per time threshold.
   The first message after a quiet spell goes out at once; later ones replace a stored message
   that goes out when the threshold has passed. The time-value service keeps the window; under
   the name "qlim" the delayed output goes through the main thread. Every kind of message is
   stored as atoms: a bang as the one symbol "bang", a number as itself, a list as its atoms,
   anything else as its selector and its atoms. */
#include <cstdint>
#include <cstdio>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_inout.h"
#include "zol_sched.h"
#include "zol_time.h"
#include "zol_translation.h"

namespace {

// Messages for the left inlet end in limit, which stores them as atoms and schedules the
// threshold's time object. When that fires, ratelimit_task has ratelimit_output send what is
// stored, directly or through the qelem. Numbers, lists and other messages at inlet 1 set the
// threshold instead. The stored atoms and their count are shared by input and output, so a message
// is stored before its output is scheduled.
constexpr int32_t builtin_atoms = 2048;

struct t_ratelimit {
    t_object ob;
    t_outlet *outlet;
    void *proxy;
    t_atom *stored;  /* the built-in buffer, or a block of its own past 2048 atoms */
    t_atom builtin[builtin_atoms];
    // Atoms in use at stored. 0 means there is nothing to send, and ratelimit_task then does
    // nothing.
    int32_t count;
    t_timeobject *threshold;
    t_timeobject *quantize;
    t_symbol *name;
    t_qelem *output;
};

t_class *ratelimit_class = nullptr;
t_symbol *sym_list, *sym_bang;

// Sends the stored message but leaves it in place. With one atom the type picks the outlet call,
// so a stored bang leaves as the message "bang" without arguments.
void ratelimit_output(t_ratelimit *x) noexcept
{
    if (x->count == 1) {
        t_atom *a = x->stored;
        switch (atom_gettype(a)) {
        case atomtype_long: outlet_int(x->outlet, atom_getlong(a)); return;
        case atomtype_float: outlet_float(x->outlet, atom_getfloat(a)); return;
        case atomtype_sym: outlet_anything(x->outlet, atom_getsym(a), 0, nullptr); return;
        default: return;
        }
    }
    if (x->count < 2) return;
    // A leading symbol becomes the selector: foo 1 2 is stored with count 3 and leaves as foo with
    // 2 atoms. A list that began with a symbol leaves the same way.
    if (atom_gettype(x->stored) == atomtype_sym)
        outlet_anything(x->outlet, atom_getsym(x->stored), static_cast<int16_t>(x->count - 1),
                        x->stored + 1);
    else
        outlet_list(x->outlet, sym_list, static_cast<int16_t>(x->count), x->stored);
}

// Runs when the threshold's time object fires. With defer set the output happens later, and sends
// whatever is stored by then.
void ratelimit_task(t_ratelimit *x, t_atom_long defer) noexcept
{
    if (x->count == 0) return;
    if (defer)
        qelem_set(x->output);
    else
        ratelimit_output(x);
}

// Stores the message as atoms, the selector first unless it is a list; false when no room.
bool store(t_ratelimit *x, t_symbol *s, int32_t ac, const t_atom *av) noexcept
{
    int32_t lead = s ? 1 : 0;
    int32_t total = ac + lead;
    // A message of the same length reuses the room it finds. Otherwise the old block is given back
    // before its pointer is overwritten, or it would be lost.
    if (total != x->count) {
        atom_dynamic_end(x->builtin, x->stored);
        x->stored = atom_dynamic_start(x->builtin, builtin_atoms, total);
        // Zeroed before the check: if no room is found, stored points at the built-in buffer with
        // count 0, and a task still pending sends nothing. The previous message is gone in that
        // case.
        x->count = 0;
        if (!x->stored) {
            x->stored = x->builtin;
            return false;
        }
    }
    if (s) atom_setsym(x->stored, s);
    // With a selector the atoms start at index 1: foo with 2 atoms has lead 1 and total 3, and
    // fills slots 1 and 2 here.
    for (int32_t i = 0; i < ac; ++i) x->stored[lead + i] = av[i];
    x->count = total;
    return true;
}

// A message that could not be stored schedules nothing.
void limit(t_ratelimit *x, t_symbol *s, int32_t ac, const t_atom *av) noexcept
{
    if (store(x, s, ac, av)) time_schedule_limit(x->threshold, x->quantize);
}

// No inlet is checked here, so a bang is treated as a message to limit wherever it arrives.
void *ratelimit_bang(t_ratelimit *x) noexcept
{
    limit(x, sym_bang, 0, nullptr);
    return nullptr;
}

void *ratelimit_int(t_ratelimit *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, static_cast<int32_t>(n));
    if (proxy_getinlet(&x->ob) == 1) {
        // Inlet 1 takes the number as a float time value, after the same narrowing to 32 bits as a
        // stored one.
        atom_setfloat(&a, static_cast<double>(static_cast<int32_t>(n)));
        time_setvalue(x->threshold, nullptr, 1, &a);
        return nullptr;
    }
    limit(x, nullptr, 1, &a);
    return nullptr;
}

void *ratelimit_float(t_ratelimit *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    if (proxy_getinlet(&x->ob) == 1)
        time_setvalue(x->threshold, nullptr, 1, &a);
    else
        limit(x, nullptr, 1, &a);
    return nullptr;
}

void *ratelimit_list(t_ratelimit *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (proxy_getinlet(&x->ob) == 1)
        time_setvalue(x->threshold, nullptr, ac, av);
    else
        limit(x, nullptr, ac, av);
    return nullptr;
}

// At inlet 1 the selector is handed over with its atoms, as part of the time value.
void *ratelimit_anything(t_ratelimit *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (proxy_getinlet(&x->ob) == 1)
        time_setvalue(x->threshold, s, ac, av);
    else
        limit(x, s, ac, av);
    return nullptr;
}

void *ratelimit_assist(t_ratelimit *, void *, t_atom_long io, t_atom_long index,
                       char *text) noexcept
{
    if (io == ZOL_ASSIST_INLET && index == 0)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Incoming Continuous Value");
    else if (io == ZOL_ASSIST_INLET && index == 1)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Sets Output Interval to Send Input");
    else if (io == ZOL_ASSIST_OUTLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Speed-limited Output of Incoming Values");
    return nullptr;
}

void *ratelimit_helpname(t_ratelimit *x, char *text) noexcept
{
    std::snprintf(text, 256, "%s", x->name->s_name);
    return nullptr;
}

void *ratelimit_new(t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_ratelimit *>(object_alloc(ratelimit_class));
    if (!x) return nullptr;
    // Counts the arguments ahead of the first attribute; those are the threshold, and without them
    // it is 0.
    int32_t given = attr_args_offset(static_cast<int16_t>(ac), av);
    // Set before the time objects exist, so that store and ratelimit_task find a valid buffer from
    // the start.
    x->stored = x->builtin;
    x->proxy = proxy_new(x, 1, nullptr);
    x->outlet = outlet_new(x, nullptr);
    x->threshold = time_new(&x->ob, gensym("threshold"), module_method(ratelimit_task),
                            ZOL_TIME_TICKSTEP | ZOL_TIME_USECLOCK);
    x->quantize = time_new(&x->ob, gensym("quantize"), nullptr, ZOL_TIME_TICKSONLY);
    x->output = qelem_new(x, module_method(ratelimit_output));
    t_atom zero;
    atom_setlong(&zero, 0);
    if (given > 0)
        time_setvalue(x->threshold, nullptr, given, av);
    else
        time_setvalue(x->threshold, nullptr, 1, &zero);
    time_setvalue(x->quantize, nullptr, 1, &zero);
    // Comes before attr_args_process, so a "defer" typed into the box still overrides the value
    // the name implies.
    if (name == gensym("qlim")) object_attr_setlong(x, gensym("defer"), 1);
    x->name = name;
    attr_args_process(x, static_cast<int16_t>(ac), av);
    return x;
}

void *ratelimit_free(t_ratelimit *x) noexcept
{
    // The qelem and the time objects go before the stored atoms, because their callbacks read
    // those atoms.
    if (x->output) qelem_free(x->output);
    if (x->threshold) object_free(x->threshold);
    if (x->quantize) object_free(x->quantize);
    atom_dynamic_end(x->builtin, x->stored);
    if (x->proxy) object_free(x->proxy);
    return nullptr;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    sym_list = gensym("list");
    sym_bang = gensym("bang");
    t_class *c = class_new("ratelimit", module_method(ratelimit_new),
                           module_method(ratelimit_free), sizeof(t_ratelimit), nullptr,
                           ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(ratelimit_bang), "bang", 0);
    class_addmethod(c, module_method(ratelimit_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(ratelimit_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(ratelimit_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(ratelimit_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(ratelimit_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(ratelimit_helpname), "helpname", ZOL_ARG_CANT, 0);
    // The attribute names match those given to time_new in ratelimit_new; change them together.
    class_time_addattr(c, "threshold", str_tr("Time Threshold"),
                       ZOL_TIME_TICKSTEP | ZOL_TIME_USECLOCK);
    class_time_addattr(c, "quantize", str_tr("Quantization"), ZOL_TIME_TICKSONLY);
    class_register(gensym("box"), c);
    // Both names share ratelimit_new, which tells them apart by the symbol it is passed.
    class_alias(c, gensym("qlim"));
    ratelimit_class = c;
}
