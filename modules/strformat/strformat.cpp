// SPDX-License-Identifier: GPL-3.0-or-later
/* The strformat module: one class, "strformat", whose box arguments form a printf-style format.
   Every conversion is a typed slot with an inlet of its own; a value in the left inlet (or a
   bang there) formats the text with the slot values, reads it back as atoms and sends it as a
   message, or as one selector when the text starts with "symout". Code that formats values for
   display uses "getargs" and "eval". A value a slot cannot take is reported and changes
   nothing, and nothing is sent. */
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "common/module_common.h"
#include "common/module_method.h"
#include "strformat_internal.h"
#include "zol_app.h"
#include "zol_binbuf.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

using strformat::Instance;
using strformat::MAX_SLOTS;
using strformat::TEXT_SIZE;

namespace {

constexpr int32_t MAX_OUTPUT_ATOMS = 4096;

t_class *strformat_class = nullptr;
t_symbol *sym_bang, *sym_symout, *sym_empty;

int32_t inlet_of(Instance *x)
{
    return proxy_getinlet(&x->ob);
}

void post_refused(Instance *x, const char *kind, int32_t k)
{
    object_error(&x->ob, "can't convert %s to type of argument %" PRId32, kind, k + 1);
}

// A float truncated toward zero to 32 bits; out of that range it reads as the lowest value,
// as the processor's conversion gives.
t_atom_long truncate32(double f)
{
    double t = std::trunc(f);
    if (!(t >= INT32_MIN && t <= INT32_MAX)) return INT32_MIN;
    return static_cast<int32_t>(t);
}

// Sets slot k from a, converted to the slot's type; false (after the post) when the slot
// cannot take it. Atoms of other kinds are skipped silently.
bool set_slot(Instance *x, int32_t k, const t_atom *a)
{
    if (k < 0 || k >= x->slot_count) return false;
    t_atom *slot = &x->slots[k];
    int16_t type = slot->a_type;
    char text[512];
    switch (atom_gettype(a)) {
    case atomtype_long: {
        t_atom_long n = atom_getlong(a);
        if (type == strformat::SLOT_INTEGER) {
            atom_setlong(slot, n);
        } else if (type == strformat::SLOT_FLOAT) {
            atom_setfloat(slot, static_cast<double>(static_cast<float>(n)));
        } else if (type == strformat::SLOT_SYMBOL) {
            std::snprintf(text, sizeof text, "%" PRId64, n);
            atom_setsym(slot, gensym(text));
        } else {
            post_refused(x, "int", k);
            return false;
        }
        return true;
    }
    case atomtype_float: {
        double f = atom_getfloat(a);
        if (type == strformat::SLOT_INTEGER) {
            atom_setlong(slot, truncate32(f));
        } else if (type == strformat::SLOT_FLOAT) {
            atom_setfloat(slot, f);
        } else if (type == strformat::SLOT_SYMBOL) {
            std::snprintf(text, sizeof text, "%.2f", f);
            atom_setsym(slot, gensym(text));
        } else {
            post_refused(x, "float", k);
            return false;
        }
        return true;
    }
    case atomtype_sym:
        if (type != strformat::SLOT_SYMBOL) {
            post_refused(x, "symbol", k);
            return false;
        }
        atom_setsym(slot, atom_getsym(a));
        return true;
    default: return false;
    }
}

// The rest of the text after "symout" and one space, without a final space, as one selector.
void send_symout(Instance *x, char *text)
{
    size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
    const char *rest = std::strstr(text, "symout");
    rest = rest ? rest + 6 : text + length;
    if (*rest == ' ') ++rest;
    outlet_anything(x->outlet, gensym(rest), 0, nullptr);
}

void output(Instance *x)
{
    char text[TEXT_SIZE];
    strformat::format_render(x, text, sizeof text);
    thread_local char token[ZOL_READATOM_TOKEN_SIZE];
    char *source = text;
    auto length = static_cast<t_atom_long>(std::strlen(text));
    t_atom_long position = 0;
    t_atom first;
    if (!readatom(token, &source, &position, length, &first)) return;
    if (atom_gettype(&first) == atomtype_sym && atom_getsym(&first) == sym_symout) {
        send_symout(x, text);
        return;
    }
    std::vector<t_atom> atoms;
    try {
        atoms.push_back(first);
        t_atom a;
        while (atoms.size() < MAX_OUTPUT_ATOMS && readatom(token, &source, &position, length, &a))
            atoms.push_back(a);
    } catch (...) {
        return;
    }
    auto ac = static_cast<int32_t>(atoms.size());
    if (atom_gettype(&first) == atomtype_sym) {
        outlet_anything(x->outlet, atom_getsym(&first), ac - 1, atoms.data() + 1);
    } else if (ac == 1 && atom_gettype(&first) == atomtype_long) {
        outlet_int(x->outlet, atom_getlong(&first));
    } else if (ac == 1 && atom_gettype(&first) == atomtype_float) {
        outlet_float(x->outlet, atom_getfloat(&first));
    } else {
        outlet_list(x->outlet, nullptr, ac, atoms.data());
    }
}

// A format without conversions has no slots to set: a value in the left inlet sends its text.
bool whole_text_sent(Instance *x, int32_t k)
{
    if (!x->whole) return false;
    if (k == 0) output(x);
    return true;
}

void set_and_output(Instance *x, t_atom a)
{
    int32_t k = inlet_of(x);
    if (whole_text_sent(x, k)) return;
    if (set_slot(x, k, &a) && k == 0) output(x);
}

void *strformat_int(Instance *x, t_atom_long n) noexcept
{
    set_and_output(x, atom_fromlong(n));
    return nullptr;
}

void *strformat_float(Instance *x, double f) noexcept
{
    set_and_output(x, atom_fromfloat(f));
    return nullptr;
}

void *strformat_symbol(Instance *x, t_symbol *s) noexcept
{
    set_and_output(x, atom_fromsym(s));
    return nullptr;
}

void *strformat_bang(Instance *x) noexcept
{
    int32_t k = inlet_of(x);
    if (k == 0) {
        output(x);
        return nullptr;
    }
    const t_atom a = atom_fromsym(sym_bang);
    set_slot(x, k, &a);
    return nullptr;
}

// Atoms fill slots first..., last first, so slot first is set last; true when it was set.
bool distribute(Instance *x, int32_t first, int32_t ac, const t_atom *av)
{
    int32_t room = x->slot_count - first;
    if (ac > room) ac = room;
    bool set = false;
    for (int32_t i = ac - 1; i >= 0; --i) set = set_slot(x, first + i, &av[i]);
    return ac > 0 && set;
}

void *strformat_list(Instance *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    int32_t k = inlet_of(x);
    if (whole_text_sent(x, k)) return nullptr;
    if (distribute(x, k, ac, av) && k == 0) output(x);
    return nullptr;
}

void *strformat_anything(Instance *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    int32_t k = inlet_of(x);
    if (whole_text_sent(x, k)) return nullptr;
    distribute(x, k + 1, ac, av);
    const t_atom selector = atom_fromsym(s);
    if (set_slot(x, k, &selector) && k == 0) output(x);
    return nullptr;
}

// Code only: the slot count and a new block (the caller frees it with sysmem_freeptr) of
// atoms typed like the slots with zero values.
void *strformat_getargs(Instance *x, t_atom_long *count, t_atom **atoms) noexcept
{
    if (!count || !atoms) return nullptr;
    *count = x->slot_count;
    *atoms = nullptr;
    if (x->slot_count == 0) return nullptr;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * x->slot_count));
    if (!*atoms) {
        *count = 0;
        return nullptr;
    }
    for (int32_t k = 0; k < x->slot_count; ++k) {
        t_atom *a = &(*atoms)[k];
        switch (x->slots[k].a_type) {
        case strformat::SLOT_FLOAT: atom_setfloat(a, 0.0); break;
        case strformat::SLOT_SYMBOL: atom_setsym(a, sym_empty); break;
        default: atom_setlong(a, 0); break;
        }
    }
    return nullptr;
}

// Code only: sets slots 0 onward from at most slot-count atoms, each converted as an inlet
// would convert it (a value the slot refuses leaves it unchanged), then writes the text into
// out (TEXT_SIZE bytes) without sending anything.
void *strformat_eval(Instance *x, char *out, t_atom_long count, t_atom *atoms) noexcept
{
    if (!out) return nullptr;
    if (atoms && count > 0) {
        int32_t n = count < x->slot_count ? static_cast<int32_t>(count) : x->slot_count;
        for (int32_t k = 0; k < n; ++k) set_slot(x, k, &atoms[k]);
    }
    strformat::format_render(x, out, TEXT_SIZE);
    return nullptr;
}

void *strformat_assist(Instance *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (io == ZOL_ASSIST_INLET && index == 0)
        strncpy_zero(text, "First Argument, Causes Output", ZOL_ASSIST_SIZE);
    else if (io == ZOL_ASSIST_INLET)
        snprintf_zero(text, ZOL_ASSIST_SIZE, "Argument %" PRId64 " in Format String", index + 1);
    else strncpy_zero(text, "Formatted String as a Message", ZOL_ASSIST_SIZE);
    return nullptr;
}

void *strformat_free(Instance *x) noexcept
{
    for (void *&proxy : x->proxies) {
        if (proxy) object_free(proxy);
        proxy = nullptr;
    }
    strformat::format_free(x);
    return nullptr;
}

void *strformat_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0) {
        error("strformat: no arguments");
        return nullptr;
    }
    auto *x = static_cast<Instance *>(object_alloc(strformat_class));
    if (!x) return nullptr;
    char text[TEXT_SIZE];
    strformat::format_fromatoms(ac, av, text, sizeof text);
    if (!strformat::format_parse(x, text)) {
        object_free(x);
        return nullptr;
    }
    for (int32_t k = x->slot_count - 1; k >= 1; --k) x->proxies[k] = proxy_new(x, k, nullptr);
    x->outlet = outlet_new(x, nullptr);
    return x;
}

}  // namespace

void ext_main(void *) noexcept
{
    if (strformat_class) return;
    module_common_init();
    sym_bang = gensym("bang");
    sym_symout = gensym("symout");
    sym_empty = gensym("");
    t_class *c = class_new("strformat", module_method(strformat_new), module_method(strformat_free),
                           sizeof(Instance), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(strformat_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(strformat_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(strformat_symbol), "symbol", ZOL_ARG_SYM, 0);
    class_addmethod(c, module_method(strformat_bang), "bang", 0);
    class_addmethod(c, module_method(strformat_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(strformat_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(strformat_getargs), "getargs", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(strformat_eval), "eval", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(strformat_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    strformat_class = c;
    finder_addclass("Messages", "strformat");
}
