// SPDX-License-Identifier: GPL-3.0-or-later
/* "abs": the absolute value, as an integer, or as a float when made with a float argument. The
   lowest integer is its own absolute value (negation wraps); a float keeps NaN and loses only
   its sign bit. */
#include <cmath>
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_inout.h"

namespace {

typedef struct abs_object {
    t_object ob;
    t_outlet *out;
    char real;
} t_abs;

t_class *abs_class = nullptr;

t_atom_long int_abs(t_atom_long n)
{
    return n < 0 ? static_cast<t_atom_long>(0 - static_cast<uint64_t>(n)) : n;
}

void *abs_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_abs *>(object_alloc(abs_class));
    if (!x) return nullptr;
    x->real = ac > 0 && atom_gettype(av) == atomtype_float;
    x->out = outlet_new(x, x->real ? "float" : "int");
    return x;
}

void *abs_int(t_abs *x, t_atom_long n) noexcept
{
    if (x->real) outlet_float(x->out, std::fabs(static_cast<double>(n)));
    else outlet_int(x->out, int_abs(n));
    return nullptr;
}

void *abs_float(t_abs *x, double f) noexcept
{
    if (x->real) outlet_float(x->out, std::fabs(f));
    else outlet_int(x->out, int_abs(truncate_to_long(f)));
    return nullptr;
}

void *abs_assist(t_abs *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (text)
        std::snprintf(
            text, ZOL_ASSIST_SIZE, "%s",
            io == ZOL_ASSIST_INLET ? " Input for Absolute Value" : " Absolute Value of Input");
    return nullptr;
}

}  // namespace

void abs_setup(void) noexcept
{
    if (abs_class) return;
    t_class *c = class_new("abs", as_method(abs_new), nullptr, sizeof(t_abs), nullptr,
                           ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(abs_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(abs_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(abs_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    abs_class = c;
}
