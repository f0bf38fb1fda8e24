// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameter message hooks: a class registers a message whose dispatch goes through the
   parameter system while parameter mode is on. The default handlers run the optional filter
   before the class's own handler and the optional after-handler (or, without one, store the
   value into the object's "valueof" attribute so the parameter follows). The hook records are
   method objects keyed by class and selector; one table, filled at class set-up and read while
   messages run. Main thread for registration, any thread for dispatch. */
#include <cstdarg>
#include <map>
#include <mutex>
#include <utility>

#include "params/param_symbols_internal.h"
#include "zol_attr.h"
#include "zol_parameter.h"
#include "zol_sysmem.h"

namespace {

const t_param_symbols &S()
{
    return *param_symbols();
}

struct Hooks {
    method real = nullptr;
    method pre = nullptr;
    method post = nullptr;
};

using HookTable = std::map<std::pair<t_class *, t_symbol *>, Hooks>;

std::mutex &table_lock()
{
    static std::mutex lock;
    return lock;
}

HookTable &table()
{
    static HookTable hooks;
    return hooks;
}

// The record of the selector, else of "anything"; pre and post only in parameter mode.
Hooks lookup(t_object *x, t_symbol *s, bool mode)
{
    Hooks found;
    t_class *c = object_class(x);
    {
        std::scoped_lock lock(table_lock());
        auto it = table().find({c, s});
        if (it == table().end()) it = table().find({c, gensym("anything")});
        if (it != table().end()) found = it->second;
    }
    if (!mode) found.pre = found.post = nullptr;
    return found;
}

bool parameter_mode(t_object *x)
{
    if (!x || !object_attr_get(x, S().parameter_enable)) return false;
    return object_attr_getlong(x, S().parameter_enable) != 0;
}

void set_value(t_object *x, int32_t ac, t_atom *av)
{
    object_attr_setvalueof(x, S().valueof, ac, av);
}

using IntHook = t_atom_long (*)(t_object *, t_atom_long);
using FloatHook = double (*)(t_object *, double);
using AnythingHook = void (*)(t_object *, t_symbol *, int32_t, t_atom *);
using BangHook = void (*)(t_object *);

void default_bang(t_object *x) noexcept
{
    const Hooks h = lookup(x, gensym("bang"), false);
    if (h.real) reinterpret_cast<BangHook>(h.real)(x);
}

method default_handler(t_symbol *name)
{
    if (name == gensym("bang")) return reinterpret_cast<method>(default_bang);
    if (name == gensym("int")) return reinterpret_cast<method>(parameter_default_int);
    if (name == gensym("float")) return reinterpret_cast<method>(parameter_default_float);
    return reinterpret_cast<method>(parameter_default_anything);
}

}  // namespace

t_atom_long parameter_default_int(t_object *x, t_atom_long n) noexcept
{
    const bool mode = parameter_mode(x);
    const Hooks h = lookup(x, gensym("int"), mode);
    if (h.pre) n = reinterpret_cast<IntHook>(h.pre)(x, n);
    if (h.real) reinterpret_cast<IntHook>(h.real)(x, n);
    if (!mode) return 0;
    if (h.post) {
        reinterpret_cast<IntHook>(h.post)(x, n);
    } else {
        t_atom a;
        atom_setlong(&a, n);
        set_value(x, 1, &a);
    }
    return 0;
}

t_atom_long parameter_default_float(t_object *x, double f) noexcept
{
    const bool mode = parameter_mode(x);
    const Hooks h = lookup(x, gensym("float"), mode);
    if (h.pre) f = reinterpret_cast<FloatHook>(h.pre)(x, f);
    if (h.real) reinterpret_cast<FloatHook>(h.real)(x, f);
    if (!mode) return 0;
    if (h.post) {
        reinterpret_cast<FloatHook>(h.post)(x, f);
    } else {
        t_atom a;
        atom_setfloat(&a, f);
        set_value(x, 1, &a);
        object_attr_getfloat(x, S().valueof);
    }
    return 0;
}

t_atom_long parameter_default_anything(t_object *x, t_symbol *s, int32_t ac,
                                       t_atom *av) noexcept
{
    const bool mode = parameter_mode(x);
    const Hooks h = lookup(x, s, mode);
    if (h.pre) reinterpret_cast<AnythingHook>(h.pre)(x, s, ac, av);
    if (h.real) reinterpret_cast<AnythingHook>(h.real)(x, s, ac, av);
    if (!mode) return 0;
    if (h.post) {
        reinterpret_cast<AnythingHook>(h.post)(x, s, ac, av);
        return 0;
    }
    if (s == gensym("list")) {
        set_value(x, ac, av);
        return 0;
    }
    if (ac < 0) ac = 0;
    auto *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * (ac + 1)));
    if (!atoms) return 0;
    atom_setsym(atoms, s);
    for (int32_t i = 0; i < ac && av; ++i) atoms[i + 1] = av[i];
    set_value(x, ac + 1, atoms);
    sysmem_freeptr(atoms);
    return 0;
}

t_zol_err class_parameter_addmethod(t_class *c, method m, const char *name, t_atom_long flags,
                                    ...) noexcept
{
    if (!c || !name) return ZOL_ERR_INVALID_PTR;
    t_symbol *selector = gensym(name);
    va_list rest;
    va_start(rest, flags);
    Hooks hooks;
    method entered = nullptr;
    if (flags & 0x8000) {
        entered = m;
    } else if (flags & 4) {
        entered = va_arg(rest, method);
        hooks.real = m;
    } else {
        entered = default_handler(selector);
        hooks.real = m;
        if (flags & 1) hooks.pre = va_arg(rest, method);
        if (flags & 2) hooks.post = va_arg(rest, method);
    }
    int codes[8] = {};
    for (int i = 0; i < 64; ++i) {
        const int code = va_arg(rest, int);
        if (code == 0) break;
        if (i < 7) codes[i] = code;
    }
    va_end(rest);
    if (!(flags & 0x8000)) {
        std::scoped_lock lock(table_lock());
        table()[{c, selector}] = hooks;
    }
    t_symbol *registered = class_namespace(c);
    if (registered && *registered->s_name) return ZOL_ERR_NONE;  // its message list is frozen
    class_addmethod(c, entered, name, codes[0], codes[1], codes[2], codes[3], codes[4], codes[5],
                    codes[6], 0);
    return ZOL_ERR_NONE;
}
