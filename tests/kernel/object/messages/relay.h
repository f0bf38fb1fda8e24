// SPDX-License-Identifier: GPL-3.0-or-later
/* An object that passes an int or a float it gets on out of its outlet, so a send made through
   it is a nested one. The test sets its outlet. */
#pragma once

#include "inout_fixture.h"

namespace inout {

struct Relay {
    t_object ob;
    t_outlet *out;
};

inline void *relay_int(Relay *x, t_atom_long n)
{
    outlet_int(x->out, n);
    return nullptr;
}

inline void *relay_float(Relay *x, double f)
{
    outlet_float(x->out, f);
    return nullptr;
}

inline t_class *relay_class()
{
    if (t_class *found = class_findbyname(gensym("nobox"), gensym("tst_relay"))) return found;
    t_class *c = class_new("tst_relay", nullptr, nullptr, sizeof(Relay), nullptr, 0);
    class_addmethod(c, as_method(relay_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(relay_float), "float", ZOL_ARG_FLOAT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

}  // namespace inout
