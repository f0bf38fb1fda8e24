// SPDX-License-Identifier: GPL-3.0-or-later
/* The "hotpack" box: a pack whose every inlet is hot. Each element has the type its box
   argument gave it (integer, float or symbol); a value arriving at any inlet is converted to
   the types of the elements it fills, and the whole list is sent. Built with the older
   class-building interface, so the class takes its module's name. */
#include <cstdio>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_oldclass.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t stack_atoms = 257;

struct Element {
    void *proxy; /* null for element 0, which uses the object's own inlet */
    t_atom atom; /* its type is fixed at construction */
};

struct t_hotpack {
    t_object ob;
    Element *elements; /* owned */
    int32_t count;
};

t_messlist *hotpack_messlist = nullptr;
t_symbol *sym_empty = nullptr;

// Puts the arriving atom into the element, converted to the element's type.
void element_take(Element *e, const t_atom *in) noexcept
{
    short from = atom_gettype(in);
    switch (atom_gettype(&e->atom)) {
    case atomtype_long:
        atom_setlong(&e->atom, from == atomtype_long || from == atomtype_float
                                   ? atom_getlong(in)
                                   : 0);
        break;
    case atomtype_float:
        atom_setfloat(&e->atom, from == atomtype_long || from == atomtype_float
                                    ? atom_getfloat(in)
                                    : 0.0);
        break;
    case atomtype_sym:
        // Only a symbol has a name to take; anything else leaves the empty symbol.
        atom_setsym(&e->atom, from == atomtype_sym ? atom_getsym(in) : sym_empty);
        break;
    default:
        if (from == atom_gettype(&e->atom)) e->atom = *in;
        break;
    }
}

void fill_from(t_hotpack *x, int32_t first, int32_t ac, const t_atom *av) noexcept
{
    for (int32_t i = 0; i < ac && first + i < x->count; ++i)
        if (first + i >= 0) element_take(&x->elements[first + i], &av[i]);
}

void hotpack_send(t_hotpack *x) noexcept
{
    int32_t n = x->count;
    t_atom stack[stack_atoms];
    t_atom *out = n <= stack_atoms
                      ? stack
                      : reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * n));
    if (!out) return;
    for (int32_t i = 0; i < n; ++i) out[i] = x->elements[i].atom;
    if (n > 0 && atom_gettype(out) == atomtype_sym)
        outlet_anything(x->ob.o_outlet, atom_getsym(out), static_cast<int16_t>(n - 1), out + 1);
    else
        outlet_list(x->ob.o_outlet, gensym("list"), static_cast<int16_t>(n), out);
    if (out != stack) sysmem_freeptr(out);
}

int32_t arrival_inlet(t_hotpack *x) noexcept
{
    return proxy_getinlet(&x->ob);
}

void *hotpack_bang(t_hotpack *x) noexcept
{
    hotpack_send(x);
    return nullptr;
}

void *hotpack_int(t_hotpack *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, static_cast<int32_t>(n));  // the low 32 bits, signed
    fill_from(x, arrival_inlet(x), 1, &a);
    hotpack_send(x);
    return nullptr;
}

void *hotpack_float(t_hotpack *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    fill_from(x, arrival_inlet(x), 1, &a);
    hotpack_send(x);
    return nullptr;
}

void *hotpack_list(t_hotpack *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    fill_from(x, arrival_inlet(x), ac, av);
    hotpack_send(x);
    return nullptr;
}

void *hotpack_anything(t_hotpack *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    int32_t inlet = arrival_inlet(x);
    t_atom selector;
    atom_setsym(&selector, s);
    fill_from(x, inlet, 1, &selector);
    fill_from(x, inlet + 1, ac, av);
    hotpack_send(x);
    return nullptr;
}

void *hotpack_set(t_hotpack *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    fill_from(x, arrival_inlet(x), ac, av);
    return nullptr;
}

const char *type_word(const t_atom *a) noexcept
{
    switch (atom_gettype(a)) {
    case atomtype_long: return "int";
    case atomtype_float: return "float";
    case atomtype_sym: return "symbol";
    default: return "anything";
    }
}

void *hotpack_assist(t_hotpack *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (io == ZOL_ASSIST_INLET && index >= 0 && index < x->count)
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s to be Element %ld in the list",
                      type_word(&x->elements[index].atom), static_cast<long>(index + 1));
    else if (io == ZOL_ASSIST_OUTLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Combined list from Inputs");
    return nullptr;
}

void *hotpack_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_hotpack *>(
        object_alloc(reinterpret_cast<t_class *>(hotpack_messlist[0].m_sym)));
    if (!x) return nullptr;
    outlet_new(x, nullptr);
    int32_t count = ac > 0 ? ac : 2;
    x->elements = reinterpret_cast<Element *>(sysmem_newptrclear(sizeof(Element) * count));
    if (!x->elements) return x;
    x->count = count;
    t_symbol *int_word = gensym("i"), *float_word = gensym("f");
    for (int32_t k = count - 1; k >= 0; --k) {
        Element &e = x->elements[k];
        if (k >= 1) e.proxy = proxy_new(x, k, nullptr);
        if (ac == 0) {
            atom_setlong(&e.atom, 0);
        } else if (atom_gettype(&av[k]) == atomtype_sym && atom_getsym(&av[k]) == int_word) {
            atom_setlong(&e.atom, 0);
        } else if (atom_gettype(&av[k]) == atomtype_sym && atom_getsym(&av[k]) == float_word) {
            atom_setfloat(&e.atom, 0.0);
        } else {
            e.atom = av[k];
        }
    }
    return x;
}

void *hotpack_free(t_hotpack *x) noexcept
{
    for (int32_t k = 0; k < x->count; ++k)
        if (x->elements[k].proxy) object_free(x->elements[k].proxy);
    sysmem_freeptr(x->elements);
    return nullptr;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    sym_empty = gensym("");
    setup(&hotpack_messlist, module_method(hotpack_new), module_method(hotpack_free),
          sizeof(t_hotpack), nullptr, ZOL_ARG_GIMME, 0);
    addbang(module_method(hotpack_bang));
    addfloat(module_method(hotpack_float));
    addint(module_method(hotpack_int));
    addmess(module_method(hotpack_list), "list", ZOL_ARG_GIMME, 0);
    addmess(module_method(hotpack_set), "set", ZOL_ARG_GIMME, 0);
    addmess(module_method(hotpack_anything), "anything", ZOL_ARG_GIMME, 0);
    addmess(module_method(hotpack_assist), "assist", ZOL_ARG_CANT, 0);
}
