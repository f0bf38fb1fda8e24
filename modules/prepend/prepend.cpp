// SPDX-License-Identifier: GPL-3.0-or-later
/* The "prepend" box: puts its stored message in front of every message it receives. The
   stored message (a selector and atoms) comes from the box's arguments and from "set"; with
   none stored, messages pass through unchanged. Outputs of up to 256 atoms are built on the
   stack, so the usual short message allocates nothing. */
#include <cstdio>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t most_atoms = 32767;  // the most one message carries
constexpr int32_t stack_atoms = 256;

struct t_prepend {
    t_object ob;
    t_symbol *selector; /* null: nothing stored, messages pass through */
    t_atom *stored;     /* owned */
    int32_t storedcount;
};

t_class *prepend_class = nullptr;
t_symbol *sym_list = nullptr;

void prepend_store(t_prepend *x, int32_t ac, const t_atom *av) noexcept
{
    sysmem_freeptr(x->stored);
    x->stored = nullptr;
    x->storedcount = 0;
    x->selector = nullptr;
    if (ac <= 0) return;
    if (atom_gettype(av) == atomtype_sym) {
        x->selector = atom_getsym(av);
        ++av;
        --ac;
    } else {
        x->selector = sym_list;
    }
    if (ac > most_atoms) ac = most_atoms;
    if (ac == 0) return;
    x->stored = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * ac));
    if (!x->stored) return;
    for (int32_t i = 0; i < ac; ++i) x->stored[i] = av[i];
    x->storedcount = ac;
}

/* Stored atoms, then the incoming selector when given, then the incoming atoms, cut at the
   most one message carries; sent as the stored selector. */
void prepend_send(t_prepend *x, t_symbol *incoming, int32_t ac, const t_atom *av) noexcept
{
    if (ac < 0) ac = 0;
    int64_t wanted = int64_t{x->storedcount} + (incoming ? 1 : 0) + ac;
    int32_t total = wanted < most_atoms ? static_cast<int32_t>(wanted) : most_atoms;
    t_atom stack[stack_atoms];
    t_atom *out = total <= stack_atoms
                      ? stack
                      : reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * total));
    if (!out) return;
    t_symbol *selector = x->selector;  // a "set" on the way out must not change this message
    int32_t n = 0;
    for (int32_t i = 0; i < x->storedcount && n < total; ++i) out[n++] = x->stored[i];
    if (incoming && n < total) atom_setsym(&out[n++], incoming);
    for (int32_t i = 0; i < ac && n < total; ++i) out[n++] = av[i];
    if (selector == sym_list)
        outlet_list(x->ob.o_outlet, sym_list, static_cast<int16_t>(n), out);
    else
        outlet_anything(x->ob.o_outlet, selector, static_cast<int16_t>(n), out);
    if (out != stack) sysmem_freeptr(out);
}

void *prepend_int(t_prepend *x, t_atom_long v) noexcept
{
    if (!x->selector) {
        outlet_int(x->ob.o_outlet, v);
        return nullptr;
    }
    t_atom a;
    atom_setlong(&a, v);
    prepend_send(x, nullptr, 1, &a);
    return nullptr;
}

void *prepend_float(t_prepend *x, double f) noexcept
{
    if (!x->selector) {
        outlet_float(x->ob.o_outlet, f);
        return nullptr;
    }
    t_atom a;
    atom_setfloat(&a, f);
    prepend_send(x, nullptr, 1, &a);
    return nullptr;
}

void *prepend_list(t_prepend *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (!x->selector) {
        outlet_list(x->ob.o_outlet, s, static_cast<int16_t>(ac < most_atoms ? ac : most_atoms),
                    av);
        return nullptr;
    }
    prepend_send(x, nullptr, ac, av);
    return nullptr;
}

void *prepend_anything(t_prepend *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (!x->selector) {
        outlet_anything(x->ob.o_outlet, s,
                        static_cast<int16_t>(ac < most_atoms ? ac : most_atoms), av);
        return nullptr;
    }
    prepend_send(x, s, ac, av);
    return nullptr;
}

void *prepend_bang(t_prepend *x) noexcept
{
    if (!x->selector) {
        outlet_bang(x->ob.o_outlet);
        return nullptr;
    }
    prepend_send(x, gensym("bang"), 0, nullptr);
    return nullptr;
}

void *prepend_set(t_prepend *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    prepend_store(x, ac, av);
    return nullptr;
}

void *prepend_assist(t_prepend *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Message to be Followed by Arguments");
    else if (io == ZOL_ASSIST_OUTLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Resulting Prepended Message");
    return nullptr;
}

void *prepend_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_prepend *>(object_alloc(prepend_class));
    if (!x) return nullptr;
    outlet_new(x, nullptr);
    prepend_store(x, ac, av);
    return x;
}

void *prepend_free(t_prepend *x) noexcept
{
    sysmem_freeptr(x->stored);
    return nullptr;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    sym_list = gensym("list");
    t_class *c = class_new("prepend", module_method(prepend_new), module_method(prepend_free),
                           sizeof(t_prepend), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(prepend_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(prepend_bang), "bang", 0);
    class_addmethod(c, module_method(prepend_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(prepend_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(prepend_set), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(prepend_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(prepend_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    prepend_class = c;
}
