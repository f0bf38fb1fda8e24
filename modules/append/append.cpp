// SPDX-License-Identifier: GPL-3.0-or-later
/* The "append" box: puts its stored atoms after every message it receives. The stored atoms
   come from the box's arguments and from "set". The output is built in one block that the
   object keeps from message to message, so a steady stream of messages allocates nothing; a
   message that comes back to the same object while that block is being sent is built in a
   block of its own, since the receivers still downstream read the first one. */
#include <cstdio>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t most_atoms = 32767;  // the most one message carries

struct t_append {
    t_object ob;
    t_atom *output;         /* reused from message to message; owned */
    int32_t outputcapacity;
    t_atom *stored;         /* owned */
    int32_t storedcount;
    char sending;           /* the output block is being sent */
};

t_class *append_class = nullptr;
t_symbol *sym_list = nullptr, *sym_int = nullptr, *sym_float = nullptr;  // looked up once

t_atom *new_atoms(int32_t count) noexcept
{
    return count > 0 ? reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * count))
                     : nullptr;
}

void append_store(t_append *x, int32_t ac, const t_atom *av) noexcept
{
    if (ac < 0) ac = 0;
    if (ac > most_atoms) ac = most_atoms;
    if (ac != x->storedcount) {
        t_atom *block = new_atoms(ac);
        if (ac > 0 && !block) return;
        sysmem_freeptr(x->stored);
        x->stored = block;
        x->storedcount = ac;
    }
    for (int32_t i = 0; i < ac; ++i) x->stored[i] = av[i];
}

/* The incoming atoms, then the stored ones, cut at the most one message carries. Sends as
   s through outlet_list or outlet_anything. */
void append_send(t_append *x, t_symbol *s, bool as_list, int32_t ac, const t_atom *av) noexcept
{
    if (ac < 0) ac = 0;
    int32_t incoming = ac < most_atoms ? ac : most_atoms;
    int32_t room = most_atoms - incoming;
    int32_t stored = x->storedcount < room ? x->storedcount : room;
    int32_t total = incoming + stored;
    bool own_block = x->sending;
    t_atom *out = nullptr;
    if (own_block) {
        out = new_atoms(total);
    } else {
        if (total > x->outputcapacity) {
            t_atom *grown = new_atoms(total);
            if (!grown) return;
            sysmem_freeptr(x->output);
            x->output = grown;
            x->outputcapacity = total;
        }
        out = x->output;
    }
    if (total > 0 && !out) return;
    for (int32_t i = 0; i < incoming; ++i) out[i] = av[i];
    for (int32_t i = 0; i < stored; ++i) out[incoming + i] = x->stored[i];
    x->sending = 1;
    if (as_list)
        outlet_list(x->ob.o_outlet, s, static_cast<int16_t>(total), out);
    else
        outlet_anything(x->ob.o_outlet, s, static_cast<int16_t>(total), out);
    if (own_block)
        sysmem_freeptr(out);
    else
        x->sending = 0;
}

// One number: alone as itself when nothing is stored, else the head of a list.
void append_number(t_append *x, t_symbol *alone, const t_atom *number) noexcept
{
    if (x->storedcount == 0)
        append_send(x, alone, false, 1, number);
    else
        append_send(x, sym_list, true, 1, number);
}

void *append_int(t_append *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    append_number(x, sym_int, &a);
    return nullptr;
}

void *append_float(t_append *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    append_number(x, sym_float, &a);
    return nullptr;
}

void *append_list(t_append *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    append_send(x, sym_list, true, ac, av);
    return nullptr;
}

void *append_anything(t_append *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    append_send(x, s, false, ac, av);
    return nullptr;
}

void *append_set(t_append *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    append_store(x, ac, av);
    return nullptr;
}

void *append_bang(t_append *) noexcept
{
    return nullptr;
}

void *append_assist(t_append *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (index != 0) return nullptr;
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Message to have Arguments Appended to");
    else if (io == ZOL_ASSIST_OUTLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Resulting Appended Message");
    return nullptr;
}

void *append_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_append *>(object_alloc(append_class));
    if (!x) return nullptr;
    outlet_new(x, nullptr);
    append_store(x, ac, av);
    return x;
}

void *append_free(t_append *x) noexcept
{
    sysmem_freeptr(x->stored);
    sysmem_freeptr(x->output);
    return nullptr;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    sym_list = gensym("list");
    sym_int = gensym("int");
    sym_float = gensym("float");
    t_class *c = class_new("append", module_method(append_new), module_method(append_free),
                           sizeof(t_append), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(append_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(append_bang), "bang", 0);
    class_addmethod(c, module_method(append_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(append_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(append_set), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(append_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(append_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    append_class = c;
}
