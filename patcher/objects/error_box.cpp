// SPDX-License-Identifier: GPL-3.0-or-later
/* "error": while switched on, every console error leaves its outlet as "error" and the error's
   words (led by "name:" when the error has a source). Switching on subscribes it once, off
   removes that one entry; it leaves the list when freed. */
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/console_classes_internal.h"
#include "zol_inout.h"
#include "zol_post.h"

namespace {

typedef struct error_box {
    t_object ob;
    t_outlet *out;
    char listening;
} t_error_box;

t_class *error_class = nullptr;

void *error_int(t_error_box *x, t_atom_long n) noexcept
{
    char on = n != 0;
    if (on == x->listening) return nullptr;
    x->listening = on;
    if (on) error_subscribe(&x->ob);
    else error_unsubscribe(&x->ob);
    return nullptr;
}

void *error_float(t_error_box *x, double f) noexcept
{
    return error_int(x, truncate_to_long(f));
}

void *error_error(t_error_box *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    outlet_anything(x->out, s, ac, av);
    return nullptr;
}

void *error_assist(t_error_box *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (text)
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s",
                      io == ZOL_ASSIST_INLET ? " 1 Turns Error Listening On, 0 Turns It Off"
                                             : " Error Message Output");
    return nullptr;
}

void *error_free(t_error_box *x) noexcept
{
    if (x->listening) error_unsubscribe(&x->ob);
    return nullptr;
}

void *error_new(t_atom_long on) noexcept
{
    auto *x = static_cast<t_error_box *>(object_alloc(error_class));
    if (!x) return nullptr;
    x->out = outlet_new(x, nullptr);
    x->listening = 0;
    error_int(x, on);
    return x;
}

}  // namespace

void error_setup(void) noexcept
{
    if (error_class) return;
    t_class *c = class_new("error", as_method(error_new), as_method(error_free),
                           sizeof(t_error_box), nullptr, ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(error_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(error_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(error_error), "error", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(error_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    error_class = c;
}
