// SPDX-License-Identifier: GPL-3.0-or-later
/* "closebang": one bang when its patcher closes (the patcher calls every object's
   "closebang"), and again on "bang" or a double-click ("Retrigger"). */
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/builtin_classes_internal.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_inout.h"

namespace {

// Sends a bang from its one outlet on any of three messages: closebang, bang or a double-click.
// One handler serves them all, so they act alike. closebang_setup builds and registers the class,
// and must run before the constructor, which allocates from the class pointer stored there.
typedef struct closebang {
    t_object ob;
    t_outlet *out;
} t_closebang;

t_class *closebang_class = nullptr;

void *closebang_new(void) noexcept
{
    auto *x = static_cast<t_closebang *>(object_alloc(closebang_class));
    if (x) x->out = outlet_new(x, "bang");
    return x;
}

void *closebang_bang(t_closebang *x) noexcept
{
    outlet_bang(x->out);
    return nullptr;
}

void *closebang_assist(t_closebang *, void *, t_atom_long, t_atom_long, char *text) noexcept
{
    if (text) std::snprintf(text, ZOL_ASSIST_SIZE, " Sends bang When Patcher Window Is Closed");
    return nullptr;
}

}  // namespace

void closebang_setup(void) noexcept
{
    // A second call returns here, so the class is registered once.
    if (closebang_class) return;
    t_class *c = class_new("closebang", as_method(closebang_new), nullptr, sizeof(t_closebang),
                           nullptr, 0);
    class_addmethod(c, as_method(closebang_bang), "bang", 0);
    class_addmethod(c, as_method(closebang_bang), "closebang", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(closebang_bang), "dblclick", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(closebang_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    // The label comes after the dblclick method is added, because builtin_label_method does
    // nothing for a selector the class lacks.
    builtin_label_method(c, "dblclick", "Retrigger");
    closebang_class = c;
}
