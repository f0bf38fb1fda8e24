// SPDX-License-Identifier: GPL-3.0-or-later
/* The debug-value object. Recording is cheap to leave in code paths: without the object, or
   with "enabledebug" off, the calls return at once. */
#include "app/shell/zoldebug_internal.h"

#include <cstdarg>
#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

struct ZolDebug {
    t_object ob;
    char enabledebug;
};

t_object *debug_object = nullptr;  // main thread
bool class_made = false;            // main thread; only register_class makes the class

void zoldebug_free(ZolDebug *x) noexcept
{
    // The next recording makes a new object rather than reading this one after its free.
    if (debug_object == &x->ob) debug_object = nullptr;
    t_symbol *bound = gensym("zoldebug");
    if (bound->s_thing == &x->ob) bound->s_thing = nullptr;
}

void *zoldebug_construct() noexcept
{
    return zoldebug_new();
}

t_class *debug_class()
{
    // Asked for every value recorded (every box made and freed): no look-up before the
    // class exists.
    if (!class_made) return nullptr;
    static t_symbol *const name_space = gensym("nobox");
    static t_symbol *const name = gensym("zoldebug");
    return class_getifloaded(name_space, name);  // never loads from disk
}

t_class *register_class()
{
    class_made = true;  // a class of that name registered elsewhere is found from now on
    if (t_class *known = debug_class()) return known;
    t_class *c = class_new("zoldebug", as_method(zoldebug_construct), as_method(zoldebug_free),
                           sizeof(ZolDebug), nullptr, ZOL_ARG_NOTHING);
    if (!c) return nullptr;
    class_addattr(c, attr_offset_new("enabledebug", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(ZolDebug, enabledebug)));
    if (class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return nullptr;
    return c;
}

// The object, made through its class when missing; null while the class is unknown.
ZolDebug *enabled_object()
{
    // The object is only ever made through its class, so once made the class is known.
    if (!debug_object) {
        if (!debug_class()) return nullptr;
        object_new(gensym("nobox"), gensym("zoldebug"));
    }
    auto *x = reinterpret_cast<ZolDebug *>(debug_object);
    return x && x->enabledebug ? x : nullptr;
}

}  // namespace

t_object *zoldebug_new(void) noexcept
{
    if (debug_object) return debug_object;
    t_class *c = register_class();
    if (!c) return nullptr;
    auto *x = static_cast<ZolDebug *>(object_alloc(c));
    if (!x) return nullptr;
    x->enabledebug = 0;
    object_register(gensym("nobox"), symbol_unique(), x);
    gensym("zoldebug")->s_thing = &x->ob;
    debug_object = &x->ob;
    return debug_object;
}

t_zol_err zoldebug_setvalue(t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    ZolDebug *x = enabled_object();
    if (!x || !name) return ZOL_ERR_GENERIC;
    if (!object_attr_get(x, name)) {
        t_object *attribute = attribute_new(name->s_name, gensym("atom"), 0, nullptr, nullptr);
        if (!attribute) return ZOL_ERR_OUT_OF_MEMORY;
        if (t_zol_err added = object_addattr(x, attribute)) return added;
    }
    return object_attr_setvalueof(x, name, ac, av);
}

t_zol_err zoldebug_setvalue_formatted(t_symbol *name, const char *format, ...) noexcept
{
    if (!enabled_object() || !format) return ZOL_ERR_NONE;
    int32_t ac = 0;
    t_atom *av = nullptr;
    va_list args;
    va_start(args, format);
    t_zol_err packed = atom_setformat_va(&ac, &av, format, args);
    va_end(args);
    if (packed != ZOL_ERR_NONE) return packed;
    t_zol_err result = zoldebug_setvalue(name, ac, av);
    sysmem_freeptr(av);
    return result;
}
