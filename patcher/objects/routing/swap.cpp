// SPDX-License-Identifier: GPL-3.0-or-later
/* "swap" and "fswap": a number at the left goes out on the right, then the stored right value
   on the left. Both are made only through the object maker, as one class "swap" built the
   first time either is asked for; swap keeps its left value as an integer, fswap as a float,
   and the right value takes the type of the argument. */
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_inout.h"
#include "zol_oldclass.h"
#include "zol_post.h"

namespace {

typedef union swap_value {
    t_atom_long i;
    double f;
} t_swap_value;

typedef struct swap {
    t_object ob;
    t_outlet *right_out, *left_out;  // outlet 0 sends the right value, outlet 1 the left
    t_swap_value left, right;
    char left_real, right_real;
} t_swap;

t_messlist *swap_holder = nullptr;  // the class, kept for the process

void set_value(t_swap_value *v, bool real, double f, t_atom_long n, bool from_float)
{
    if (real) v->f = from_float ? f : static_cast<double>(n);
    else v->i = from_float ? truncate_to_long(f) : n;
}

void send_value(t_outlet *out, const t_swap_value &v, bool real)
{
    if (real) outlet_float(out, v.f);
    else outlet_int(out, v.i);
}

void *swap_bang(t_swap *x) noexcept
{
    send_value(x->left_out, x->left, x->left_real);
    send_value(x->right_out, x->right, x->right_real);
    return nullptr;
}

void *swap_int(t_swap *x, t_atom_long n) noexcept
{
    set_value(&x->left, x->left_real, 0.0, n, false);
    return swap_bang(x);
}

void *swap_float(t_swap *x, double f) noexcept
{
    set_value(&x->left, x->left_real, f, 0, true);
    return swap_bang(x);
}

void *swap_in1(t_swap *x, t_atom_long n) noexcept
{
    set_value(&x->right, x->right_real, 0.0, n, false);
    return nullptr;
}

void *swap_ft1(t_swap *x, double f) noexcept
{
    set_value(&x->right, x->right_real, f, 0, true);
    return nullptr;
}

void *swap_assist(t_swap *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s",
                      index == 0 ? " Sets Value for Right Outlet, Causes Output"
                                 : " Sets Value for Left Outlet");
    else
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s",
                      index == 0 ? " Value From Right Inlet" : " Value From Left Inlet");
    return nullptr;
}

t_messlist *swap_class()
{
    if (swap_holder) return swap_holder;
    t_symbol *name = gensym("swap");
    if (classbuilder_push(nullptr, name, 0, nullptr) != ZOL_ERR_NONE) return nullptr;
    classbuilder_setup(name, nullptr, sizeof(t_swap), 0);
    classbuilder_addmess(as_method(swap_bang), gensym("bang"), 0);
    classbuilder_addmess(as_method(swap_int), gensym("int"), ZOL_ARG_LONG, 0);
    classbuilder_addmess(as_method(swap_float), gensym("float"), ZOL_ARG_FLOAT, 0);
    classbuilder_addmess(as_method(swap_in1), gensym("in1"), ZOL_ARG_LONG, 0);
    classbuilder_addmess(as_method(swap_ft1), gensym("ft1"), ZOL_ARG_FLOAT, 0);
    classbuilder_addmess(as_method(swap_assist), gensym("assist"), ZOL_ARG_CANT, 0);
    classbuilder_addmess(as_method(stdinletinfo), gensym("inletinfo"), ZOL_ARG_CANT, 0);
    classbuilder_finish(&swap_holder);
    return swap_holder;
}

void *make(bool left_real, int32_t ac, t_atom *av)
{
    if (ac > 1) object_warn(nullptr, "swap: too many arguments");
    t_messlist *c = swap_class();
    auto *x = c ? static_cast<t_swap *>(newobject(c)) : nullptr;
    if (!x) return nullptr;
    x->left_real = left_real;
    x->right_real = ac > 0 && atom_gettype(av) == atomtype_float;
    x->left.i = 0;
    if (x->left_real) x->left.f = 0.0;
    x->right.i = 0;
    if (x->right_real) x->right.f = atom_getfloat(av);
    else if (ac > 0 && atom_gettype(av) == atomtype_long) x->right.i = atom_getlong(av);
    x->left_out = outlet_new(x, x->left_real ? "float" : "int");
    if (x->right_real) inlet_new_imp(x, x, gensym("float"), gensym("ft1"));
    else inlet_new_imp(x, x, gensym("int"), gensym("in1"));
    x->right_out = outlet_new(x, x->right_real ? "float" : "int");
    return x;
}

}  // namespace

void *swap_make(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return make(false, ac, av);
}

void *fswap_make(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return make(true, ac, av);
}
