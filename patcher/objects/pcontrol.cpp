// SPDX-License-Identifier: GPL-3.0-or-later
/* "pcontrol": opens, closes, enables and loads the patchers connected to its outlet, and opens
   the help of a class. Only
   receivers of the same class as its own patcher hear it; everything else on the outlet is
   skipped. All work moves to the main thread, since windows and loading live there. */
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "zol_inout.h"
#include "zol_loader.h"
#include "zol_patcher.h"
#include "zol_sched.h"

namespace {

typedef struct pcontrol {
    t_object ob;
    t_outlet *out;
    t_object *patcher;  /* the patcher it was made in */
} t_pcontrol;

t_class *pcontrol_class = nullptr;

t_symbol *patcher_class(t_pcontrol *x)
{
    return x->patcher ? object_classname(x->patcher) : nullptr;
}

void enable_now(t_pcontrol *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    t_symbol *c = patcher_class(x);
    if (!c || ac < 2) return;
    // outlet_msg hands its two words to each receiver's method as they are: (n, m).
    outlet_msg(x->out, c, gensym("setrock"), static_cast<int32_t>(atom_getlong(&av[0])),
               reinterpret_cast<t_atom *>(static_cast<intptr_t>(atom_getlong(&av[1]))));
}

void window_now(t_pcontrol *x, t_symbol *s, int16_t, t_atom *) noexcept
{
    t_symbol *c = patcher_class(x);
    if (!c) return;
    if (s == gensym("open")) outlet_msg(x->out, c, gensym("dblclick"), 0, nullptr);
    else if (s == gensym("close")) outlet_msg(x->out, c, gensym("wclose"), 0, nullptr);
}

void load_now(t_pcontrol *x, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    (void)x;
    if (ac < 1 || atom_gettype(av) != atomtype_sym) return;
    int16_t show = s == gensym("shroud") ? 0 : 1;
    int16_t unique = s == gensym("loadunique") ? 1 : 0;
    nameload_unique(atom_getsym(av)->s_name, static_cast<int16_t>(ac - 1), av + 1, show, unique);
}

// Through the application's help opener, which moves the work to the main thread itself.
void *pcontrol_help(t_pcontrol *, t_symbol *name) noexcept
{
    t_object *application = gensym("zol")->s_thing;
    if (!name || !application) return nullptr;
    t_atom a;
    atom_setsym(&a, name);
    object_method_typed(application, gensym("openhelp"), 1, &a, nullptr);
    return nullptr;
}

void *pcontrol_enable(t_pcontrol *x, t_atom_long n, t_atom_long m) noexcept
{
    t_atom a[2];
    atom_setlong(&a[0], n);
    atom_setlong(&a[1], m);
    defer_low(x, as_method(enable_now), nullptr, 2, a);
    return nullptr;
}

void *pcontrol_window(t_pcontrol *x, t_symbol *s, int32_t, t_atom *) noexcept
{
    defer_low(x, as_method(window_now), s, 0, nullptr);
    return nullptr;
}

void *pcontrol_load(t_pcontrol *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) return nullptr;
    defer_low(x, as_method(load_now), s, static_cast<int16_t>(ac > 32767 ? 32767 : ac), av);
    return nullptr;
}

void *pcontrol_assist(t_pcontrol *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, " Control Message to Send to Patcher Window");
    else std::snprintf(text, ZOL_ASSIST_SIZE, " Connect to Inlet of Patcher to be Controlled");
    return nullptr;
}

void *pcontrol_new(void) noexcept
{
    auto *x = static_cast<t_pcontrol *>(object_alloc(pcontrol_class));
    if (!x) return nullptr;
    x->patcher = gensym("#P")->s_thing;
    x->out = outlet_new(x, nullptr);
    return x;
}

}  // namespace

void pcontrol_setup(void) noexcept
{
    if (pcontrol_class) return;
    t_class *c = class_new("pcontrol", as_method(pcontrol_new), nullptr, sizeof(t_pcontrol),
                           nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(pcontrol_enable), "enable", ZOL_ARG_LONG, ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(pcontrol_window), "open", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pcontrol_window), "close", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pcontrol_load), "load", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pcontrol_load), "shroud", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pcontrol_load), "loadunique", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pcontrol_help), "help", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(pcontrol_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    pcontrol_class = c;
}
