// SPDX-License-Identifier: GPL-3.0-or-later
/* How listops sends: one atom as its own message, a list led by a symbol as that message, other
   lists as "list". Every output leaves from a private copy, so an object down the cord that
   sends back into the box while it outputs cannot change what is being sent. */
#include <cstring>

#include "listops.h"

listops_buffer::listops_buffer(int32_t needed)
    : av(atom_dynamic_start(fixed, 256, needed))
{
}

listops_buffer::~listops_buffer()
{
    atom_dynamic_end(fixed, av);
}

void listops_send_private(t_outlet *o, int32_t n, const t_atom *av)
{
    if (n <= 0 || !av) return;
    if (n == 1) {
        switch (av->a_type) {
        case atomtype_long: outlet_int(o, av->a_w.w_long); return;
        case atomtype_float: outlet_float(o, av->a_w.w_float); return;
        case atomtype_sym: outlet_anything(o, av->a_w.w_sym, 0, nullptr); return;
        default: break;
        }
    }
    auto count = static_cast<int16_t>(n);
    if (av->a_type == atomtype_sym) {
        outlet_anything(o, av->a_w.w_sym, static_cast<int16_t>(count - 1),
                        const_cast<t_atom *>(av + 1));
        return;
    }
    static t_symbol *const list = gensym("list");
    outlet_list(o, list, count, const_cast<t_atom *>(av));
}

void listops_send(t_outlet *o, int32_t n, const t_atom *av)
{
    if (n <= 0) return;
    listops_buffer copy(n);
    if (!copy.av) return;
    std::memcpy(copy.av, av, sizeof(t_atom) * static_cast<size_t>(n));
    listops_send_private(o, n, copy.av);
}

void listops_send_int(t_outlet *o, t_atom_long n)
{
    outlet_int(o, n);
}
