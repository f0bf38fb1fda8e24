// SPDX-License-Identifier: GPL-3.0-or-later
/* Method objects: one method of a class held as an object (a copy of its message-list entry), so
   a method can carry attributes such as "undocumented" or "overridden". The class's "methods"
   table maps each selector to one. Classes made before this class exists (the containers the
   kernel needs first) simply have no method objects. */
#include "kernel/object/classes/class_internal.h"

#include <cstdarg>
#include <cstring>

namespace {

struct MethodObject {
    t_object ob;
    t_messlist entry;
};

t_class *method_object_class = nullptr;

MethodObject *as_method_object(t_object *x)
{
    return object_class(x) == method_object_class ? reinterpret_cast<MethodObject *>(x)
                                                  : nullptr;
}

void *method_object_clone(t_object *x)
{
    MethodObject *source = as_method_object(x);
    return source ? method_object_new_messlist(&source->entry) : nullptr;
}

}  // namespace

void method_object_initclass(void) noexcept
{
    if (method_object_class) return;
    t_class *c = class_new("method_object", reinterpret_cast<method>(method_object_new),
                           reinterpret_cast<method>(method_object_free), sizeof(MethodObject),
                           nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, reinterpret_cast<method>(method_object_clone), "object_clone",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(method_object_getname), "getname",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(method_object_setname), "setname",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(method_object_getmesslist), "getmesslist",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(method_object_setmesslist), "setmesslist",
                    ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    method_object_class = c;  // set last: the methods above get no method objects of their own
}

t_object *method_object_new(method m, const char *name, ...) noexcept
{
    t_messlist entry = {};
    if (m && name) {
        entry.m_sym = gensym(name);
        entry.m_fun = m;
        va_list rest;
        va_start(rest, name);
        for (int i = 0; i < 7; ++i) {
            int code = va_arg(rest, int);
            if (code == 0) break;
            entry.m_type[i] = static_cast<char>(code);
        }
        va_end(rest);
    }
    return method_object_new_messlist(&entry);
}

t_object *method_object_new_messlist(t_messlist *entry) noexcept
{
    if (!method_object_class || !entry) return nullptr;
    auto *x = static_cast<MethodObject *>(object_alloc(method_object_class));
    if (x) x->entry = *entry;
    return x ? &x->ob : nullptr;
}

t_messlist *method_object_getmesslist(t_object *x) noexcept
{
    MethodObject *m = as_method_object(x);
    return m ? &m->entry : nullptr;
}

void method_object_setmesslist(t_object *x, t_messlist *entry) noexcept
{
    if (MethodObject *m = as_method_object(x); m && entry) m->entry = *entry;
}

method method_object_getmethod(t_object *x) noexcept
{
    MethodObject *m = as_method_object(x);
    return m ? m->entry.m_fun : nullptr;
}

void method_object_setmethod(t_object *x, method fun) noexcept
{
    if (MethodObject *m = as_method_object(x)) m->entry.m_fun = fun;
}

t_symbol *method_object_getname(t_object *x) noexcept
{
    MethodObject *m = as_method_object(x);
    return m ? m->entry.m_sym : nullptr;
}

void method_object_setname(t_object *x, t_symbol *name) noexcept
{
    if (MethodObject *m = as_method_object(x)) m->entry.m_sym = name;
}

void method_object_free(t_object *) noexcept
{
}
