// SPDX-License-Identifier: GPL-3.0-or-later
/* "accum": a value that inlet 1 adds to and inlet 2 multiplies, kept as a double in both
   modes; the integer mode sends it rounded half away from zero. */
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_inout.h"
#include "zol_post.h"

namespace {

// The constructor's argument picks the mode once, and the mode then decides the type of the middle
// inlet, the type of the outlet and how accum_bang sends the value. Messages to the left inlet
// store and then go through accum_bang, which is the one place that sends. The other two inlets
// and "set" change the value silently, so their effect shows at the next output.
typedef struct accum {
    t_object ob;
    t_outlet *out;
    double value;
    char real;
} t_accum;

t_class *accum_class = nullptr;

void *accum_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // No argument means integer mode starting at 0; an argument that is no number makes the
    // constructor fail.
    long type = ac > 0 ? atom_gettype(av) : atomtype_long;
    if (type != atomtype_long && type != atomtype_float) {
        error("accum: bad input arg");
        return nullptr;
    }
    auto *x = static_cast<t_accum *>(object_alloc(accum_class));
    if (!x) return nullptr;
    x->real = type == atomtype_float;
    x->value = ac > 0 ? (x->real ? atom_getfloat(av) : static_cast<double>(atom_getlong(av)))
                      : 0.0;
    // Inlets are created from right to left, so the multiplying inlet has to come before the
    // adding one. The selectors given here must match the ones accum_setup registers.
    inlet_new_imp(x, x, gensym("float"), gensym("in2"));
    if (x->real) inlet_new_imp(x, x, gensym("float"), gensym("ft1"));
    else inlet_new_imp(x, x, gensym("int"), gensym("in1"));
    x->out = outlet_new(x, x->real ? "float" : "int");
    return x;
}

void *accum_bang(t_accum *x) noexcept
{
    // Adding half away from zero before truncating does the rounding: 2.5 becomes 3.0 and sends 3,
    // -2.5 becomes -3.0 and sends -3, and 2.4 becomes 2.9 and sends 2.
    if (x->real) outlet_float(x->out, x->value);
    else outlet_int(x->out, truncate_to_long(x->value >= 0 ? x->value + 0.5 : x->value - 0.5));
    return nullptr;
}

void *accum_int(t_accum *x, t_atom_long n) noexcept
{
    x->value = static_cast<double>(n);
    return accum_bang(x);
}

void *accum_float(t_accum *x, double f) noexcept
{
    x->value = f;
    return accum_bang(x);
}

// Without an argument nothing changes.
void *accum_set(t_accum *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0) return nullptr;
    double f = atom_gettype(av) == atomtype_float  ? atom_getfloat(av)
               : atom_gettype(av) == atomtype_long ? static_cast<double>(atom_getlong(av))
                                                   : 0.0;
    // In integer mode "set" drops the fraction, so "set 2.7" stores 2, whereas a float to the left
    // inlet is stored whole. An argument that is no number stores 0.
    x->value = x->real ? f : static_cast<double>(truncate_to_long(f));
    return nullptr;
}

void *accum_in1(t_accum *x, t_atom_long n) noexcept
{
    x->value += static_cast<double>(n);
    return nullptr;
}

void *accum_ft1(t_accum *x, double f) noexcept
{
    x->value += f;
    return nullptr;
}

void *accum_in2(t_accum *x, double f) noexcept
{
    // The fraction survives in integer mode: 5 times 0.5 is kept as 2.5 and would be sent as 3,
    // yet a further 2 brings it back to 5.
    x->value *= f;
    return nullptr;
}

void *accum_assist(t_accum *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    const char *inlets[] = {" int Sets and Outputs Value, bang Outputs Value",
                            " Add Input to Current Value", " Multiplies Current Value by Input"};
    // An inlet index outside 0 to 2 gives an empty text.
    if (io == ZOL_ASSIST_OUTLET) std::snprintf(text, ZOL_ASSIST_SIZE, " Accumulator Output");
    else std::snprintf(text, ZOL_ASSIST_SIZE, "%s", index >= 0 && index < 3 ? inlets[index] : "");
    return nullptr;
}

}  // namespace

void accum_setup(void) noexcept
{
    // Later calls return here, so the class is registered once.
    if (accum_class) return;
    t_class *c = class_new("accum", as_method(accum_new), nullptr, sizeof(t_accum), nullptr,
                           ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(accum_bang), "bang", 0);
    class_addmethod(c, as_method(accum_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(accum_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(accum_set), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(accum_in1), "in1", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(accum_ft1), "ft1", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(accum_in2), "in2", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(accum_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    accum_class = c;
}
