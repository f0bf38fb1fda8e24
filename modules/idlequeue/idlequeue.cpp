// SPDX-License-Identifier: GPL-3.0-or-later
/* The "idlequeue" box: every message it gets goes out later, from the main thread's queue
   behind the work already queued, even when it came on the main thread. Built with the older
   class interface, so the class takes the name its module file was loaded under. */
#include <cstdint>
#include <cstdio>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_oldclass.h"
#include "zol_sched.h"

namespace {

struct t_idlequeue {
    t_object ob;
    t_outlet *outlet;
};

t_messlist *idlequeue_messlist = nullptr;
t_symbol *sym_bang, *sym_int, *sym_float, *sym_list;

void idlequeue_output(t_idlequeue *x, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    if (s == sym_list)
        outlet_list(x->outlet, s, ac, av);
    else
        outlet_anything(x->outlet, s, ac, av);
}

void queue(t_idlequeue *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac > INT16_MAX) ac = INT16_MAX;  // the most one message carries
    defer_low(x, module_method(idlequeue_output), s, static_cast<int16_t>(ac), av);
}

void idlequeue_bang(t_idlequeue *x) noexcept
{
    queue(x, sym_bang, 0, nullptr);
}

void idlequeue_int(t_idlequeue *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, static_cast<int32_t>(n));
    queue(x, sym_int, 1, &a);
}

void idlequeue_float(t_idlequeue *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    queue(x, sym_float, 1, &a);
}

void idlequeue_anything(t_idlequeue *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    queue(x, s, ac, av);
}

void idlequeue_assist(t_idlequeue *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Message To Be Deferred");
    else if (io == ZOL_ASSIST_OUTLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "The Deferred Message");
}

void *idlequeue_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_idlequeue *>(
        object_alloc(reinterpret_cast<t_class *>(idlequeue_messlist[0].m_sym)));
    if (!x) return nullptr;
    x->outlet = outlet_new(x, nullptr);
    return x;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    sym_bang = gensym("bang");
    sym_int = gensym("int");
    sym_float = gensym("float");
    sym_list = gensym("list");
    setup(&idlequeue_messlist, module_method(idlequeue_new), nullptr, sizeof(t_idlequeue),
          nullptr, ZOL_ARG_GIMME, 0);
    addbang(module_method(idlequeue_bang));
    addint(module_method(idlequeue_int));
    addfloat(module_method(idlequeue_float));
    addmess(module_method(idlequeue_assist), "assist", ZOL_ARG_CANT, 0);
    addmess(module_method(idlequeue_anything), "anything", ZOL_ARG_GIMME, 0);
    addmess(module_method(idlequeue_anything), "list", ZOL_ARG_GIMME, 0);
}
