// SPDX-License-Identifier: GPL-3.0-or-later
/* "active": any integer becomes 1 when it is not 0, else 0; the patcher whose window gains or
   loses the focus is what tells it. */
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_inout.h"

namespace {

typedef struct active {
    t_object ob;
    t_outlet *out;
} t_active;

t_class *active_class = nullptr;

void *active_new(void) noexcept
{
    auto *x = static_cast<t_active *>(object_alloc(active_class));
    if (x) x->out = outlet_new(x, "int");
    return x;
}

void *active_int(t_active *x, t_atom_long n) noexcept
{
    outlet_int(x->out, n != 0);
    return nullptr;
}

void *active_assist(t_active *, void *, t_atom_long, t_atom_long, char *text) noexcept
{
    if (text) std::snprintf(text, ZOL_ASSIST_SIZE, " 1 When Window Active, O When Window Inactive");
    return nullptr;
}

}  // namespace

void active_setup(void) noexcept
{
    if (active_class) return;
    t_class *c = class_new("active", as_method(active_new), nullptr, sizeof(t_active), nullptr, 0);
    class_addmethod(c, as_method(active_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(active_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    active_class = c;
}
